# make run       - install what running needs, build the programs, start Drennic
# make test      - install what testing needs, build, run the whole test suite
# make test-asan - the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# make test-tsan - the whole test suite built with ThreadSanitizer
# make fuzz      - build the fuzzers with clang and run them for FUZZ_SECONDS
# make lint      - clang-tidy (bugprone, performance) over src/ in the test build; fails on any finding
# make package   - build, then the Debian packages build/drennic_<version>_<arch>.deb (the window)
#                  and build/drennic-split_<version>_<arch>.deb (the command-line tool; CPack)
# make package-check - the packages, then lintian (failing on errors), desktop-file-validate, appstreamcli
# make install   - build, then install (PREFIX, default /usr/local; DESTDIR honoured)
# make windows   - cross-build the Windows programs into build-windows/, with the portable zip and
#                  the NSIS installer (the libraries from ../shared/windows, or built from Debian's
#                  sources by scripts/build-windows-deps)
# make windows-check - the Windows build's tests under Wine (scripts/windows-check)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
# The generators the Windows build runs (samples, pointers, icons, format lists), built natively.
WINDOWS_HOST_BUILD ?= $(WINDOWS_BUILD)/host
WINDOWS_DEPS_ARCHIVE ?= $(CURDIR)/../shared/windows/drennic-mingw-deps.tar.xz
WINDOWS_DEPS = $(CURDIR)/$(WINDOWS_BUILD)/deps/drennic-mingw
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Ninja for a new build folder; one made before keeps its generator.
CONFIGURE = cmake -S . $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja) -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-asan test-tsan fuzz lint bench clean package package-check install windows \
  windows-deps windows-check

deps:
	./scripts/install-deps test

build: deps
	$(call CONFIGURE,$(BUILD)) -DDRENNIC_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Running needs neither the tests nor their packages; LibreOffice is offered in the README.
run:
	./scripts/install-deps run
	$(call CONFIGURE,$(BUILD)) -DDRENNIC_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/src/app/drennic

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	$(call CONFIGURE,$(ASAN_BUILD)) -DDRENNIC_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# LeakSanitizer's stop-the-world tracer can crash at exit on some virtual machines ("Tracer
	# caught signal 11", a fatal error rather than a finding): a failed test runs once more, so a
	# real leak, which repeats, still fails.
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 --repeat until-pass:2

# Any report fails its test (ThreadSanitizer's exit code), and the build's own generators run
# under it too; tests/tsan.supp names the few reports that come from libraries built without it,
# each with its reason. GLib's slice allocator is bypassed (see there). The tests whose program
# starts LibreOffice from a slot of a batch are left out (label forks-in-batch, tests/CMakeLists.txt):
# the sanitizer does not support a fork in a process with threads.
TSAN_ENV = G_SLICE=always-malloc \
  TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1"
test-tsan: deps
	$(call CONFIGURE,$(TSAN_BUILD)) -DDRENNIC_SANITIZE=thread
	$(TSAN_ENV) cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen $(TSAN_ENV) \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 --label-exclude forks-in-batch

fuzz:
	./scripts/install-deps fuzz
	$(call CONFIGURE,$(FUZZ_BUILD)) -DCMAKE_CXX_COMPILER=clang++ \
	  -DDRENNIC_FUZZ=ON -DDRENNIC_SANITIZE=address,undefined
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Over the test build's own compile commands: src/ is compiled once for the suite and for lint.
lint:
	./scripts/install-deps lint
	$(call CONFIGURE,$(BUILD)) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	cmake --build $(BUILD) -j $(JOBS) --target drennic drennic-split
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) '$(CURDIR)/src/.*\.cpp$$'

package: build
	./scripts/install-deps package
	cd $(BUILD) && cpack

package-check: package
	./scripts/check-package $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	./bench/run $(BUILD)

# The Windows libraries, unpacked into the build folder (never into the tree); without the archive
# beside the checkout they are built from Debian's source packages.
windows-deps:
	./scripts/install-deps windows
	@if [ -d $(WINDOWS_DEPS)/lib ]; then :; \
	elif [ -f $(WINDOWS_DEPS_ARCHIVE) ]; then \
	  mkdir -p $(dir $(WINDOWS_DEPS)) && tar -C $(dir $(WINDOWS_DEPS)) -xJf $(WINDOWS_DEPS_ARCHIVE); \
	else \
	  ./scripts/build-windows-deps $(WINDOWS_DEPS) $(CURDIR)/$(WINDOWS_BUILD)/deps-work; \
	fi

windows: windows-deps
	$(call CONFIGURE,$(WINDOWS_HOST_BUILD)) -DDRENNIC_TESTS=OFF
	cmake --build $(WINDOWS_HOST_BUILD) -j $(JOBS) \
	  --target drennic_make_samples drennic_make_pointers drennic_make_icons drennic_make_format_lists
	cmake -S . $(if $(wildcard $(WINDOWS_BUILD)/CMakeCache.txt),,-G Ninja) -B $(WINDOWS_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MinGW-w64.cmake \
	  -DDRENNIC_WINDOWS_DEPS=$(WINDOWS_DEPS) \
	  -DDRENNIC_HOST_TOOLS=$(CURDIR)/$(WINDOWS_HOST_BUILD)/DrennicHostTools.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run -DDRENNIC_TESTS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target drennic drennic-split
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target drennic_windows_zip drennic_windows_installer

# The test suite cross-built too, then the checks under Wine against the Linux build's programs.
windows-check: windows build
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	./scripts/windows-check $(WINDOWS_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

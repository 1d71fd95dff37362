# make run       - install what running needs, build the programs, start Drennic
# make test      - install what testing needs, build, run the whole test suite
# make test-asan - the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# make test-tsan - the whole test suite built with ThreadSanitizer
# make fuzz      - build the fuzzers with clang and run them for FUZZ_SECONDS
# make lint      - clang-tidy (bugprone, performance) over src/ in the test build; fails on any finding
# make package   - build, then the Debian package build/drennic_<version>_<arch>.deb (CPack)
# make package-check - the package, then lintian (failing on errors), desktop-file-validate, appstreamcli
# make install   - build, then install (PREFIX, default /usr/local; DESTDIR honoured)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Ninja for a new build folder; one made before keeps its generator.
CONFIGURE = cmake -S . $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja) -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test test-asan test-tsan fuzz lint bench clean package package-check install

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

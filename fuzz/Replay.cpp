// Runs files through the fuzz target linked with it, each once, without libFuzzer: the normal build
// links every target's source with this main, so a seed that makes a target fail fails the test
// suite, built by any compiler. It names each file before running it, so the last name printed is
// the one a crash came from.
// Usage: <target>_replay <file or folder>... (a folder's files in name order); fails when nothing
// was given to run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Not every target sets itself up first; the symbol is null where the target has no such function.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

QStringList InputsOf(const QString& path) {
    if (!QFileInfo(path).isDir()) return {path};
    const QDir folder(path);
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) files << folder.filePath(name);
    return files;
}

bool Replay(const QString& input) {
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(input));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::printf("%s\n", qPrintable(input));
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const QString& input : InputsOf(QString::fromLocal8Bit(argv[i]))) {
            if (!Replay(input)) return 1;
            ++replayed;
        }
    if (replayed == 0) {
        std::fprintf(stderr, "replay: no file to run\n");
        return 1;
    }
    std::printf("replay: %d files ran\n", replayed);
    return 0;
}

// libFuzzer target: the fuzzer's bytes are a presentation file, split at 1 and at 3 slides per
// piece through the object model, exactly as the split job drives it. Every failure must be a
// report; a crash, hang, leak or sanitizer finding is a bug.

#include "FuzzSplit.h"

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    drennic::fuzz::StartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = drennic::fuzz::InputPath();
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    drennic::fuzz::SplitAtOneAndThree(input);
    return 0;
}

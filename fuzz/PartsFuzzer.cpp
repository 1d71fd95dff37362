// libFuzzer target for what lies inside a package: the fuzzer's bytes are a list of parts
// ("name\n" then the part's bytes, parts separated by "\n@@\n"), stored in a real ZIP package with
// correct checksums and split at 1 and at 3 slides per piece. Mutations reach the XML, the content
// types and the relationships instead of dying on the ZIP layer's checksums.

#include "FuzzSplit.h"
#include "PartList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    drennic::fuzz::StartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = drennic::fuzz::InputPath();
    if (!drennic::fuzz::WriteStoredPackage(drennic::fuzz::ParsePartList(bytes), input)) return 0;
    drennic::fuzz::SplitAtOneAndThree(input);
    return 0;
}

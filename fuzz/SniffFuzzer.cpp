// libFuzzer target: the fuzzer's bytes are a file, told apart by content (compound file, package,
// OpenDocument ZIP, flat OpenDocument). Sniffing the bytes in memory and sniffing the same bytes as a
// file must agree; anything else (a crash, an over-read) is a bug.

#include "FuzzSplit.h"
#include "sniff/Sniff.h"

#include <QByteArrayView>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    drennic::fuzz::StartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const drennic::sniff::Sniffed inMemory = drennic::sniff::SniffBytes(bytes);

    const QString input = drennic::fuzz::InputPath();
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(bytes.data(), bytes.size());
    file.close();
    // The file holds the same bytes, so its content, route and format must be the same.
    if (drennic::sniff::SniffFile(input) != inMemory) std::abort();
    return 0;
}

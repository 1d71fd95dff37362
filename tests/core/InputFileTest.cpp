#include "core/InputFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace drennic {
namespace {

QByteArray ReadStream(std::FILE* stream, std::size_t length) {
    QByteArray bytes(qsizetype(length), '\0');
    bytes.resize(qsizetype(std::fread(bytes.data(), 1, length, stream)));
    return bytes;
}

// Reads name their offset, whatever a library's stream did before them, and each new stream starts
// at the file's start although the streams share one position: the next reader of a file the sniff
// read (libgsf, libzip) sees it from its first byte.
TEST(InputFile, ReadsAtOffsetsAndEachStreamStartsAtTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Deck.ppt"));
    QByteArray content;
    for (int i = 0; i < 5000; ++i) content += QByteArray::number(i) + ' ';
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const auto input = InputFile::Open(path);
    ASSERT_TRUE(input->isOpen());
    EXPECT_EQ(input->size(), content.size());

    std::FILE* first = input->openStream();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ReadStream(first, 3000), content.left(3000));
    EXPECT_EQ(input->readAt(10, 20), content.mid(10, 20));
    std::fclose(first);

    std::FILE* second = input->openStream();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ReadStream(second, 100), content.left(100));
    std::fclose(second);

    EXPECT_EQ(input->readAt(content.size() - 5, 100), content.right(5));  // fewer at the end
    EXPECT_EQ(input->readAt(content.size() + 1, 10), QByteArray());
}

TEST(InputFile, AMissingFileOrAFolderIsNotOpenAndReadsNothing) {
    QTemporaryDir dir;
    for (const QString& path : {dir.filePath(QStringLiteral("Missing.pptx")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const auto input = InputFile::Open(path);
        EXPECT_FALSE(input->isOpen());
        char byte = 0;
        EXPECT_EQ(input->readAt(0, &byte, 1), -1);
        EXPECT_EQ(input->openStream(), nullptr);
    }
}

}  // namespace
}  // namespace drennic

// Writes ppt_fuzzer's seeds: for each PowerPoint 97-2003 deck given, its Current User offset of the
// newest edit (4 bytes) followed by its PowerPoint Document stream. Usage: ppt_seeds <folder> <deck>...

#include "core/Failure.h"
#include "engine/ppt/CompoundFile.h"
#include "engine/ppt/PptDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace drennic::engine::ppt;
    if (argc < 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (int i = 2; i < argc; ++i) {
        const QString deck = QString::fromLocal8Bit(argv[i]);
        try {
            const CompoundFile compound = CompoundFile::Read(deck, deck);
            const QByteArray* document = compound.rootStream(kDocumentStream);
            const QByteArray* currentUser = compound.rootStream(kCurrentUserStream);
            if (!document || !currentUser || currentUser->size() < 20) continue;
            QFile seed(QDir(folder).filePath(QFileInfo(deck).completeBaseName()));
            if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
            seed.write(currentUser->mid(16, 4) + *document);
        } catch (const drennic::Failure&) {
            std::printf("ppt_seeds: %s is not a compound file\n", argv[i]);
        }
    }
    return 0;
}

// The desktop host's ways out to the system that a test can watch without the system's own programs.
#include "shell/QtHost.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace drennic {
namespace {

// Takes the URLs the desktop would open, in place of the file browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// A folder named as the program names it (native separators, a separator at the end) reaches the
// file browser (Explorer on Windows) as a local file URL of that folder.
TEST(QtHostFolders, OpenFolderInBrowserHandsTheFolderOverAsALocalFile) {
    QTemporaryDir dir;
    const QString folder = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Samples folder"))) + QDir::separator();
    QDir().mkpath(folder);
    OpenedUrls opened;
    QtHost host;

    host.OpenFolderInBrowser(folder);

    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_TRUE(opened.urls[0].isLocalFile());
    EXPECT_EQ(QDir::cleanPath(opened.urls[0].toLocalFile()), QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    EXPECT_TRUE(QFileInfo(opened.urls[0].toLocalFile()).isDir());
}

}  // namespace
}  // namespace drennic

#include "QtHostTest.moc"

#include "folders/FolderScan.h"

#include "core/ErrorReport.h"
#include "folders/FileSystemEntries.h"
#include "folders/FileSystemFailure.h"
#include "folders/Probes.h"
#include "util/Paths.h"

#include <QDir>

namespace drennic {
namespace {

const QString kScanLocation = QStringLiteral("in Ostrevan2021/08/31.AddFolder.GetSubDirectories2016 ");

// Hidden + system + directory, and the same on an alias: such folders are not scanned.
constexpr int kHiddenSystemFolder = kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr int kHiddenSystemAlias = kHiddenSystemFolder | kAttrAlias;

// One call of the scan. Before the first folder passes the attribute rule, a failing check is
// reported and counts as passed; from then on (the listing rule) any failure while a folder is
// examined ends that folder's listing silently, and a denied or vanished folder leaves the list.
class FolderScan {
public:
    FolderScan(Host& host, FolderSystem& system, QStringList& folders, bool recurse)
        : host_(host), system_(system), folders_(folders), recurse_(recurse), proc_(host, kScanLocation) {}

    void Run() {
        WalkFolderList();  // 106
        if (recurse_ && !found_.isEmpty())
            proc_.Step(150, [&] { GetSubDirectories2016(host_, system_, found_, true); });
        AppendFound();  // 152
    }

private:
    bool PassesAttributeRule(const QString& folder) {
        const int attributes = system_.Attributes(folder);
        return (attributes != kHiddenSystemFolder && attributes != kHiddenSystemAlias) || system_.IsRootFolder(folder);
    }

    template <typename Condition>
    bool Check(int line, Condition&& condition) {
        if (listingRule_) return condition();
        return proc_.Test(line, std::forward<Condition>(condition));
    }

    template <typename Body>
    void Do(int line, Body&& body) {
        if (listingRule_) return body();
        proc_.Step(line, std::forward<Body>(body));
    }

    void WalkFolderList() {
        for (qsizetype i = 0; i < folders_.size(); ++i) {
            const QString folder = folders_[i];
            try {
                ScanFolder(folder);
            } catch (const std::exception& e) {  // reaches here only under the listing rule
                ApplyListingRule(folder, e, i);
            }
        }
    }

    void ScanFolder(const QString& folder) {
        if (!Check(108, [&] { return system_.Exists(folder); })) return;
        if (!Check(110, [&] { return folder.size() < kFolderPathLimit; })) return;
        Do(112, [&] { system_.Open(folder); });
        Do(114, [&] { host_.Yield(); });
        if (!Check(116, [&] { return PassesAttributeRule(folder); })) return;
        listingRule_ = true;
        ListSubfolders(folder);
    }

    void ListSubfolders(const QString& folder) {
        const QStringList names = system_.SubFolderNames(folder);
        for (const QString& name : names) {
            host_.Yield();                                                             // 120
            if (IsAcceptedName(name)) found_.append(folder + name + PathSeparator());  // 132-134
        }
    }

    static bool IsAcceptedName(const QString& name) {
        return name.size() < kFolderPathLimit && !HasInvalidCharacters(name) &&  // 124, 126
               !name.contains(u'?') && name != QStringLiteral(".") && name != QStringLiteral("..");
    }

    void ApplyListingRule(const QString& folder, const std::exception& e, qsizetype& current) {
        const auto* failure = dynamic_cast<const FileSystemFailure*>(&e);
        if (!failure) return;
        if (failure->number() != kErrorPermissionDenied && failure->number() != kErrorPathNotFound) return;
        const qsizetype index = folders_.indexOf(folder);
        if (index < 0) return;
        folders_.removeAt(index);
        if (index <= current) --current;
    }

    void AppendFound() {
        for (const QString& folder : std::as_const(found_)) {
            if (proc_.Test(154, [&] { return system_.Exists(folder); })) {
                proc_.Step(156, [&] { host_.Yield(); });
                if (proc_.Test(158, [&] { return PassesAttributeRule(folder); }))
                    proc_.Step(160, [&] { folders_.append(folder); });
            }
        }
    }

    Host& host_;
    FolderSystem& system_;
    QStringList& folders_;
    const bool recurse_;
    Procedure proc_;
    QStringList found_;  // 100-104
    bool listingRule_ = false;
};

}  // namespace

bool FolderSystem::Exists(const QString& folder) { return FolderExists(folder); }

void FolderSystem::Open(const QString& folder) {
    if (!FolderExists(folder)) throw FileSystemFailure(kErrorPathNotFound, ErrorDescription(kErrorPathNotFound));
}

int FolderSystem::Attributes(const QString& folder) {
    try {
        return FileAttributes(folder);
    } catch (const FileSystemFailure& failure) {
        if (failure.number() != kErrorFileNotFound) throw;
        throw FileSystemFailure(kErrorPathNotFound, ErrorDescription(kErrorPathNotFound));
    }
}

bool FolderSystem::IsRootFolder(const QString& folder) { return QDir(folder).isRoot(); }

QStringList FolderSystem::SubFolderNames(const QString& folder) {
    std::error_code error;
    QStringList names = fs_entries::EntryNames(folder, fs_entries::Kind::Folders, error);
    if (error) throw FailureFor(error, kErrorPathNotFound);
    return names;
}

FolderSystem& RealFolderSystem() {
    static FolderSystem system;
    return system;
}

bool HasInvalidCharacters(const QString& name) {
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?') return true;
    }
    return false;
}

void GetSubDirectories2016(Host& host, QStringList& folders, bool recurse) {
    GetSubDirectories2016(host, RealFolderSystem(), folders, recurse);
}

void GetSubDirectories2016(Host& host, FolderSystem& system, QStringList& folders, bool recurse) {
    FolderScan(host, system, folders, recurse).Run();
}

}  // namespace drennic

#include "filelist/AddFiles.h"

#include "core/Settings.h"
#include "folders/FolderPicker.h"
#include "folders/FolderTree.h"
#include "folders/Probes.h"
#include "util/Paths.h"

namespace drennic {
namespace {

const QString kTooManyFiles = QStringLiteral("You've selected too many files to add.") + QStringLiteral("\r\r") +
                              QStringLiteral("Please try adding via the \"Add All\" button.");

const QString kExtensionPrompt =
    QStringLiteral("Enter file extension to load:") + QStringLiteral("\r\r") +
    QStringLiteral("(* for all files, txt for all txt files, doc for all doc files, etc.)");

}  // namespace

OpenFileRequest AddFilesDialogRequest() {
    OpenFileRequest request;
    request.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    request.filter = QStringLiteral("PowerPoint Files (*.p*)|*.p*|All Files (*.*)|*.*|");
    request.multiSelect = true;
    return request;
}

QStringList DialogResultPaths(const QString& result) {
    if (result.isEmpty()) return {};
    QStringList parts = result.split(QChar(0));
    if (parts.size() == 1) return parts;
    QStringList paths;
    for (qsizetype i = 1; i < parts.size(); ++i)
        paths.append(CollapseBackslashes(parts[0] + PathSeparator() + parts[i]));
    return paths;
}

void AddFilesByDialog(Host& host, FileRows& rows) {
    Procedure proc(host, QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton1_Click "));
    OpenFileRequest request;
    proc.Step(100, [&] { request = AddFilesDialogRequest(); });
    QString result;
    try {
        proc.Step(108, [&] { result = host.OpenFileDialog(request); });
    } catch (const SelectionTooLarge&) {
        host.MessageBox(kTooManyFiles, MessageButtons::Ok, MessageIcon::None);
        return;
    }
    if (proc.Test(110, [&] { return result.isEmpty(); })) return;
    QStringList paths;
    proc.Step(112, [&] { paths = DialogResultPaths(result); });
    for (const QString& path : std::as_const(paths)) proc.Step(120, [&] { rows.Add(path); });
}

bool IsDroppedFolder(const QString& path) { return FolderExists(path) && (FileAttributes(path) & kAttrDirectory) != 0; }

void AddDroppedPaths(Host& host, FileRows& rows, const QStringList& paths) {
    for (const QString& path : paths) {
        try {
            if (IsDroppedFolder(path))
                AddFolderTreeFiles(host, rows, path, QStringLiteral("*.*"));
            else
                rows.Add(path);
        } catch (const std::exception&) {
            // The drop has no report of its own: the entry is given up, the rest still added.
        }
    }
}

void AddFolderTreeFiles(Host& host, FileRows& rows, const QString& folder, const QString& pattern, Procedure* proc) {
    const QStringList files = FolderTreeFiles(host, folder, pattern, proc);
    for (const QString& file : files) RunStep(proc, 124, [&] { rows.Add(file); });
}

void AddAllFilesInFolder(Host& host, FileRows& rows) {
    Procedure proc(host, QStringLiteral("in Fenmoral2021/08/31.Form1.PushButton4_Click "));
    QString extension;
    proc.Step(100, [&] { extension = GetSetting(QStringLiteral("Extension"), QStringLiteral("ppt")); });
    QString answer;
    proc.Step(102, [&] { answer = host.InputBox(kExtensionPrompt, extension); });
    if (proc.Test(104, [&] { return !answer.isEmpty(); }))
        proc.Step(104, [&] { SaveSetting(QStringLiteral("Extension"), answer); });
    if (proc.Test(106, [&] { return answer.isEmpty(); })) return;
    QString lastFolder;
    proc.Step(108, [&] { lastFolder = GetSetting(QStringLiteral("LastFolder"), QString()); });
    QString chosen;
    proc.Step(110, [&] { chosen = PickFolder(host, QStringLiteral("Please select folder:"), lastFolder); });
    if (proc.Test(112, [&] { return chosen.isEmpty(); })) return;
    proc.Step(114, [&] { lastFolder = chosen; });
    proc.Step(116, [&] { SaveSetting(QStringLiteral("LastFolder"), lastFolder); });
    proc.Step(118, [&] { host.SetMousePointer(kPointerHourglass); });
    AddFolderTreeFiles(host, rows, chosen, QStringLiteral("*.") + answer, &proc);
    proc.Step(126, [&] { host.SetMousePointer(kPointerDefault); });
}

}  // namespace drennic

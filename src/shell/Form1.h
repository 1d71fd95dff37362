#pragma once

#include "core/Host.h"
#include "model/ObjectModel.h"
#include "shell/CaptionedProgressBar.h"
#include "shell/SkinFramework.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <memory>

class QMimeData;

namespace drennic {

class Procedure;
struct CutOptions;

// The maker's contact page, named in the help note.
inline constexpr const char* kContactPageAddress = "https://www.corvellan.com/contact";

// The main window. Its controls keep their numbered names (as objectName too); its handlers are
// named after the control and the event.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(Host& host, QWidget* parent = nullptr);

    // Where the program's own files live (pointer pictures, samples, skin). Defaults to the program's folder.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }
    const QString& ProgramFolder() const { return programFolder_; }
    // Where an installed program keeps those files when they are not beside it. Defaults to the data
    // folder of an installation, found relative to the program's folder (<prefix>/bin/../share/drennic).
    void SetDataFolder(const QString& folder) { dataFolder_ = folder; }
    const QString& DataFolder() const { return dataFolder_; }
    // The folder holding `name` (a file or folder, "/"-separated): the program folder when it is
    // there, else the data folder when it is there, else the program folder.
    QString FolderHolding(const QString& name) const;
    // `name` in the folder that holds it (see FolderHolding).
    QString ProgramFile(const QString& name) const;
    // The presentation application the split drives.
    void SetAutomation(model::Automation* automation) { automation_ = automation; }

    // Start-up sequence; runs once before the window is shown.
    void Form_Load();
    // Ends the program.
    void Form_Unload();
    // Files named when the program was started (its command line, "Open With"): added to the list
    // by the rules of files dropped on it.
    void AddStartFiles(const QStringList& paths);

    // Split options.
    void Combo1_Click();
    void Combo1_Change();
    void Text1_Change();

    // Buttons.
    void PushButton1_Click();  // Add PowerPoint File(s)
    void PushButton2_Click();  // Start Splitting
    void PushButton3_Click();  // Load Sample/Example Files
    void PushButton4_Click();  // Add All File(s) In Folder
    void PushButton5_Click();  // Clear List
    void PushButton6_Click();  // output folder "..."
    void PushButton7_Click();  // Help

    // Pointer shape: the hand over the seven buttons, the default over the window and its frames;
    // the hourglass is never replaced (Form1Appearance.cpp).
    void PushButton_MouseMove();  // any of PushButton1 to PushButton7
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();

    // The skin file looked for at start-up, and the component that applies it.
    QString SkinFile() const;
    std::unique_ptr<SkinFramework> SkinFramework1 = std::make_unique<StyleSheetSkin>();

    bool IsSplitting = false;

    // ---- File list (ListView1): handlers and drag state, in Form1FileList.cpp ----
    static constexpr int kKeyDelete = 46;
    void ListView1_KeyDown(int keyCode);
    void ListView1_DblClick();
    void ListView1_MouseDown();
    void ListView1_ItemClick(QTreeWidgetItem* item);
    void ListView1_MouseMove(const QPoint& position);
    void ListView1_MouseUp();
    // False when the dragged data holds no files: the pointer then shows that no drop is possible.
    bool ListView1_OLEDragOver(const QMimeData* mimeData);
    void ListView1_OLEDragDrop(const QMimeData* mimeData);
    bool IsDragging = false;
    QPersistentModelIndex DragItem;  // the dragged row; invalid once that row is gone
    // ---- end of file list ----

    // Controls, as laid out at design time.
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QPushButton* PushButton3;
    QPushButton* PushButton4;
    QPushButton* PushButton5;
    QPushButton* PushButton6;
    QPushButton* PushButton7;
    QTreeWidget* ListView1;
    QGroupBox* Frame1;
    QComboBox* Combo1;
    QGroupBox* Frame2;
    QLineEdit* Text1;
    CaptionedProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void SetAppTitle();
    void SetUpFileList();  // file list: drop target, event handlers (Form1FileList.cpp)
    void SetUpPointers();  // mouse tracking for the pointer handlers (Form1Appearance.cpp)
    QList<QPushButton*> Buttons() const;
    void ShowDefaultPointer();

    // Start-up steps: the window's appearance (Form1Appearance.cpp), the sample list
    // (Form1Samples.cpp) and the presence check (IsInstalled.cpp).
    void ApplySkin();
    void RecordSampleFiles();
    void CheckPowerPointInstalled();

    // The split job (Form1Split.cpp).
    model::Automation& SplitAutomation();
    void EndSplitJob();
    void RunSplitJob(Procedure& proc);
    void SplitRow(Procedure& proc, int row, const CutOptions& cut, QString& frequency, std::int32_t& n);

    Host& host_;
    model::Automation* automation_ = nullptr;
    QString programFolder_;
    QString dataFolder_;
};

// The application title for a product name: words are cut from the end, at least one when there is
// a space, until the title has at most 40 characters or no space is left.
QString AppTitleFor(const QString& productName);

// The user's desktop folder with one trailing separator. Throws when it cannot be determined.
QString GetDesktopFolder();

// The entries of the split-frequency box, in order.
const QStringList& SplitFrequencyEntries();

}  // namespace drennic

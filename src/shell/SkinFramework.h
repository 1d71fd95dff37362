#pragma once

#include <QString>

class QWidget;

namespace drennic {

// The window's skin component. The window asks it, in this order, to load a skin file, to take an
// option bit, to skin new windows and dialogs too, and to skin the main window.
class SkinFramework {
public:
    // Option bits.
    static constexpr int kApplyColors = 1;  // the skin's colours replace the design colours

    virtual ~SkinFramework() = default;

    // Loads a skin; section names a part of the file, "" the whole file. Throws Failure when the
    // file cannot be read.
    virtual void LoadSkin(const QString& skinFile, const QString& section) = 0;
    virtual int ApplyOptions() const = 0;
    virtual void SetApplyOptions(int options) = 0;
    // Windows opened later (message boxes, dialogs) take the skin as well.
    virtual void SetAutoApplyNewWindows(bool on) = 0;
    // Dialogs of the platform (file and folder choosers) take the skin as well.
    virtual void SetAutoApplyDialogs(bool on) = 0;
    // Skins a window and its controls.
    virtual void ApplyWindow(QWidget* window) = 0;
};

// Skins are Qt style sheets: a window takes the sheet; with new windows or dialogs to be skinned
// too, the whole application takes it.
class StyleSheetSkin : public SkinFramework {
public:
    void LoadSkin(const QString& skinFile, const QString& section) override;
    int ApplyOptions() const override { return options_; }
    void SetApplyOptions(int options) override { options_ = options; }
    void SetAutoApplyNewWindows(bool on) override { newWindows_ = on; }
    void SetAutoApplyDialogs(bool on) override { dialogs_ = on; }
    void ApplyWindow(QWidget* window) override;

    const QString& StyleSheet() const { return sheet_; }

private:
    QString sheet_;
    int options_ = 0;
    bool newWindows_ = false;
    bool dialogs_ = false;
};

}  // namespace drennic

#pragma once

#include <QProgressBar>

namespace drennic {

// A progress bar that shows a caption of its own instead of a percentage. The caption is shown as
// it is: unlike QProgressBar's format, it has no placeholders, so a "%" in a file name stays.
class CaptionedProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    void SetCaption(const QString& caption);
    QString text() const override { return caption_; }

private:
    QString caption_;
};

}  // namespace drennic

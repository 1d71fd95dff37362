/*
 * Keeps the caption that text() returns and asks for a repaint.
 */
#include "shell/CaptionedProgressBar.h"

namespace drennic {

void CaptionedProgressBar::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

}  // namespace drennic

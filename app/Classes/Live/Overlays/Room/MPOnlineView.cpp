/*
 * Shows a formatted viewer count beside a fixed caption, with dots in place of the number until
 * setOnline is first called.
 */
#include "app/Classes/Live/Overlays/Room/MPOnlineView.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/Extension/Text.h"

namespace kx {

MPOnlineView::MPOnlineView(QWidget* parent, const QRect& frame)
    : View(parent),
      cntIcon_(makeOverlayLabel(this, "人数:", ui::boldFont(12))),
      cntLabel_(makeOverlayLabel(this, "...", ui::boldFont(12))) {
    cntLabel_->setMinimumScale(0.7);
    setInteractive(false);
    setGeometry(frame);
}

void MPOnlineView::setOnline(qint64 count) {
    cntLabel_->setText(getNumberFormat(count));
}

void MPOnlineView::layoutSubviews() {
    constexpr int margin = 2;
    cntIcon_->setGeometry(margin, height() / 2 - 8, 30, 16);
    // The number gets what the caption leaves: in a width of 80 it starts at 2 + 30 + 5 = 37 and
    // is 41 wide.
    const int left = margin + cntIcon_->width() + 5;
    cntLabel_->setGeometry(left, height() / 2 - 10, width() - margin - left, 20);
}

}  // namespace kx

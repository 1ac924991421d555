#include "app/Classes/Other/Base/KXBaseCell.h"

namespace kx {

KXBaseCell::KXBaseCell(QWidget* parent)
    : ListCell(parent), normalBg_(new ui::ImageView(this)), selectedBg_(new ui::ImageView(this)) {
    setHighlightColor(Qt::transparent);
    selectedBg_->hide();
}

void KXBaseCell::highlightChanged() {
    selectedBg_->setVisible(isHighlighted());
}

void KXBaseCell::resizeEvent(QResizeEvent* event) {
    normalBg_->setGeometry(rect());
    selectedBg_->setGeometry(rect());
    ListCell::resizeEvent(event);
}

}  // namespace kx

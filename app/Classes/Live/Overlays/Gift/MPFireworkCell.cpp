/*
 * Holds a firework's data until the banner appears, and only then sets its texts and picture.
 * Whoever makes the banner must therefore call setFireworkData() before showing it.
 */
#include "app/Classes/Live/Overlays/Gift/MPFireworkCell.h"

#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Classes/Live/Overlays/OverlayStyle.h"

namespace kx {

MPFireworkCell::MPFireworkCell(QWidget* parent, const QRect& frame)
    : MPBaseEffectView(parent, frame),
      name_(new ui::Label(this, {}, ui::boldFont(13), Qt::white)),
      text_(new ui::Label(this, {}, ui::font(12), ui::rgb(0xFFD600))),
      image_(new ui::ImageView(this, {}, ui::ContentMode::aspectFit)) {
    type = Type::firework;
    displayTime = std::chrono::seconds(10);
    setBackgroundColor(ui::rgb(0x2A2A2A, 0.7));
    setCornerRadius(6);
    image_->setGeometry(width() - 46, 5, 40, 40);
    // The name ends 4 before the picture, so a long one cannot run under it; the text takes the
    // same box one line lower.
    name_->setGeometry(10, 7, image_->x() - 14, 18);
    text_->setGeometry(name_->geometry().translated(0, 18));
    for (ui::Label* label : {name_, text_}) {
        label->setTextShadow(overlayOutline);
    }
}

void MPFireworkCell::setFireworkData(const KXFireWorkModel& model) {
    model_ = model;
}

void MPFireworkCell::showEvent(QShowEvent* event) {
    // New data given to a banner already on screen does not show until the next show event.
    MPBaseEffectView::showEvent(event);
    name_->setText(shownName(model_.name));
    text_->setText(QString("点燃了%1烟花").arg(KXFireWorkModel::getFireworkName(model_.bp)));
    showPictureIfKnown(image_, QString("ic_firework_%1").arg(model_.bp));
}

}  // namespace kx

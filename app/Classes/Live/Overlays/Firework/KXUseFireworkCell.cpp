/*
 * Draws a firework in one of three looks, each a picture whose name is `iconURL` plus a suffix. A
 * disabled cell keeps the look it was built with, while an enabled one switches between "_normal"
 * and "_selected".
 */
#include "app/Classes/Live/Overlays/Firework/KXUseFireworkCell.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"

namespace kx {
namespace {

constexpr int iconSide = 44;
constexpr QColor priceColor(255, 162, 0);

}  // namespace

KXUseFireworkCell::KXUseFireworkCell(QWidget* parent, const QRect& frame, KXUseFireworkModel model,
                                     bool enabled)
    : View(parent),
      model_(std::move(model)),
      enabled_(enabled),
      iconView_(new ui::ImageView(this, model_.iconURL + (enabled ? "_normal" : "_disabled"))),
      nameLabel_(new ui::Label(this, model_.name, ui::font(10), captionColor, Qt::AlignHCenter)) {
    // The frame comes first, as the lines below centre the parts by width().
    setGeometry(frame);
    iconView_->setGeometry((width() - iconSide) / 2, 20, iconSide, iconSide);
    nameLabel_->setGeometry(0, 67, width(), 13);
    nameLabel_->setMinimumScale(0.8);
}

void KXUseFireworkCell::setSelected(bool selected) {
    if (!enabled_) {
        return;
    }
    iconView_->setPicture(model_.iconURL + (selected ? "_selected" : "_normal"));
    // The price is often longer than the name, hence the same label may shrink its text.
    nameLabel_->setText(selected ? model_.detail : model_.name);
    nameLabel_->setTextColor(selected ? priceColor : captionColor);
}

}  // namespace kx

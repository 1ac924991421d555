/*
 * Small helpers for the overlays that keep no state: a shadowed label, a picture whose name may be
 * unknown, the closing of the surrounding popup and a clock text.
 */
#include "app/Classes/Live/Overlays/OverlayStyle.h"

#include "ui/overlays/Popup.h"
#include "ui/pictures/Pictures.h"

namespace kx {

ui::Label* makeOverlayLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                            Qt::Alignment alignment) {
    auto* label = new ui::Label(parent, text, font, color, alignment);
    label->setTextShadow({ui::rgb(0x000000, 0.4), {0, 1}, 1});
    return label;
}

void showPictureIfKnown(ui::ImageView* view, const QString& name) {
    if (ui::findPicture(name).isNull()) {
        view->setImage({});
    } else {
        view->setPicture(name);
    }
}

void dismissPopup(QWidget* content) {
    if (auto* popup = ui::Popup::of(content)) {
        popup->dismiss();
    }
}

QString clockText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    // 3725 seconds give 3725 / 3600 = 1, 3725 % 3600 / 60 = 2 and 3725 % 60 = 5. From 100 hours
    // on, the first field just gets wider.
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

}  // namespace kx

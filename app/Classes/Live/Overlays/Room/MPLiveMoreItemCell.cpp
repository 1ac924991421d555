/*
 * Builds a button of fixed size whose icon and caption are placed once, at construction.
 */
#include "app/Classes/Live/Overlays/Room/MPLiveMoreItemCell.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"

namespace kx {

MPLiveMoreItemCell::MPLiveMoreItemCell(QWidget* parent, const QString& icon, const QString& title)
    : Button(parent) {
    // Has to come before the caption, which takes its width from the button's.
    resize(itemSize);
    setBackgroundColor(ui::rgb(0x808080, 0.1), State::highlighted);
    (new ui::ImageView(this, icon))->setGeometry(19, 30, 24, 24);
    (new ui::Label(this, title, ui::font(10), captionColor, Qt::AlignHCenter))
        ->setGeometry(0, 68, width(), 14);
}

}  // namespace kx

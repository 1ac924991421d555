#include "app/Vendor/Emoji/Keyboard/KXEmojiUnlockView.h"

#include "ui/controls/Button.h"

namespace kx {

KXEmojiUnlockView::KXEmojiUnlockView(QWidget* parent, const QRect& frame)
    : View(parent, QColor(242, 245, 248)) {
    setGeometry(frame);
    auto* introduce = ui::Button::withPicture(this, "pic_emoji", [this] {
        if (delegate) {
            delegate->goGirlIntroduce();
        }
    });
    introduce->setCenter(rect().center());
    auto* unlock = ui::Button::withPicture(this, "unlock_btn_add", [this] {
        if (delegate) {
            delegate->goUnlockGirlEmotion();
        }
    });
    unlock->move(introduce->pos());
}

}  // namespace kx

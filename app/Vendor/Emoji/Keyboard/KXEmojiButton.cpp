#include "app/Vendor/Emoji/Keyboard/KXEmojiButton.h"

#include "ui/controls/ImageView.h"

namespace kx {

KXEmojiButton::KXEmojiButton(QWidget* parent)
    : Button(parent), picture_(new ui::ImageView(this, {}, ui::ContentMode::aspectFit)) {}

void KXEmojiButton::setEmoji(const KXEmoji& emoji) {
    emoji_ = emoji;
    picture_->setPicture(emoji.emojiImage);
}

void KXEmojiButton::layoutSubviews() {
    picture_->setGeometry(rect());
}

}  // namespace kx

// A key of the emoji keyboard. Main thread.
#pragma once

#include "app/Vendor/Emoji/KXEmoji.h"
#include "ui/controls/Button.h"

namespace ui {
class ImageView;
}

namespace kx {

class KXEmojiButton : public ui::Button {
public:
    explicit KXEmojiButton(QWidget* parent);

    const KXEmoji& emoji() const { return emoji_; }
    void setEmoji(const KXEmoji& emoji);

protected:
    void layoutSubviews() override;

private:
    KXEmoji emoji_;
    ui::ImageView* picture_;
};

}  // namespace kx

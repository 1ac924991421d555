/*
 * Draws a rounded notice with a title, a line of detail and two buttons, and passes their clicks
 * to onRetry and onEnd. It is built hidden at its full size, and showNotice chooses the title
 * before bringing it up. Neither button hides the notice, which is left to whoever sets the
 * callbacks.
 */
#include "app/Classes/Live/Views/MPOffAirView.h"

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

constexpr QColor backingColor = ui::rgb(0x000000, 0.75);
constexpr QColor detailColor = ui::rgb(0xDCDCDC);
constexpr QColor retryColor(18, 183, 245);
constexpr QColor endColor = ui::rgb(0xFFFFFF, 0.2);
constexpr int cornerRadius = 8;
constexpr int margin = 16;
constexpr int titleHeight = 24;
constexpr int detailHeight = 36;
constexpr int buttonHeight = 36;
constexpr int buttonGap = 12;

ui::Button* makeButton(QWidget* parent, const QString& title, const QColor& color) {
    auto* button = new ui::Button(parent, title, ui::boldFont(15));
    button->setBackgroundColor(color);
    button->setCornerRadius(4);
    return button;
}

}  // namespace

MPOffAirView::MPOffAirView(QWidget* parent)
    : View(parent, backingColor),
      title_(new ui::Label(this, {}, ui::boldFont(17), Qt::white, Qt::AlignHCenter)),
      detail_(new ui::Label(this, {}, ui::font(13), detailColor, Qt::AlignHCenter)),
      retryBtn_(makeButton(this, "重试", retryColor)),
      endBtn_(makeButton(this, "结束直播", endColor)) {
    setCornerRadius(cornerRadius);
    detail_->setMaxLines(2);
    retryBtn_->onClick = [this] {
        // Calling an empty std::function throws, so a callback that is not set is skipped.
        if (onRetry) {
            onRetry();
        }
    };
    endBtn_->onClick = [this] {
        if (onEnd) {
            onEnd();
        }
    };
    // Taps on the notice go no further, to the picture's focus beneath.
    ui::keepGestures(this);
    resize(fullSize);
    hide();
}

void MPOffAirView::showNotice(bool hasAired) {
    title_->setText(hasAired ? "直播已中断" : "直播没有播出");
    detail_->setText("连接不上服务器，观众看不到你的直播");
    // Siblings added since the last notice would otherwise lie over it.
    raise();
    show();
}

void MPOffAirView::layoutSubviews() {
    const int inner = width() - 2 * margin;
    title_->setGeometry(margin, margin, inner, titleHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: the title covers rows
    // 16 to 39 and the detail starts at 40.
    detail_->setGeometry(margin, title_->geometry().bottom() + 1, inner, detailHeight);
    // At the full size of 260 by 140, inner is 228 and each button is (228 - 12) / 2 = 108 wide,
    // at y = 88. They start at 16 and 136, and a pixel lost in the halving widens the gap.
    const int buttonWidth = (inner - buttonGap) / 2;
    const int buttonTop = height() - margin - buttonHeight;
    endBtn_->setGeometry(margin, buttonTop, buttonWidth, buttonHeight);
    retryBtn_->setGeometry(width() - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
}

}  // namespace kx

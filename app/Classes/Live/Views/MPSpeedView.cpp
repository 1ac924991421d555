#include "app/Classes/Live/Views/MPSpeedView.h"

#include <algorithm>
#include <utility>

#include "app/Common/Extension/Text.h"
#include "app/Common/Tool/DeviceTool.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Theme.h"

namespace kx {
namespace {

constexpr std::chrono::seconds readingInterval{1};
constexpr float fullBytesPerSecond = 150 * 1024;
constexpr qint64 leastShownBytes = 1024;

/// The badge lies over the camera's picture, which may be lighter than its translucent black: the rate's
/// outline keeps it readable there.
constexpr ui::Shadow rateOutline{ui::rgb(0x000000), {}, 2};

/// From red, up to a fifth of the full rate, to yellow-green.
QColor colorFor(float share) {
    return QColor::fromHsvF(std::max(0.0F, (share - 0.2F) * 0.27F), 1, 0.9F);
}

int levelFor(double share) {
    if (share > 0.66) {
        return 5;
    }
    return share > 0.33 ? 4 : 3;
}

QFont rateFont() {
    QFont font = ui::font(10);
    font.setFamilies({"Courier", "monospace"});
    // A real Courier's strokes are a pixel thin at this size, too thin for its outline to carry the red of a
    // stalled upload over a bright picture; its bold reads as the other monospace fonts do.
    font.setBold(true);
    return font;
}

}  // namespace

MPSpeedView::MPSpeedView(QWidget* parent)
    : View(parent, ui::rgb(0x000000, 0.6)),
      speedLabel_(new ui::Label(this, "0 kb/s", rateFont(), colorFor(1), Qt::AlignHCenter)),
      imageIcon_(new ui::ImageView(this, "ic_signal_4")) {
    setCornerRadius(2);
    speedLabel_->setMinimumScale(0.8);
    speedLabel_->setTextShadow(rateOutline);
}

void MPSpeedView::startCalcSpeed() {
    lastDataFlow_ = DeviceTool::getInterfaceBytes();
    if (!speedTimer_.isActive()) {
        speedTimer_.startRepeating(readingInterval, [this] { updateSpeed(); });
        updateSpeed();
    }
}

void MPSpeedView::stopCalcSpeed() {
    speedTimer_.cancel();
}

void MPSpeedView::updateSpeed() {
    const qint64 dataFlow = DeviceTool::getInterfaceBytes();
    setSpeed(dataFlow - std::exchange(lastDataFlow_, dataFlow));
}

void MPSpeedView::setSpeed(qint64 bytesPerSecond) {
    const float share = std::min(static_cast<float>(bytesPerSecond) / fullBytesPerSecond, 1.0F);
    speedLabel_->setTextColor(colorFor(share));
    speedLabel_->setText(bytesPerSecond < leastShownBytes ? "0KB/s"
                                                          : getByteSizeFormat(bytesPerSecond) + "/s");
    if (const int level = levelFor(share); level != std::exchange(speedLevel_, level)) {
        imageIcon_->setPicture(QString("ic_signal_%1").arg(level));
    }
}

void MPSpeedView::layoutSubviews() {
    speedLabel_->setGeometry(width() - 2 - 60, (height() - 20) / 2, 60, 20);
    imageIcon_->setGeometry(speedLabel_->x() - 2 - 12, (height() - 12) / 2, 12, 12);
}

}  // namespace kx

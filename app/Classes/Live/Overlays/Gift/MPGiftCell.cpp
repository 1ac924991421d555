/*
 * Builds a card with sender, gift and pictures, and a combo counter that sticks out to its right.
 * setGiftData() sets the texts but only remembers the picture addresses, which showEvent() loads,
 * so a banner that is never shown fetches nothing. Counts go through updateGiftCountUI(), which
 * adds them up and lets one timer shot draw the sum and start the pulse.
 */
#include "app/Classes/Live/Overlays/Gift/MPGiftCell.h"

#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftComboView.h"
#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "ui/core/Animation.h"
#include "ui/core/Calls.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int pictureSide = 35;
constexpr int padding = 5;
/// The counter begins on the card, which leaves room for four digits in a narrow gift area.
constexpr int comboOverlap = 12;
constexpr auto pulseTime = 200ms;
constexpr double pulseScale = 1.5;
/// A single gift pulses only when its banner has slid in.
constexpr auto firstPulseDelay = 200ms;

QString giftPictureUrl(const QJsonObject& data) {
    const auto text = [&data](const char* key) { return safeStringValueForKey(data, key); };
    const QString path = text("mobileicon").isEmpty() ? text("image") : text("mobileicon");
    // A path that already starts with "http" is used whole, and an empty one stays empty, which
    // showEvent() takes as no picture to load.
    if (path.isEmpty() || path.startsWith("http")) {
        return path;
    }
    const QString host = text("host").isEmpty() ? textSetting("api.pictureUrl") : text("host");
    // A slash is put in only when neither side has one: "host" and "a.png" give "host/a.png".
    return host + (host.endsWith('/') || path.startsWith('/') ? "" : "/") + path;
}

}  // namespace

MPGiftCell::MPGiftCell(QWidget* parent, const QRect& frame, bool isGame)
    : MPBaseEffectView(parent, frame.adjusted(0, 0, MPGiftComboView::fullSize.width(), 0)) {
    auto* card = new ui::View(this, isGame ? ui::rgb(0x1B4F9C, 0.7) : ui::rgb(0x2A2A2A, 0.7));
    card->setCornerRadius(6);
    card->resize(frame.size());

    avatar_ = new ui::ImageView(card, {}, ui::ContentMode::aspectFill);
    avatar_->setGeometry(padding, padding, pictureSide, pictureSide);
    avatar_->setCornerRadius(pictureSide / 2.0);
    giftImage_ = new ui::ImageView(card, {}, ui::ContentMode::aspectFit);
    giftImage_->setGeometry(frame.width() - comboOverlap - 2 - pictureSide, padding, pictureSide,
                            pictureSide);

    // The text lies between the two pictures. For a card 200 wide the gift begins at 151, so the
    // line starts at 45 and is 106 wide.
    const QRect line(pictureSide + 2 * padding, padding, giftImage_->x() - pictureSide - 2 * padding, 18);
    sender_ = new ui::Label(card, {}, ui::boldFont(13), Qt::white);
    sender_->setGeometry(line);
    giftText_ = new ui::Label(card, {}, ui::font(12), ui::rgb(0xFFD600));
    giftText_->setGeometry(line.translated(0, line.height()));
    for (ui::Label* label : {sender_, giftText_}) {
        label->setTextShadow(overlayOutline);
    }

    // Made after the card, so it lies on top where the two overlap.
    combo_ = new MPGiftComboView(this);
    combo_->move(frame.width() - comboOverlap, (frame.height() - combo_->height()) / 2);
}

void MPGiftCell::setGiftData(const QJsonObject& command) {
    const QJsonObject data = safeDictForKey(command, "data");
    sender_->setText(shownName(safeStringValueForKey(data, "nickname")));
    giftText_->setText("送出" + shownName(safeStringValueForKey(data, "name")));
    const QString avatar = safeStringValueForKey(data, "ava");
    avatarUrl_ = avatar.startsWith("http")
                     ? avatar
                     : MPUserTool::getUserAvatar(safeStringValueForKey(data, "uid"), avatar);
    giftUrl_ = giftPictureUrl(data);
    // The count is added to what the banner already has, not set, so passing the same command
    // twice counts it twice.
    updateGiftCountUI(safeIntegerValueForKey(data, "count"));
}

void MPGiftCell::showEvent(QShowEvent* event) {
    MPBaseEffectView::showEvent(event);
    avatar_->setImageUrl(avatarUrl_, ui::picture("default_avatar"));
    giftImage_->setPicture("ic_gift_default");
    if (!giftUrl_.isEmpty()) {
        // The default picture just set serves as the placeholder until the gift's own has loaded.
        giftImage_->setImageUrl(giftUrl_, giftImage_->image());
    }
}

// A sender's gifts may come faster than frames are shown. The count adds up at once, and the counter shows
// it on the next beat of the animations, drawn and pulsed once for all the gifts of that frame.
void MPGiftCell::updateGiftCountUI(qint64 count) {
    // A sum that would overflow is dropped and the count stays as it was.
    if (qint64 sum = 0; !qAddOverflow(currentCount, count, &sum)) {
        currentCount = sum;
    }
    // While a shot is pending, further gifts only add to the count: three single gifts within a
    // frame show as 3, with one pulse.
    if (!countShown_.isActive()) {
        countShown_.start(ui::untilNextFrame(), [this] { showCount(); });
    }
}

void MPGiftCell::showCount() {
    combo_->changeNumber(currentCount);
    if (currentCount == 1) {
        ui::after(this, firstPulseDelay, [this] { pulse(); });
    } else {
        pulse();
    }
}

void MPGiftCell::pulse() {
    const auto step = [this](double progress) {
        // The distance from the middle drives the scale: 1.0 at progress 0, 1.5 at 0.5 and 1.0
        // again at 1. The linear curve keeps the peak at half time.
        combo_->setScale(ui::mix(pulseScale, 1.0, std::abs(2 * progress - 1)));
    };
    pulse_.start(pulseTime, step, {}, QEasingCurve::Linear);
}

}  // namespace kx

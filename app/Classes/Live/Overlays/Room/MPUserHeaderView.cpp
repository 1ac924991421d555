/*
 * Builds the host's card, the viewers' card and the stop button, and runs the clock of the live.
 * The state line holds a fixed text unless state_ is live, when updateClock writes the time since
 * publishedTime over it. setMPLiveInfo supplies that base and enters the state, but the ticking
 * needs startLiveTimer, which may be called before or after it. A change of state does not stop
 * the timer; stopLiveTimer does.
 */
#include "app/Classes/Live/Overlays/Room/MPUserHeaderView.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Text.h"
#include "ui/controls/Button.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int margin = 8;
/// The cards lie on the camera's picture: dark enough that their white text reads at 4.5:1 or more on any,
/// white included.
constexpr QColor cardColor = ui::rgb(0x000000, 0.6);
/// The rooms lay their viewer badge over the right half of its second line.
constexpr QRect hostCardFrame(margin, 5, 196, 44);
constexpr QSize onlineCardSize(68, 24);

ui::View* makeCard(QWidget* parent, const QSize& size) {
    auto* card = new ui::View(parent, cardColor);
    card->resize(size);
    // Half the height as the radius gives the card round ends.
    card->setCornerRadius(size.height() / 2.0);
    return card;
}

}  // namespace

MPUserHeaderView::MPUserHeaderView(QWidget* parent, const QRect& frame)
    : View(parent),
      hostCard_(makeCard(this, hostCardFrame.size())),
      avatar_(new ui::ImageView(hostCard_, "default_avatar", ui::ContentMode::aspectFill)),
      nickname_(makeOverlayLabel(hostCard_, {}, ui::boldFont(13))),
      stateLabel_(makeOverlayLabel(hostCard_, {}, ui::font(11))),
      onlineCard_(makeCard(this, onlineCardSize)),
      online_(makeOverlayLabel(onlineCard_, "0", ui::font(12), Qt::white, Qt::AlignHCenter)),
      closeBtn_(ui::Button::withPicture(this, "ic_live_close", [this] {
          if (delegate) {
              delegate->confirmStopLive();
          }
      })) {
    hostCard_->move(hostCardFrame.topLeft());
    avatar_->setGeometry(3, 3, 38, 38);
    avatar_->setCornerRadius(19);
    nickname_->setGeometry(47, 4, 136, 18);
    stateLabel_->setGeometry(47, 24, 59, 16);
    (new ui::ImageView(onlineCard_, "ic_live_viewers"))->move(7, 5);
    online_->setGeometry(22, 0, 41, onlineCardSize.height());
    online_->setMinimumScale(0.7);
    // Gives the state line its first text, so the label has to exist by now.
    setMPLiveState(LiveState::preparing);
    setGeometry(frame);
}

void MPUserHeaderView::layoutSubviews() {
    // The button and the viewers' card are centred on the host's card, at 5 + 44 / 2 = 27. The
    // button is placed first, as the card's place is reckoned from its x.
    const int middle = hostCardFrame.top() + hostCardFrame.height() / 2;
    closeBtn_->setCenter({width() - margin - closeBtn_->width() / 2, middle});
    onlineCard_->setCenter({closeBtn_->x() - margin - onlineCard_->width() / 2, middle});
}

void MPUserHeaderView::setMPLiveInfo(const KXRoomInfo& info) {
    // A room without an avatar leaves the picture that is already shown.
    if (!info.avatar.isEmpty()) {
        avatar_->setImageUrl(info.avatar, ui::picture("default_avatar"));
    }
    nickname_->setText(info.nickname);
    setMPOnline(integerValue(info.online));
    // Set before the state, because setMPLiveState updates the clock at once from this base.
    publishedTime = info.liveTime;
    setMPLiveState(LiveState::live);
}

void MPUserHeaderView::setMPLiveState(LiveState state) {
    state_ = state;
    // For `live` the second text is replaced at once by updateClock, so it stays only in the two
    // ended states.
    stateLabel_->setText(state == LiveState::preparing ? "直播准备中" : "直播已结束");
    updateClock();
}

void MPUserHeaderView::setMPOnline(qint64 count) {
    online_->setText(getNumberFormat(count));
}

void MPUserHeaderView::startLiveTimer() {
    liveTimer_.startRepeating(std::chrono::seconds(1), [this] { updateClock(); });
    // Shows the time at once instead of leaving it to the next tick.
    updateClock();
}

void MPUserHeaderView::stopLiveTimer() {
    liveTimer_.cancel();
}

void MPUserHeaderView::updateClock() {
    // Keeps a timer that is still running from writing over the text of another state.
    if (state_ != LiveState::live) {
        return;
    }
    // A room that has not been live has no time to count from.
    const double now = static_cast<double>(date::now().toMSecsSinceEpoch()) / 1000;
    // A base of zero, or one that is not earlier than now, shows 00:00:00. Otherwise the fraction
    // is cut off: 65.4 seconds read as 00:01:05.
    const bool hasBase = publishedTime > 0 && publishedTime < now;
    stateLabel_->setText(clockText(hasBase ? static_cast<qint64>(now - publishedTime) : 0));
}

}  // namespace kx

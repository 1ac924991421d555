#include "app/Classes/Live/Overlays/Like/MPLikeView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <array>
#include <optional>
#include <utility>

#include "app/Classes/Live/Overlays/Like/MPHeartFlyView.h"
#include "app/Common/Extension/Json.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "ui/core/Animation.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr auto sendInterval = 3s;
constexpr auto heartInterval = 100ms;
constexpr int buttonSide = 50;
/// Every batch shows this many hearts, and one more for each interval of its "tm", in milliseconds.
constexpr qint64 heartsPerBatch = 9;

constexpr std::array<QColor, 10> colorArray{{{255, 195, 0},
                                             {55, 202, 149},
                                             {0, 194, 125},
                                             {255, 79, 0},
                                             {0, 163, 223},
                                             {255, 163, 70},
                                             {243, 235, 217},
                                             {255, 61, 0},
                                             {179, 191, 103},
                                             {255, 219, 186}}};

int randomDigit() {
    return QRandomGenerator::global()->bounded(10);
}

/// Acts as soon as it is pressed, so that quick taps all count.
class LikeButton : public ui::Button {
public:
    explicit LikeButton(MPLikeView* view) : Button(view), view_(view) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        Button::mousePressEvent(event);
        if (isPressed()) {
            view_->showTheLove();
        }
    }

private:
    MPLikeView* view_;
};

/// Paints every heart in flight in one pass, oldest first, as they lie.
class HeartField : public ui::View {
public:
    HeartField(QWidget* parent, std::vector<MPHeartFlyView>& hearts) : View(parent), hearts_(hearts) {}

protected:
    void paint(QPainter& painter) override {
        for (MPHeartFlyView& heart : hearts_) {
            heart.draw(painter);
        }
    }

private:
    std::vector<MPHeartFlyView>& hearts_;
};

}  // namespace

MPLikeView::MPLikeView(QWidget* parent, const QRect& frame)
    : View(parent), likeBtn_(new LikeButton(this)), likeContainer_(new HeartField(this, hearts_)) {
    likeBtn_->setBackgroundImage(ui::picture("ic_livepage_hot"));
    likeBtn_->hide();
    likeContainer_->setInteractive(false);
    setGeometry(frame);
}

void MPLikeView::layoutSubviews() {
    likeBtn_->setGeometry((width() - buttonSide) / 2, height() - buttonSide, buttonSide, buttonSide);
    likeContainer_->setGeometry(rect());
}

void MPLikeView::startTimer() {
    if (timer_.isActive()) {
        return;
    }
    timer_.startRepeating(sendInterval, [this] { sendData(); });
    dispatchTimer_.startRepeating(heartInterval, [this] { dispatchLike(); });
    sendData();
    dispatchLike();
}

void MPLikeView::stopTimer() {
    timer_.cancel();
    dispatchTimer_.cancel();
}

void MPLikeView::recvData(const QJsonObject& command) {
    totalHit_ = safeIntegerValueForKey(command, "total");
    const qint64 hearts = safeIntegerValueForKey(command, "tm") / heartInterval.count() + heartsPerBatch;
    queuedHearts_ += std::clamp<qint64>(hearts, 0, std::numeric_limits<qint64>::max() - queuedHearts_);
}

void MPLikeView::sendData() {
    if (hit_ > 0 &&
        BarrageTool::sharedBarrageTool().sendJson({{"cmdid", "like"}, {"t", randomDigit()}, {"hit", hit_}})) {
        hit_ = 0;
    }
}

void MPLikeView::dispatchLike() {
    if (queuedHearts_ > 0) {
        --queuedHearts_;
        showLikeWithColor(colorArray[randomDigit()], randomDigit() * 10ms);
    }
}

void MPLikeView::showTheLove() {
    showLikeWithColor(colorArray[randomDigit()], 0s);
    ++hit_;
}

void MPLikeView::showLikeWithColor(const QColor& color, platform::Duration delay) {
    constexpr int side = MPHeartFlyView::side;
    // Its tip stands on the bottom centre.
    MPHeartFlyView& heart = hearts_.emplace_back(color, delay, QPoint((width() - side) / 2, height() - side));
    heart.animateInView(this);
    wakeHeartsAt(heart.nextChange());
}

void MPLikeView::wakeHeartsAt(platform::TimePoint time) {
    if (!heartBeat_.isActive() || time < heartsWake_) {
        heartsWake_ = time;
        heartBeat_.start(time - platform::clock::now(), [this] { stepHearts(); });
    }
}

// Dozens of hearts move at once. One timer steps them all on the animations' beat, and the field repaints
// the one rectangle that holds where they were and where they are, which spares the window a region of a
// hundred small rectangles each frame, and what lies beside the hearts a paint. A heart takes off at its own
// time and shows from the next beat; it lands, faded out, on the beat after its flight.
void MPLikeView::stepHearts() {
    const platform::TimePoint now = platform::clock::now();
    const bool onBeat = now >= nextBeat_;
    if (onBeat) {
        nextBeat_ = now + ui::untilNextFrame();
    }
    std::optional<platform::TimePoint> next;
    for (MPHeartFlyView& heart : hearts_) {
        const bool due = onBeat || heart.nextChange() <= now;
        if (due && heart.isFlying()) {
            unpainted_ |= heart.geometry();
        }
        if (!(due ? heart.stepTo(now) : heart.isAirborne())) {
            continue;
        }
        if (due && heart.isFlying()) {
            unpainted_ |= heart.geometry();
        }
        const platform::TimePoint change = heart.isFlying() ? nextBeat_ : heart.nextChange();
        next = std::min(next.value_or(change), change);
    }
    // Those that have landed go once all are stepped: a predicate of erase_if may not change what it tests.
    std::erase_if(hearts_, [](const MPHeartFlyView& heart) { return !heart.isAirborne(); });
    // What changed between beats shows on the next, or now where no beat follows.
    if (onBeat || !next) {
        likeContainer_->update(std::exchange(unpainted_, {}));
    }
    if (next) {
        heartsWake_ = *next;
        heartBeat_.start(*next - now, [this] { stepHearts(); });
    }
}

void MPLikeView::cleanData() {
    hearts_.clear();
    heartBeat_.cancel();
    unpainted_ = {};
    likeContainer_->update();
}

}  // namespace kx

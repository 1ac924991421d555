// Turns the room's likes into hearts that float up from its bottom centre, and sends the taps on its own
// button to the chat server. Main thread.
#pragma once

#include <QJsonObject>
#include <vector>

#include "app/Classes/Live/Overlays/Like/MPHeartFlyView.h"
#include "platform/core/Timer.h"
#include "ui/controls/Button.h"

namespace kx {

class MPLikeView : public ui::View {
public:
    explicit MPLikeView(QWidget* parent, const QRect& frame = {});

    /// Hidden at first.
    ui::Button* likeBtn() const { return likeBtn_; }
    /// The room's total, as last received.
    qint64 totalHit() const { return totalHit_; }

    void startTimer();
    /// Queued hearts wait for the next start.
    void stopTimer();
    /// For "like".
    void recvData(const QJsonObject& command);

    void showTheLove();
    void showLikeWithColor(const QColor& color, platform::Duration delay);
    /// Removes the hearts in flight.
    void cleanData();

    /// The hearts still to fly and in flight, oldest first, in the field's coordinates.
    const std::vector<MPHeartFlyView>& hearts() const { return hearts_; }
    /// What the hearts are drawn on, over the whole view.
    QWidget* heartField() const { return likeContainer_; }

protected:
    void layoutSubviews() override;

private:
    void sendData();
    void dispatchLike();
    void wakeHeartsAt(platform::TimePoint time);
    void stepHearts();

    ui::Button* likeBtn_;
    std::vector<MPHeartFlyView> hearts_;  ///< Before the field, which paints them.
    ui::View* likeContainer_;
    qint64 totalHit_ = 0;
    qint64 hit_ = 0;  ///< Taps not yet sent.
    qint64 queuedHearts_ = 0;
    platform::Timer timer_;
    platform::Timer dispatchTimer_;
    platform::Timer heartBeat_;
    platform::TimePoint heartsWake_{};
    platform::TimePoint nextBeat_{};
    /// Where hearts were or are that the field has not painted since.
    QRect unpainted_;
};

}  // namespace kx

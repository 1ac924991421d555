// The top of a room: the host, the number of viewers, the live's clock and the stop button. Main thread.
#pragma once

#include "app/Network/Api/Models/KXRoomInfo.h"
#include "platform/core/Timer.h"
#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class MPUserHeaderViewDelegate {
public:
    virtual ~MPUserHeaderViewDelegate() = default;

    virtual void confirmStopLive() {}
};

class MPUserHeaderView : public ui::View {
public:
    enum class LiveState { preparing = 0, live = 1, ended = 2, alsoEnded = 3 };

    /// The stop button shows the picture "ic_live_close".
    explicit MPUserHeaderView(QWidget* parent, const QRect& frame = {});

    ui::WeakDelegate<MPUserHeaderViewDelegate> delegate;
    /// What the clock counts from, in seconds since 1970.
    double publishedTime = 0;

    /// Also takes the clock's base from the room, and enters the state `live`.
    void setMPLiveInfo(const KXRoomInfo& info);
    void setMPLiveState(LiveState state);
    void setMPOnline(qint64 count);

    void startLiveTimer();
    void stopLiveTimer();

protected:
    void layoutSubviews() override;

private:
    void updateClock();

    ui::View* hostCard_;
    ui::ImageView* avatar_;
    ui::Label* nickname_;
    ui::Label* stateLabel_;
    ui::View* onlineCard_;
    ui::Label* online_;
    ui::Button* closeBtn_;
    LiveState state_ = LiveState::preparing;
    platform::Timer liveTimer_;
};

}  // namespace kx

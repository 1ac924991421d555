// What the camera room and the screen room share: the saved orientation, the header with the viewer count,
// the bottom bar with the speed badge, and the way from the room's info to its chat. Main thread.
#pragma once

#include <functional>

#include "app/Classes/Live/Overlays/Room/MPUserHeaderView.h"
#include "app/Network/Barrage/KXBarrageDelegate.h"
#include "platform/core/Lifetime.h"
#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace kx {

class MPOnlineView;
class MPSpeedView;

class LiveRoomPage : public ui::Page, public KXBarrageDelegate, public MPUserHeaderViewDelegate {
public:
    ui::Orientations supportedInterfaceOrientations() const override;
    void didRecivedCntChange(qint64 count) override;

protected:
    static bool isLandscape();
    static double secondsSince1970();
    /// Asks, and runs `confirmed` on "确定" if the room still exists.
    void confirm(const QString& title, const QString& message, std::function<void()> confirmed);

    void viewWillAppear() override;
    void viewWillDisappear() override;
    void layoutSubviews() override;

    /// The speed badge starts measuring.
    void addHeaderAndBottomBar();
    /// Puts a child of the bottom bar to the right of the earlier ones.
    void placeInBottomBar(QWidget* button);
    ui::Button* addBottomButton(const QString& picture, std::function<void()> onClick);

    void becomeChatDelegate();
    /// Fills the header, starts its clock and connects the chat.
    void loadRoomInfo();
    /// Stops the clock and the speed badge, and closes the chat, also one that is still on its way.
    void leaveRoom();

    /// The user has no room, or the platform has described one without an id.
    virtual void showCloseRoomAlert() = 0;
    /// The platform has refused the request, or not answered it.
    virtual void roomInfoDidFail() {}

    // Null until addHeaderAndBottomBar().
    MPUserHeaderView* userHeaderView() const { return userHeaderView_; }
    View* bottomView() const { return bottomView_; }
    MPSpeedView* speedView() const { return speedView_; }

private:
    bool isRoomAvailable(const QString& roomId);
    void setLiveInfo(const KXRoomInfo& info);

    MPUserHeaderView* userHeaderView_ = nullptr;
    MPOnlineView* onlineView_ = nullptr;
    View* bottomView_ = nullptr;
    MPSpeedView* speedView_ = nullptr;
    int bottomButtonCount_ = 0;
    ui::StatusBarStyle earlierStatusBarStyle_ = ui::StatusBarStyle::dark;
    platform::Lifetime roomInfoRequest_;
};

}  // namespace kx

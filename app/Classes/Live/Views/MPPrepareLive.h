// What covers the camera's preview before a live: the camera's switches, and a start button that counts
// down from three. Main thread.
#pragma once

#include <functional>

#include "app/Classes/Live/Views/CameraControlsDelegate.h"
#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace kx {

class MPPrepareLiveDelegate : public virtual CameraControlsDelegate {
public:
    virtual void closePrepareLive() {}
    virtual void changeBeauty() {}
    /// The countdown has ended.
    virtual void startLiveBtnClick() {}
};

class MPPrepareLive : public ui::View {
public:
    explicit MPPrepareLive(QWidget* parent);

    ui::WeakDelegate<MPPrepareLiveDelegate> delegate;

    /// For when the countdown has led to no live, so that the host can try again or leave.
    void restoreControls();

protected:
    void layoutSubviews() override;

private:
    using Action = std::function<void(MPPrepareLiveDelegate&)>;
    static constexpr int countDownSeconds = 3;

    void addHost();
    ui::Button* addButton(const QString& picture, int side, const Action& action);
    void send(const Action& action);
    void startCountDown();
    void stepCount();

    ui::View* controls_;  ///< Holds everything but the countdown.
    ui::Button* startLiveBtn_;
    ui::Button* beautyBtn_;
    ui::Button* mirrorBtn_;
    ui::Button* closeBtn_;
    ui::Button* cameraBtn_;
    ui::Label* countDownLabel_;
    int countDown_ = countDownSeconds;
};

}  // namespace kx

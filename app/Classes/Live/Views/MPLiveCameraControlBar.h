// A bar for the top of a camera's picture: close, and the switches for camera, torch and mirror. Main thread.
#pragma once

#include <array>

#include "app/Classes/Live/Views/CameraControlsDelegate.h"
#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Button;
}

namespace kx {

class MPLiveCameraControlBarDelegate : public virtual CameraControlsDelegate {
public:
    virtual void closeLiveView() {}
};

class MPLiveCameraControlBar : public ui::View {
public:
    explicit MPLiveCameraControlBar(QWidget* parent);

    ui::WeakDelegate<MPLiveCameraControlBarDelegate> delegate;

protected:
    void layoutSubviews() override;

private:
    ui::Button* addToggle(const QString& picture, const QString& selectedPicture,
                          void (CameraControlsDelegate::*action)());

    std::array<ui::Button*, 3> toggles_;  ///< From right to left.
};

}  // namespace kx

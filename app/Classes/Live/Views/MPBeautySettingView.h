// The camera panel's beauty tab: a switch, and sliders for strength and brightness. It keeps no state but
// that of its controls, and reports the middle of both sliders when it loads. Main thread.
#pragma once

#include "ui/core/WeakDelegate.h"
#include "ui/pages/Page.h"

namespace ui {
class Slider;
}

namespace kx {

/// Levels run from 0 to 1.
class BeautySettingViewDelegate {
public:
    virtual ~BeautySettingViewDelegate() = default;

    virtual void updateBeautyLevel(double /*level*/) {}
    virtual void updateBrightLevel(double /*level*/) {}
    virtual void didBeautyStatusChanged(bool /*on*/) {}
};

class MPBeautySettingView : public ui::Page {
public:
    ui::WeakDelegate<BeautySettingViewDelegate> delegate;

    /// Each moves its slider and reports where it then stands.
    void setBeautyValue(double value);
    void setBrightValue(double value);
    /// Leaves the switch as it is.
    void beautyValueReset();

protected:
    void viewDidLoad() override;

private:
    void addSwitch();
    ui::Slider* addSlider(const QString& title, int top);
    void addResetButton();

    ui::Slider* beautyLevel_ = nullptr;
    ui::Slider* brightnessLevel_ = nullptr;
};

}  // namespace kx

// The banner of a firework that has just been lit. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"
#include "app/Network/Barrage/KXFireWorkModel.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class MPFireworkCell : public MPBaseEffectView {
public:
    MPFireworkCell(QWidget* parent, const QRect& frame);

    /// Shown once the banner is: most banners of a busy room give way before they are.
    void setFireworkData(const KXFireWorkModel& model);

protected:
    void showEvent(QShowEvent* event) override;

private:
    KXFireWorkModel model_;
    ui::Label* name_;
    ui::Label* text_;
    ui::ImageView* image_;
};

}  // namespace kx

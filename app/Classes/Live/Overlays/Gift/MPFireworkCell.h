// The banner of a firework that has just been lit. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

struct KXFireWorkModel;

class MPFireworkCell : public MPBaseEffectView {
public:
    MPFireworkCell(QWidget* parent, const QRect& frame);

    void setFireworkData(const KXFireWorkModel& model);

private:
    ui::Label* name_;
    ui::Label* text_;
    ui::ImageView* image_;
};

}  // namespace kx

// One firework in the panel of choices. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Firework/KXUseFireworkModel.h"
#include "ui/core/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class KXUseFireworkCell : public ui::View {
public:
    KXUseFireworkCell(QWidget* parent, const QRect& frame, KXUseFireworkModel model, bool enabled);

    const KXUseFireworkModel& model() const { return model_; }
    /// Whether the user's level allows it.
    bool enabled() const { return enabled_; }
    /// A selected cell shows its price in place of its name. Without effect unless it is enabled.
    void setSelected(bool selected);

private:
    KXUseFireworkModel model_;
    bool enabled_;
    ui::ImageView* iconView_;
    ui::Label* nameLabel_;
};

}  // namespace kx

// A row of the side menu: an icon, a title, and perhaps a short value with an arrow. Main thread.
#pragma once

#include "ui/lists/ListCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class SideMenuCell : public ui::ListCell {
public:
    SideMenuCell(const QString& title, const QString& iconName);

    /// Also shows the arrow.
    void setTip(const QString& tip);

protected:
    void layoutSubviews() override;

private:
    ui::ImageView* titleIcon_;
    ui::Label* titleLabel_;
    ui::ImageView* moreIcon_;
    ui::Label* tipLabel_;
};

}  // namespace kx

// The heading over one day's income records. Main thread.
#pragma once

#include "ui/controls/Label.h"

namespace kx {

class KXGiftHeaderView : public ui::View {
public:
    explicit KXGiftHeaderView(const QString& title)
        : View(nullptr, ui::rgb(0xF2F2F2)),
          titleLabel_(new ui::Label(this, title, ui::font(14), ui::rgb(0x505050))) {}

protected:
    void layoutSubviews() override { titleLabel_->setGeometry(rect().adjusted(15, 0, 0, 0)); }

private:
    ui::Label* titleLabel_;
};

}  // namespace kx

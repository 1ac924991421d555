// The badge with a room's number of viewers. Main thread.
#pragma once

#include "ui/controls/Label.h"

namespace kx {

class MPOnlineView : public ui::View {
public:
    explicit MPOnlineView(QWidget* parent, const QRect& frame = {});

    void setOnline(qint64 count);

protected:
    void layoutSubviews() override;

private:
    ui::Label* cntIcon_;
    ui::Label* cntLabel_;
};

}  // namespace kx

// An action of the "more" menu: an icon over its caption. Main thread.
#pragma once

#include "ui/controls/Button.h"

namespace kx {

class MPLiveMoreItemCell : public ui::Button {
public:
    static constexpr QSize itemSize{60, 100};

    MPLiveMoreItemCell(QWidget* parent, const QString& icon, const QString& title);
};

}  // namespace kx

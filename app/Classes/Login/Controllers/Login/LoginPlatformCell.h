// A social network's icon over its title, as a button. Main thread.
#pragma once

#include <functional>

#include "ui/controls/Control.h"

namespace kx {

class LoginPlatformCell : public ui::Control {
public:
    static constexpr int side = 90;

    LoginPlatformCell(QWidget* parent, const QString& title, const QString& iconName);

    std::function<void()> onClick;

protected:
    void activate(const QPoint& position) override;
};

}  // namespace kx

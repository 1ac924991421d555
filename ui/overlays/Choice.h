// One button of an alert or an action sheet. Main thread.
#pragma once

#include <QString>
#include <functional>

namespace ui {

struct Choice {
    enum class Role { normal, highlighted, destructive };

    QString title;
    Role role = Role::normal;
};

using ChoiceHandler = std::function<void(int index)>;

}  // namespace ui

// Choices that slide up from the bottom of the window, with "取消" below them. Main thread.
#pragma once

#include <vector>

#include "ui/overlays/Choice.h"
#include "ui/overlays/Overlay.h"

namespace ui {

class ActionSheet : public Overlay {
public:
    /// `chosen` runs on the click, unless the user cancels or `owner` has gone.
    static ActionSheet* open(QWidget* owner, const QString& title, const std::vector<Choice>& choices,
                             ChoiceHandler chosen);

private:
    ActionSheet(QWidget* host, const QString& title, const std::vector<Choice>& choices,
                const ChoiceHandler& chosen);
};

}  // namespace ui

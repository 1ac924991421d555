// A title, a message and buttons, over the whole window. Any button closes it. Main thread.
#pragma once

#include <vector>

#include "ui/overlays/Choice.h"
#include "ui/overlays/Overlay.h"

namespace ui {

class Button;

struct AlertStyle {
    double cornerRadius = 14;
    QColor highlightColor = theme::accent;
};

class Alert : public Overlay {
public:
    /// `chosen` runs on the click. Without a window nothing is shown and the result is null.
    static Alert* open(const QString& title, const QString& message, const std::vector<Choice>& choices,
                       ChoiceHandler chosen = {});

    /// For all alerts that open afterwards.
    static void setStyle(const AlertStyle& style);

    /// A button in the look of the choice, under a thin line. Action sheets use it too.
    static Button* addButton(QWidget* parent, const Choice& choice, const QRect& frame);

private:
    Alert(const QString& title, const QString& message, const std::vector<Choice>& choices,
          const ChoiceHandler& chosen);
};

}  // namespace ui

// Many lines of input, with a hint that shows while the user has typed nothing. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXTopLeftLabel.h"
#include "ui/controls/TextView.h"

namespace kx {

class KXInputView : public ui::TextView {
public:
    KXInputView(QWidget* parent, const QRect& frame);

    KXTopLeftLabel* placeHolderLabel() const { return placeHolderLabel_; }

private:
    KXTopLeftLabel* placeHolderLabel_;
};

}  // namespace kx

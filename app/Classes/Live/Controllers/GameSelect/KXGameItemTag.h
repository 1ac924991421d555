// The capsule by which the host picks a sub-category. Main thread.
#pragma once

#include "ui/controls/Button.h"

namespace kx {

class KXGameItemTag : public ui::Button {
public:
    static constexpr QSize defaultTagSize{72, 24};
    static constexpr QColor colorText{165, 167, 170};

    KXGameItemTag(QWidget* parent, const QString& title);

    static int widthFor(const QString& title);
    void setChosen(bool chosen);
};

}  // namespace kx

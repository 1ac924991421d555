// A label whose text stands at the top, in the middle or at the bottom of its frame. Main thread.
#pragma once

#include "ui/controls/Label.h"

namespace kx {

class KXTopLeftLabel : public ui::Label {
public:
    enum class VerticalAlignment { top = 0, middle = 1, bottom = 2 };

    using Label::Label;

    /// The middle at first.
    void setVerticalAlignment(VerticalAlignment alignment) {
        setAlignment(Qt::AlignLeft | (alignment == VerticalAlignment::top      ? Qt::AlignTop
                                      : alignment == VerticalAlignment::bottom ? Qt::AlignBottom
                                                                               : Qt::AlignVCenter));
    }
};

}  // namespace kx

// A frosted backdrop for its parent: what lay beneath the parent when it appeared, blurred and tinted.
// Main thread.
#pragma once

#include <QPixmap>

#include "ui/core/View.h"

namespace kx {

class KXBlurView : public ui::View {
public:
    enum class Style { light = 0, extraLight = 1, dark = 2 };

    /// On a system below 8.0 it is a plain dark veil, whatever the style.
    explicit KXBlurView(QWidget* parent, Style style = Style::light);

    /// The nearer of the two looks that systems below 8.0 have: 1 is dark.
    static int iOS7BlurStyle(Style style) { return style == Style::light || style == Style::dark ? 1 : 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void paint(QPainter& painter) override;

private:
    QPixmap pictureBeneath() const;

    bool blurs_;
    QColor tint_;
    QPixmap backdrop_;
};

}  // namespace kx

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

// Shows a RichText, wrapped to its width. It lets clicks through unless it has a gesture. Main thread.
//
// Its text is drawn into a picture once for each layout, and the picture is what each paint shows: a label
// over video is painted every frame, and shaping its text anew each time would cost far more. A label
// larger than its window, or too large to keep as a picture, draws its text on each paint.
#pragma once

#include <map>
#include <optional>

#include "ui/controls/RichText.h"
#include "ui/core/View.h"

namespace ui {

class RichLabel : public View {
public:
    /// The alignment places the text as a block, centred vertically unless it says otherwise.
    explicit RichLabel(QWidget* parent, RichText text = {}, Qt::Alignment alignment = Qt::AlignLeft);

    const RichText& text() const { return text_; }
    void setText(RichText text);
    /// With a layout made before, which is drawn as it is whatever the label's width.
    void setText(RichText text, RichText::Layout layout);

    QSize sizeHint() const override { return text_.layout().size; }
    int heightForWidth(int width) const override { return text_.layout(width).size.height(); }

protected:
    void layoutSubviews() override;
    void paint(QPainter& painter) override;

private:
    void adopt(RichText text);
    /// Without the outline that all its text shares, if `outline` names it, for the picture to add it once.
    void drawText(QPainter& painter, const std::optional<Shadow>& outline = {}) const;
    std::optional<Shadow> sharedOutline() const;

    RichText text_;
    Qt::Alignment alignment_;
    std::optional<RichText::Layout> givenLayout_;
    RichText::Layout layout_;
    QPixmap drawnText_;  ///< Null until the next paint.
    std::map<std::size_t, QWidget*> widgetsByRun_;
};

}  // namespace ui

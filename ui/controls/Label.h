// Plain text, never markup. It lets clicks through unless it has a gesture. Main thread.
#pragma once

#include <QPixmap>
#include <optional>

#include "ui/core/Shadow.h"
#include "ui/core/View.h"

namespace ui {

class Label : public View {
public:
    /// The text is centred vertically unless the alignment says AlignTop or AlignBottom.
    explicit Label(QWidget* parent, const QString& text = {}, const QFont& font = ui::font(17),
                   const QColor& color = theme::text, Qt::Alignment alignment = Qt::AlignLeft);

    QString text() const { return accessibleName(); }
    void setText(const QString& text);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    /// 1 at first; 0 for any number.
    void setMaxLines(int lines);
    /// Lets a single line shrink to this share of its size before it is cut short.
    void setMinimumScale(double scale);
    void setTextShadow(const Shadow& shadow);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paint(QPainter& painter) override;

private:
    /// The text as it fits the label, drawn once and kept from paint to paint until the text, its looks or
    /// the label's size change: shaping text anew for each frame costs far more than copying a picture.
    /// Null for a label too large to keep one.
    struct Fit {
        QSize size;
        QFont font;
        double pixelRatio;
        QPixmap picture;
    };

    QFont fittedFont() const;
    void drawText(QPainter& painter) const;

    QColor color_;
    Qt::Alignment alignment_;
    int maxLines_ = 1;
    double minimumScale_ = 1;
    Shadow shadow_;
    std::optional<Fit> fit_;
};

}  // namespace ui

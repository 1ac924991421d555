// Runs of styled text with pictures between them, and their layout in a column. Main thread.
#pragma once

#include <QPixmap>
#include <functional>
#include <vector>

#include "ui/core/Shadow.h"
#include "ui/core/Text.h"
#include "ui/core/Theme.h"

class QWidget;

namespace ui {

class RichText {
public:
    /// Makes the widget that stands in the text like one character.
    using MakeWidget = std::function<QWidget*(QWidget* parent)>;

    struct Run {
        QString text;  ///< For a widget, what it stands for in plainText().
        QFont font;
        QColor color;
        Shadow shadow;
        MakeWidget makeWidget;
        QSize widgetSize;
    };

    /// What of one run lies on one line. Everything on a line is centred vertically.
    struct Fragment {
        std::size_t run;
        QString text;
        QRectF rect;
    };

    struct Layout {
        std::vector<Fragment> fragments;
        QSize size{0, 0};
    };

    RichText& append(const QString& text, const QFont& font, const QColor& color, const Shadow& shadow = {});
    RichText& append(const RichText& other);
    RichText& appendPicture(const QPixmap& picture, const QSize& size);
    RichText& appendWidget(MakeWidget make, const QSize& size, const QString& meaning = {});

    void setLineSpacing(int spacing) { lineSpacing_ = spacing; }

    const std::vector<Run>& runs() const { return runs_; }
    QString plainText() const;
    /// Breaks between words, a word wider than the line between its clusters, and a cluster wider than the
    /// line between its characters.
    Layout layout(int width = unlimitedWidth) const;

private:
    std::vector<Run> runs_;
    int lineSpacing_ = 0;
};

}  // namespace ui

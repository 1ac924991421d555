// A title, a picture or both, with a look for each state. Main thread.
//
// What a state leaves unset comes from the normal state. A button without a look of its own for being
// pressed or disabled is dimmed then.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "ui/controls/Control.h"

namespace ui {

class Button : public Control {
public:
    enum class State { normal, highlighted, selected, disabled };

    explicit Button(QWidget* parent, const QString& title = {}, const QFont& font = ui::font(17),
                    const QColor& titleColor = Qt::white);
    /// A button with a named picture, and of its size.
    static Button* withPicture(QWidget* parent, const QString& name, std::function<void()> onClick = {});

    std::function<void()> onClick;

    /// The title of the present state.
    QString title() const;
    void setTitle(const QString& title, State state = State::normal);
    void setTitleColor(const QColor& color, State state = State::normal);
    void setPicture(const QString& name, State state = State::normal);
    void setImage(const QPixmap& image, State state = State::normal);
    /// Stretched over the whole button.
    void setBackgroundImage(const QPixmap& image, State state = State::normal);
    using View::setBackgroundColor;
    void setBackgroundColor(const QColor& color, State state);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    /// Where the picture and the title stand, within contentsMargins(); centred at first.
    void setAlignment(Qt::Alignment alignment);
    /// The side of the title on which the picture stands (left at first), and the gap between them.
    void setPicturePlacement(Qt::Edge edge, int gap);

    QSize sizeHint() const override;

protected:
    void activate(const QPoint& position) override;
    void paint(QPainter& painter) override;
    void changeEvent(QEvent* event) override;

private:
    struct Look {
        std::optional<QString> title;
        std::optional<QColor> titleColor;
        std::optional<QString> pictureName;
        std::optional<QPixmap> image;
        std::optional<QPixmap> backgroundImage;
        std::optional<QColor> backgroundColor;
    };

    Look& look(State state) { return looks_[static_cast<int>(state)]; }
    template <typename T>
    T current(std::optional<T> Look::*field) const;
    bool isDimmed() const;
    bool isStacked() const { return pictureEdge_ == Qt::TopEdge || pictureEdge_ == Qt::BottomEdge; }
    QSize contentSize(const QSize& picture, const QSize& title) const;
    void paintContent(QPainter& painter);
    void refresh();

    std::array<Look, 4> looks_;
    bool selected_ = false;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    Qt::Edge pictureEdge_ = Qt::LeftEdge;
    int gap_ = 4;
};

}  // namespace ui

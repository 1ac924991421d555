// A centred row of dots that tells which of several pages is showing. Main thread.
#pragma once

#include "ui/core/View.h"

namespace ui {

class PageDots : public View {
public:
    explicit PageDots(QWidget* parent, const QColor& current = theme::accent,
                      const QColor& other = theme::placeholderText);

    int currentPage() const { return current_; }
    void setPage(int current, int count);

protected:
    void paint(QPainter& painter) override;

private:
    QColor currentColor_;
    QColor otherColor_;
    int current_ = 0;
    int count_ = 0;
};

}  // namespace ui

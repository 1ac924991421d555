// A sheet in which the user marks one of several texts and confirms it. Main thread.
#pragma once

#include "ui/overlays/Overlay.h"

namespace ui {

class Button;
class Label;
class ListView;

class StringPicker : public Overlay {
public:
    using Picked = std::function<void(int index, const QString& text)>;

    /// One of the callbacks runs, unless `owner` has gone.
    static StringPicker* open(QWidget* owner, const QString& title, const QStringList& rows, int initialIndex,
                              Picked picked, std::function<void()> cancelled = {});

protected:
    void layoutSubviews() override;

private:
    StringPicker(QWidget* host, const QString& title, const QStringList& rows, int initialIndex);

    int selected_;
    Label* title_;
    Button* cancel_;
    Button* confirm_;
    ListView* list_;
};

}  // namespace ui

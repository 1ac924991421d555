// Shows a page in a panel over another, in its middle or as a sheet at its bottom. Main thread.
//
// A popup serves once. A page that has a parent when it is handed in goes back to that parent, hidden, and
// may be shown again; any other is deleted with the popup. For the look of the panel and of what lies
// around it, use panel(), layer(panel()) and backdrop().
#pragma once

#include "ui/overlays/Overlay.h"
#include "ui/pages/Page.h"

namespace ui {

class Button;
class Label;

class Popup : public Overlay {
public:
    /// Nothing shows until present().
    Popup(QWidget* host, Page* content, const QSize& contentSize, Placement placement = Placement::center);

    /// The popup that `widget` lies in; null when there is none.
    static Popup* of(QWidget* widget) { return enclosing<Popup>(widget); }

    /// Runs when the popup has gone, however it was closed.
    std::function<void()> onDismissed;

    /// Loads the page, which may set the popup up as it does so, and shows it.
    void present();

    void setContentSize(const QSize& size);
    /// The bar has the page's title and a close button. It shows at first.
    void setBarHidden(bool hidden);
    /// Off at first.
    void setClosesOnBackdropTap(bool closes) { closesOnBackdropTap_ = closes; }

protected:
    void layoutSubviews() override;
    void didPresent() override;
    void willDismiss() override;
    void didDismiss() override;

private:
    /// Null once another popup has taken the page over.
    Page* content() const;

    QPointer<Page> content_;
    QPointer<QWidget> contentOwner_;
    QSize contentSize_;
    View* bar_;
    Label* title_;
    Button* close_;
    bool closesOnBackdropTap_ = false;
};

}  // namespace ui

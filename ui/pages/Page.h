// One screenful of the app, or a part of one, that is told when it comes and goes. Main thread.
//
// A page is made with `new` and belongs to whatever shows it. It builds its children in viewDidLoad(),
// where it already has its size and its place among the other pages.
#pragma once

#include <QPointer>
#include <functional>

#include "ui/core/View.h"

namespace ui {

class Navigation;

enum class Orientations { portrait, landscape, all };

class Page : public View {
public:
    explicit Page(QWidget* parent = nullptr);

    /// Shown in a popup's bar.
    QString title() const { return windowTitle(); }
    void setTitle(const QString& title) { setWindowTitle(title); }

    virtual Orientations supportedInterfaceOrientations() const { return Orientations::portrait; }
    /// Whether the user may turn the window while this page is in front.
    virtual bool shouldAutorotate() const { return true; }

    /// The stack that holds this page or one around it; null when there is none.
    Navigation* navigation();

    /// Slides `page` up over the whole window.
    void present(Page* page, bool animated = true);
    /// Takes away, and deletes, the presented page that this page is or lies in. Called on a page that has
    /// presented another, it takes away that one.
    void dismiss(bool animated = true, std::function<void()> done = {});

    /// Shows `child` inside this page, or inside its descendant `container`, and lets it come and go with it.
    void addChildPage(Page* child, const QRect& frame, QWidget* container = nullptr);

    bool isViewLoaded() const { return loaded_; }
    /// From viewWillAppear() until viewWillDisappear().
    bool isAppearing() const { return appearing_; }

    // For containers. Calls that would change nothing are ignored.
    void loadView();
    void beginAppearance(bool appearing);
    void endAppearance();
    /// Both of the above at once.
    void setAppearance(bool appearing);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    /// The pages that come and go with this one.
    virtual QList<QPointer<Page>> showingChildren() const { return childPages_; }
    /// Brings a child that has just begun to show into step with this page.
    void shareAppearance(Page* child);

    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPointer<Page>> childPages_;
    bool loaded_ = false;
    bool built_ = false;  ///< viewDidLoad() has returned.
    bool appearing_ = false;
    bool inTransition_ = false;
};

}  // namespace ui

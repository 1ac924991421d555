/*
 * Builds the app's window around a PageStack that holds the root page and the presented ones as
 * one list. Presenting, dismissing and replacing the root each hand the stack a new list. A turn
 * goes through setOrientation(), which tells the listeners, then resizes and lays out. The
 * constructor makes the window the current one and installs the permission prompt; the destructor
 * takes both back.
 */
#include "ui/pages/Window.h"

#include <QEvent>
#include <QShortcut>
#include <algorithm>

#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "ui/overlays/NotificationBanner.h"
#include "ui/pages/PageStack.h"
#include "ui/pages/PermissionsPage.h"
#include "ui/pages/StatusBar.h"

namespace ui {
namespace {

Window* currentWindow = nullptr;

}  // namespace

Window::Window()
    : View(nullptr, Qt::black), stack_(new PageStack(Qt::Vertical, this)), statusBar_(new StatusBar(this)) {
    // Set before the rest of the constructor's body, so that what runs there can already find the
    // window through current().
    currentWindow = this;
    setWindowTitle(QString::fromStdString(platform::machine().facts.get().appName));
    setFont(ui::font(17));
    // The window holds the keyboard focus whenever no text is being edited.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    setFixedSize(portraitSize);
    // Comes after setFixedSize(), since the layout reads maximumSize(). The call is qualified
    // because a constructor does not reach an override in a derived class.
    Window::layoutSubviews();
    stack_->setAppearance(true);
    stack_->show();

    connect(new QShortcut(Qt::CTRL | Qt::Key_R, this), &QShortcut::activated, this, [this] {
        if (stack_->shouldAutorotate()) {
            setOrientation(otherOrientation());
        }
    });
    platform::permissions::setPrompt(askForPermission);
}

Window::~Window() {
    platform::permissions::setPrompt({});
    endEditing(this);
    // The pages go while the window is still whole, since their destructors may use it.
    stack_->hide();
    // The old pages are destroyed while stack_ already points to an empty stack and current()
    // still gives this window, so a destructor that calls back finds both usable. The new stack is
    // the window's child and goes with it.
    delete std::exchange(stack_, new PageStack(Qt::Vertical, this));
    currentWindow = nullptr;
}

Window* Window::current() {
    return currentWindow;
}

void Window::setRootPage(Page* page) {
    stack_->setPages({page}, false);
}

Page* Window::frontPage() const {
    return stack_->topPage();
}

void Window::present(Page* page, bool animated) {
    std::vector<Page*> pages = stack_->pages();
    pages.push_back(page);
    stack_->setPages(std::move(pages), animated);
}

void Window::dismiss(Page* page, bool animated, std::function<void()> done) {
    std::vector<Page*> pages = stack_->pages();
    auto first = std::ranges::find_if(pages, [page](Page* held) { return held->isAncestorOf(page); });
    // The front page is dismissed itself; one further back stays and loses those above it. With
    // root, A and B, dismissing B leaves root and A, and dismissing A does the same. The root is
    // never erased, and a page that is not found changes nothing.
    if (first != pages.end() && (first == pages.begin() || *first != pages.back())) {
        ++first;
    }
    pages.erase(first, pages.end());
    stack_->setPages(std::move(pages), animated, std::move(done));
}

bool Window::supports(Orientation orientation) const {
    const Orientations supported = stack_->supportedInterfaceOrientations();
    // Short of all, exactly one orientation passes: a page for landscape only gives false == false
    // for landscape.
    return supported == Orientations::all ||
           (supported == Orientations::portrait) == (orientation == Orientation::portrait);
}

Orientation Window::otherOrientation() const {
    return orientation_ == Orientation::portrait ? Orientation::landscape : Orientation::portrait;
}

void Window::setOrientation(Orientation orientation) {
    if (orientation == orientation_ || !supports(orientation)) {
        return;
    }
    // Listeners run before anything changes: orientation() and the window's size are still the old
    // ones, and the new orientation comes as the argument.
    orientationWillChange.notify(orientation);
    platform::machine().isLandscape.set(orientation == Orientation::landscape);
    orientation_ = orientation;
    setFixedSize(orientation == Orientation::portrait ? portraitSize : portraitSize.transposed());
    layoutSubviews();
}

void Window::updateOrientation() {
    if (!supports(orientation_)) {
        // This cannot be refused: where supports() denies one orientation, it grants the other.
        setOrientation(otherOrientation());
    }
}

void Window::setStatusBarStyle(StatusBarStyle style) {
    statusBarStyle_ = style;
    statusBar_->setTextColor(style == StatusBarStyle::dark    ? theme::text
                             : style == StatusBarStyle::light ? QColor(Qt::white)
                                                              : QColor(Qt::transparent));
}

void Window::showNotification(const QString& text, const QString& actionTitle) {
    if (platform::permissions::status(platform::Permission::notifications) ==
        platform::PermissionStatus::granted) {
        if (!banner_) {
            banner_ = std::make_unique<NotificationBanner>(this);
        }
        banner_->announce(text, actionTitle);
    }
}

void Window::layoutSubviews() {
    // Not rect(): a window manager may take its time to grant the new size.
    const QSize screen = maximumSize();
    stack_->resize(screen);
    statusBar_->resize(screen.width(), theme::statusBarHeight);
    statusBar_->setVisible(orientation_ == Orientation::portrait);
}

void Window::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // A change to any state but minimised, such as maximised, reports the foreground.
        platform::machine().applicationState.set(isMinimized() ? platform::ApplicationState::background
                                                               : platform::ApplicationState::foreground);
    }
    View::changeEvent(event);
}

QSize screenSize() {
    return currentWindow ? currentWindow->maximumSize() : Window::portraitSize;
}

}  // namespace ui

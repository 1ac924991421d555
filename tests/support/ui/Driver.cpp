/*
 * Turns names into widgets, widgets into points of a window, and points into mouse, key and wheel
 * events. A named target is looked up among the visible widgets, and a spot is accepted only if a
 * click there would reach it. Waiting polls until transitions are over and the condition holds; a
 * failure lists the visible texts. Input operations settle the interface before they return,
 * except a held drag, which leaves the button down and its position in a shared variable for the
 * release.
 */
#include "tests/support/ui/Driver.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <optional>

#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/core/Animation.h"
#include "ui/pages/Window.h"

namespace test {
namespace {

constexpr int dragSteps = 10;
constexpr int dragStepMs = 16;
constexpr int restMs = 300;
constexpr int maxWheelNotches = 500;

// Written by each step of dragFrom() and read by releaseMouse(), which has to let go where the
// pointer was left.
QPoint heldPosition;

// A point in the coordinates of the window, not of the widget it was found for.
struct Spot {
    QWindow* window;
    QPoint position;
};

ui::Window& appWindow() {
    if (!ui::Window::current() || !ui::Window::current()->windowHandle()) {
        throw DriverError("No window is showing");
    }
    return *ui::Window::current();
}

[[noreturn]] void fail(const QString& what) {
    throw DriverError((what + "; showing: " + visibleTexts().join(" | ")).toStdString());
}

/// What is left of the widget after its ancestors have clipped it, in its window.
QRect visibleRect(const QWidget* widget) {
    QRect rect = widget->rect();
    // Each round moves the rectangle into the parent's coordinates and cuts it to the parent. A
    // widget 20 wide at x = 90 in a parent 100 wide keeps 10 of its width.
    for (; !widget->isWindow(); widget = widget->parentWidget()) {
        rect = rect.translated(widget->pos()) & widget->parentWidget()->rect();
    }
    return rect;
}

QList<QWidget*> visibleWidgets() {
    QList<QWidget*> widgets = QApplication::allWidgets();
    // isVisible() stays true for a widget that is scrolled out of view, so the clipped rectangle
    // is checked too.
    widgets.removeIf(
        [](const QWidget* widget) { return !widget->isVisible() || visibleRect(widget).isEmpty(); });
    // By top edge, then by left edge. Widgets with the same corner, such as a parent and a child
    // that fills it, come in no fixed order.
    std::ranges::sort(widgets, {}, [](const QWidget* widget) {
        const QRect rect = visibleRect(widget);
        return std::pair(rect.y(), rect.x());
    });
    return widgets;
}

QString textOf(const QWidget* widget) {
    if (const auto* field = dynamic_cast<const ui::TextField*>(widget)) {
        return field->text();
    }
    const auto* view = dynamic_cast<const ui::TextView*>(widget);
    return view ? view->text() : widget->accessibleName();
}

/// A widget that draws several pictures itself names each on a line of its description.
bool hasName(const QWidget* widget, const QString& name) {
    // Names match whole lines, not parts of them: "cat" fits the line "cat" or "cat.png", but not
    // "cat2.png".
    const QStringList descriptions = widget->accessibleDescription().split('\n');
    return textOf(widget) == name || widget->objectName() == name || descriptions.contains(name) ||
           descriptions.contains(name + ".png");
}

/// Whether a click on `hit` is one on `target`. A label passes its clicks to what lies beneath it.
bool reaches(const QWidget* hit, const QWidget* target) {
    // isAncestorOf() counts the widget itself, so this covers a hit on the target as well as on
    // anything inside it.
    if (target->isAncestorOf(hit)) {
        return true;
    }
    const QWidget* taker = target;
    // The walk goes on to the top, so `taker` ends as the parent of the outermost ancestor, or
    // target, that lets clicks through.
    for (const QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            taker = widget->parentWidget();
        }
    }
    // If nothing lets clicks through, only a hit inside the target would have counted. A hit
    // outside the taker belongs to something else.
    if (taker == target || !taker->isAncestorOf(hit)) {
        return false;
    }
    // Finds which direct child of the taker holds the given widget. Qt keeps child widgets in
    // stacking order, the topmost last.
    const auto level = [taker](const QWidget* inner) {
        return std::ranges::find_if(taker->children(), [inner](const QObject* child) {
            return child->isWidgetType() && static_cast<const QWidget*>(child)->isAncestorOf(inner);
        });
    };
    // A click passes through the target only to what lies lower. With the target in the third
    // child, a hit in the first counts, but one in the fourth covers the target.
    return hit == taker || level(hit) < level(target);
}

std::optional<Spot> reachableSpot(const QWidget* widget) {
    const QRect rect = visibleRect(widget);
    if (!widget->isVisible() || !widget->isEnabled() || rect.isEmpty()) {
        return std::nullopt;
    }
    const QWidget* window = widget->window();
    const QPoint centre = rect.center();
    // Two more points help when something covers the centre. A visible part of 100 by 50 at the
    // origin is tried at (49, 24), (9, 4) and (89, 44).
    const QPoint reach(rect.width() * 2 / 5, rect.height() * 2 / 5);
    for (const QPoint& position : {centre, centre - reach, centre + reach}) {
        const QWidget* hit = window->childAt(position);
        // childAt() gives null where the window has no child that takes the mouse; the window
        // itself is hit then.
        if (reaches(hit ? hit : window, widget)) {
            return Spot{window->windowHandle(), position};
        }
    }
    return std::nullopt;
}

QWidget* firstReachable(const QString& name) {
    const QList<QWidget*> candidates = findAll(name);
    const auto found =
        std::ranges::find_if(candidates, [](QWidget* widget) { return !!reachableSpot(widget); });
    return found == candidates.end() ? nullptr : *found;
}

bool waitForUi(const std::function<bool()>& done, platform::Duration timeout = patience) {
    // `done` is asked only in a round where finishTransitions() returns false, so it does not
    // judge a page that has just been moved along.
    return waitUntil([&] { return !ui::Animation::finishTransitions() && done(); }, timeout);
}

Spot waitForSpot(const QString& name) {
    settleUi();
    QWidget* widget = nullptr;
    if (!waitForUi([&] { return (widget = firstReachable(name)) != nullptr; })) {
        // A name that is found but has no spot tells a covered or disabled widget from a missing
        // one.
        fail('"' + name + (findAll(name).isEmpty() ? "\" is not showing" : "\" is covered or disabled"));
    }
    return *reachableSpot(widget);
}

void clickSpot(const Spot& spot) {
    QTest::mouseClick(spot.window, Qt::LeftButton, {}, spot.position);
    settleUi();
}

}  // namespace

void settleUi() {
    // Ending a transition can make more work due, so the loop stops only after a round that had
    // none to finish.
    do {
        settle();
    } while (ui::Animation::finishTransitions());
}

QList<QWidget*> findAll(const QString& name) {
    QList<QWidget*> widgets = visibleWidgets();
    widgets.removeIf([&](const QWidget* widget) { return !hasName(widget, name); });
    return widgets;
}

QWidget* find(const QString& name) {
    if (!waitForUi([&] { return !findAll(name).isEmpty(); })) {
        fail('"' + name + "\" is not showing");
    }
    QWidget* reachable = firstReachable(name);
    // A covered or disabled widget is still good for inspection, so it is returned when none is in
    // reach.
    return reachable ? reachable : findAll(name).first();
}

QStringList visibleTexts() {
    QStringList texts;
    for (const QWidget* widget : visibleWidgets()) {
        texts.append(textOf(widget));
    }
    texts.removeAll(QString());
    return texts;
}

bool isShowing(const QString& name) {
    // The first test needs an exact name, the second accepts part of a text: "Save" also counts as
    // showing while "Saved" is, and waitUntilGone() then keeps waiting.
    return !findAll(name).isEmpty() || !visibleTexts().filter(name).isEmpty();
}

bool waitForText(const QString& name, platform::Duration timeout) {
    return waitForUi([&] { return isShowing(name); }, timeout);
}

bool waitUntilGone(const QString& name, platform::Duration timeout) {
    return waitForUi([&] { return !isShowing(name); }, timeout);
}

void click(const QString& name) {
    clickSpot(waitForSpot(name));
}

void click(QWidget* widget) {
    // Settling and waiting run events that may delete the widget, and this pointer then becomes
    // null.
    const QPointer<QWidget> target = widget;
    settleUi();
    // A deleted target ends the wait at once instead of using up the timeout; the second check
    // turns that into a failure.
    if (!waitForUi([&] { return !target || reachableSpot(target); }) || !target) {
        fail("The widget is gone, hidden, covered or disabled");
    }
    clickSpot(*reachableSpot(target));
}

void clickAt(const QPoint& position) {
    settleUi();
    clickSpot({appWindow().windowHandle(), position});
}

void longPress(const QString& name) {
    const Spot spot = waitForSpot(name);
    QTest::mousePress(spot.window, Qt::LeftButton, {}, spot.position);
    // The clock has to move while the button is down, or the release would make this an ordinary
    // click.
    advance(std::chrono::milliseconds(600));
    QTest::mouseRelease(spot.window, Qt::LeftButton, {}, spot.position);
    settleUi();
}

void type(const QString& name, const QString& text) {
    click(name);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    // Going by code points keeps a character outside the basic plane, such as an emoji, in one key
    // event instead of two halves.
    for (const char32_t character : text.toUcs4()) {
        const Qt::Key key = character == '\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, appWindow().windowHandle(), key, QString::fromUcs4(&character, 1),
                            {});
    }
    settleUi();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(appWindow().windowHandle(), key, modifiers);
    settleUi();
}

void drag(const QString& name, const QPoint& distance, DragEnd end) {
    dragFrom(waitForSpot(name).position, distance, end);
}

// The delays only stamp the events; no time passes.
void dragFrom(const QPoint& position, const QPoint& distance, DragEnd end) {
    settleUi();
    QWindow* window = appWindow().windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, position);
    for (int step = 1; step <= dragSteps; ++step) {
        // Multiplying before dividing keeps rounding from adding up, so the tenth step lands
        // exactly on `position + distance`.
        heldPosition = position + distance * step / dragSteps;
        QTest::mouseMove(window, heldPosition, dragStepMs);
    }
    if (end != DragEnd::hold) {
        // A long gap after the last move makes the pointer seem to have stopped; 1 ms lets the
        // release follow while it still seems to move.
        QTest::mouseRelease(window, Qt::LeftButton, {}, heldPosition, end == DragEnd::rest ? restMs : 1);
        settleUi();
    }
}

void releaseMouse() {
    QTest::mouseRelease(appWindow().windowHandle(), Qt::LeftButton, {}, heldPosition, restMs);
    settleUi();
}

void wheelAt(const QPoint& position, int notches, Qt::KeyboardModifiers modifiers) {
    settleUi();
    QWheelEvent event(position, appWindow().mapToGlobal(position), {},
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), {}, modifiers,
                      Qt::NoScrollPhase, false);
    // Qt passes only the wheel events of a real device on to a widget's parents.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(appWindow().windowHandle(), &event);
    settleUi();
}

void scrollTo(const QString& name, const QPoint& position) {
    // Down first, then up, so a target above the starting point is met on the way back. The check
    // before each turn means that nothing scrolls if the target is already in reach.
    for (const int direction : {-1, 1}) {
        for (int notch = 0; notch < maxWheelNotches; ++notch) {
            if (firstReachable(name)) {
                return;
            }
            wheelAt(position, direction);
        }
    }
    fail('"' + name + "\" cannot be scrolled to");
}

QImage screenshot() {
    settleUi();
    return appWindow().grab().toImage();
}

void saveScreenshot(const std::filesystem::path& file) {
    if (!screenshot().save(QString::fromStdString(file))) {
        throw DriverError("Cannot write " + file.string());
    }
}

void keepScreenshot(const std::string& name, const QImage& image) {
    if (const QString folder = qEnvironmentVariable("KX_SCREENSHOTS"); !folder.isEmpty()) {
        image.save(folder + '/' + QString::fromStdString(name) + ".png");
    }
}

}  // namespace test

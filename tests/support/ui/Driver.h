// Works the app's windows as a user does, for tests and tours. Main thread.
//
// A target is named by what it shows: its text, its placeholder, the name or address of its picture, or
// its object name. Mouse events go to the window, so they reach whatever really is on top. Every operation
// waits for its target, skips running transitions, and throws DriverError when it runs out of patience.
#pragma once

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <stdexcept>

#include "tests/support/Wait.h"

namespace test {

/// what() names the target and lists the texts that were showing.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs what is due and lets pages, alerts and scrolling arrive where they are going.
void settleUi();

/// The visible widgets of that name, from the top left on, covered or not.
QList<QWidget*> findAll(const QString& name);
/// Waits for a visible widget of that name; one that is not covered is preferred.
QWidget* find(const QString& name);

/// The T that is, or holds, the widget of that name.
template <typename T>
T* find(const QString& name) {
    for (QWidget* widget = find(name); widget; widget = widget->parentWidget()) {
        if (auto* found = dynamic_cast<T*>(widget)) {
            return found;
        }
    }
    throw DriverError("\"" + name.toStdString() + "\" is a widget of another kind");
}

/// The first visible widget of that kind, or null. Does not wait.
template <typename T>
T* visibleWidget() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

QStringList visibleTexts();
/// Whether `name` names a visible widget or is part of a visible text. Does not wait.
bool isShowing(const QString& name);
[[nodiscard]] bool waitForText(const QString& name, platform::Duration timeout = patience);
[[nodiscard]] bool waitUntilGone(const QString& name, platform::Duration timeout = patience);

/// Waits until the target is enabled and uncovered.
void click(const QString& name);
void click(QWidget* widget);
/// At a point of the app's window, whatever is there.
void clickAt(const QPoint& position);
/// Moves the platform clock for as long as the press takes.
void longPress(const QString& name);

/// Clicks into a text input and replaces its text, key by key.
void type(const QString& name, const QString& text);
/// To the widget that has the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// How a drag ends: at rest, still moving, or not at all until releaseMouse().
enum class DragEnd { rest, flick, hold };
void drag(const QString& name, const QPoint& distance, DragEnd end = DragEnd::rest);
void dragFrom(const QPoint& position, const QPoint& distance, DragEnd end = DragEnd::rest);
void releaseMouse();

/// Positive notches scroll up, or zoom in with Qt::ControlModifier.
void wheelAt(const QPoint& position, int notches, Qt::KeyboardModifiers modifiers = {});
/// Turns the wheel over `position` until a widget of that name is in reach.
void scrollTo(const QString& name, const QPoint& position);

QImage screenshot();
void saveScreenshot(const std::filesystem::path& file);
/// Saves `name`.png in the folder $KX_SCREENSHOTS, if that is set: for looking at a test's pages.
void keepScreenshot(const std::string& name, const QImage& image = screenshot());

}  // namespace test

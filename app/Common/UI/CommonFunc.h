// The feedback that every page gives in the same way, and a few functions on text.
//
// Any thread, unless a function says otherwise: alerts and HUDs are posted to the main queue and appear
// in the order of the calls. A view that is null, or gone by then, gets nothing.
#pragma once

#include <QMap>
#include <functional>

#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"

class QWidget;

namespace ui {
class Page;
}

namespace kx::CommonFunc {

using ButtonHandler = std::function<void(int index)>;

/// One button, "确定". Without a title it is "提示".
void showAlert(const QString& message);
void showAlert(const QString& title, const QString& message, ButtonHandler callback = {});
/// "取消" is 0 and "确定" is 1.
void showConfirm(const QString& title, const QString& message, ButtonHandler callback);
/// "确定" is 0, and the action, highlighted, is 1.
void showAlertWithAction(const QString& title, const QString& message, const QString& action,
                         ButtonHandler callback);

/// Both replace the view's HUDs. A message goes after 2 s; the loading HUD stays until it is cleared.
void showMessage(const QString& text, QWidget* view);
void showLoadingMessage(const QString& text, QWidget* view);
void clearAllMessages(QWidget* view);

/// A toast of 1 s at the bottom of the view, unless the text is empty. Main thread.
void showTip(const QString& text, QWidget* view, bool isQueue = false);

/// The page that `view` is or lies in. Main thread.
ui::Page* findViewController(QWidget* view);
/// The window's root page, or the one presented over it. Main thread.
ui::Page* getCurrentViewController();

/// "1023B", "1.5KB", "1.00MB", "1.000GB".
QString bytesToAvaiUnit(qint64 bytes);

/// The pairs behind the first "?", not decoded.
QMap<QString, QString> getURLParams(const QString& url);

/// Base64 of the text with the repeated key added to it. Absent for data that is absent or not UTF-8, and
/// for an empty key.
QString dateEncode(const QByteArray& data, const QString& key);

using kx::addQueryParams;
using kx::CRC32;
using kx::getAskID;
using kx::isEmptyString;
using kx::MD5Hash;
using kx::urlEscapeString;

}  // namespace kx::CommonFunc

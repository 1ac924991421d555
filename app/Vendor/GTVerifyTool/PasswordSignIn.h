// What the sign-in page and the image-code page both do with the answer to a sign-in. Main thread.
#pragma once

#include "app/Network/Api/Client/Callbacks.h"

class QWidget;

namespace kx::PasswordSignIn {

constexpr auto waitingText = "正在登录...";
constexpr auto noUserText = "服务器返回登录信息错误";

/// Signs the reply's user in and saves the record. Without a user in the reply, it hides the view's HUDs,
/// says so and returns false.
bool accept(const ApiReply& reply, const QString& password, QWidget* view);
/// Hides the view's HUDs, and shows the server's message once they have faded.
void showRefusal(const ApiReply& reply, QWidget* view);

}  // namespace kx::PasswordSignIn

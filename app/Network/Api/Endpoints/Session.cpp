/*
 * Reads token, uid and room id through the weak pointer on each call and keeps no copies, so a
 * replaced or released user shows at the next read.
 */
#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {
namespace {

// `present` holds the user alive while the text is copied out. With no user the result is a null
// QString, which requests leave out.
QString fieldOf(const std::weak_ptr<KXUser>& user, QString KXUser::*field) {
    const auto present = user.lock();
    return present ? *present.*field : QString();
}

}  // namespace

QString Session::token() const {
    return fieldOf(user, &KXUser::token);
}

QString Session::uid() const {
    return fieldOf(user, &KXUser::uid);
}

QString Session::roomId() const {
    return fieldOf(user, &KXUser::roomId);
}

Session& shareInstance() {
    // Created on first use and never destroyed, so references to it stay valid even while other
    // statics are being torn down.
    static auto* session = new Session;
    return *session;
}

}  // namespace kx::KXAPITool

/*
 * Gives an address to the replacement opener if one is set, otherwise to the permissions page if
 * it is a settings address and a window exists, and otherwise to the desktop.
 */
#include "ui/pages/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui/pages/PermissionsPage.h"
#include "ui/pages/Window.h"

namespace ui {
namespace {

std::function<bool(const QString&)>& replacement() {
    // Never deleted, so it outlives the destruction of other statics.
    static auto* opener = new std::function<bool(const QString&)>;
    return *opener;
}

}  // namespace

bool openUrl(const QString& url) {
    if (replacement()) {
        return replacement()(url);
    }
    if (Window::current() && (url == appSettingsUrl || url.startsWith("prefs:"))) {
        Window::current()->present(new PermissionsPage);
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url));
}

void setUrlOpener(std::function<bool(const QString&)> opener) {
    replacement() = std::move(opener);
}

}  // namespace ui

#include "app/Classes/Other/Update/UpdateTool.h"

#include <QUrl>

#include "app/Classes/Other/Update/UpdateModel.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Network/Api/Client/KXNetworkManager.h"
#include "ui/overlays/Alert.h"
#include "ui/pages/UrlOpener.h"

namespace kx::UpdateTool {
namespace {

constexpr qsizetype maxSchemeLength = 16;

/// The reply comes over plain HTTP, so its address may be anyone's: only a web page is opened from it,
/// never a file or whatever other handler the desktop has registered.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == "https" || url.scheme() == "http");
}

}  // namespace

void checkFirUpdate() {
    const QString url = textSetting("api.update.baseUrl") + "/apps/latest/" + textSetting("api.update.appId");
    KXNetworkManager::defaultManager().getOther(
        url, false, {{"api_token", textSetting("api.update.apiToken")}},
        {.success = [](const PlainReply& reply) { showUpdateAlert(reply.json); }});
}

void showUpdateAlert(const QJsonValue& reply) {
    const auto release = fromJson<UpdateModel>(reply);
    if (!release || integerValue(release->build) <= integerValue(DeviceTool::appBuild())) {
        return;
    }
    if (!isWebAddress(release->update_url)) {
        logWarning("No update alert: the download address is not a web address (scheme \"" +
                   QUrl(release->update_url).scheme().left(maxSchemeLength) + "\")");
        return;
    }

    const QString forcedMarker = "强制更新";
    QString detail = release->changelog;
    std::vector<ui::Choice> choices;
    if (detail.startsWith(forcedMarker)) {
        detail.remove(0, forcedMarker.size());
    } else {
        choices.push_back({"下次再说"});
    }
    const auto updateIndex = static_cast<int>(choices.size());
    choices.push_back({"更新", ui::Choice::Role::highlighted});

    const QString title = QString("发现新版本(%1)\n%2").arg(release->versionShort, release->build);
    ui::Alert::open(title, detail, choices, [updateIndex, url = release->update_url](int index) {
        if (index == updateIndex) {
            ui::openUrl(url);
        }
    });
}

}  // namespace kx::UpdateTool

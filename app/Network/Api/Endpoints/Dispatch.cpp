#include "app/Network/Api/Endpoints/Dispatch.h"

#include "app/Common/Tool/DeviceTool.h"
#include "app/Network/Api/Endpoints/Session.h"
#include "app/Network/Api/Models/KXRoomInfo.h"

namespace kx::KXAPITool {
namespace {

constexpr std::chrono::seconds adhocTimeout{10};

void askDispatcher(const QString& urlBeforeStream, const QString& stream, PlainCallbacks callbacks) {
    const QString url = urlBeforeStream + "app=kxlive&stream=" + urlComponent(stream);
    KXNetworkManager::defaultManager().getOther(url, true, {}, std::move(callbacks));
}

}  // namespace

void loadDiLianSuggestedIP(const QString& stream, PlainCallbacks callbacks) {
    askDispatcher(textSetting("push.dl.dispatchUrl") + "/dnionpush?", stream, std::move(callbacks));
}

void loadYFDispatchIP(const QString& stream, PlainCallbacks callbacks) {
    askDispatcher(
        textSetting("push.yf.dispatchUrl") + "/d/10086?host=" + textSetting("push.yf.ingestHost") + '&',
        stream, std::move(callbacks));
}

std::optional<QJsonArray> getIPPortWithServers(const QString& servers) {
    KXRoomFlashvars flashvars;
    flashvars.Servers = servers;
    return flashvars.getIPPort();
}

void checkUpdate(ApiCallbacks callbacks) {
    send(post("touch/apps.version"),
         {{"IMEI", DeviceTool::deviceID()},
          {"m", DeviceTool::deviceModel()},
          {"type", shareInstance().deviceType},
          {"v", DeviceTool::systemVersion()},
          {"version", DeviceTool::appVersion()}},
         std::move(callbacks));
}

void loadAppAD(ApiCallbacks callbacks) {
    const bool isPhone = shareInstance().deviceType == Session::phoneDeviceType;
    send(get(isPhone ? "public/app/loadingad/1" : "public/app/loadingad/3"), {}, std::move(callbacks));
}

void checkAdhocUpdate(PlainCallbacks callbacks) {
    static auto* client = new HttpClient({.timeout = adhocTimeout, .acceptedTypes = HttpClient::jsonTypes()});
    const HttpRequest request{
        .verb = Verb::post,
        .url = textSetting("api.adhocUpdate.baseUrl") + "/apiv1/app/getAppKeyByShortcut",
        .parameters = {{"shortcut", "kxlive"}, {"_api_key", textSetting("api.adhocUpdate.apiKey")}},
        .format = ReplyFormat::json};
    client->send(request, [callbacks = std::move(callbacks)](const HttpClient::Result& result) {
        if (const auto* response = std::get_if<HttpResponse>(&result)) {
            callbacks.succeed({response->task, decodeUtf8(response->body), response->json});
        } else {
            callbacks.fail(std::get<RequestFailure>(result));
        }
    });
}

}  // namespace kx::KXAPITool

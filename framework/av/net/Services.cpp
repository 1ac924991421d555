#include "framework/av/net/Services.h"

namespace KELU::AV {

Services::Services()
    : httpCenter({.taskName = "hc", .nextSeq = KeluGetNextSeq, .controlsFrequency = true}),
      dataCollector(CollectorOptions()),
      userIDChanges_(setting.UserIDDidChange.connect(std::bind_front(&Services::ReportDeviceInfo, this))) {}

// Jobs on all three tasks reach into every member, so the tasks end before any member does.
Services::~Services() {
    mainTask.Stop();
    dnsTask.Stop();
    httpCenter.Stop();
}

DataCollector::Options Services::CollectorOptions() {
    return {
        .httpCenter = &httpCenter,
        .task = &mainTask,
        .userID = [this] { return setting.GetUserID(); },
        .sender = [this] { return setting.GetSender(); },
        .post =
            [this](std::uint32_t seq, CKeluHttpClient& client, const JsonObject& report) {
                return HttpUploadBackupUrl(seq, client, setting.GetUrls(ServerCmdType::report),
                                           DataCollector::reportPath, BuildReqFromJson(report));
            },
        .netType = [this] { return setting.GetNetType(); },
        .startLogLevel = LogLevel::notice,
        .logsDroppedLookups = true,
        .repeatsVersion = true,
    };
}

void Services::StartTasks() {
    mainTask.Start();
    GetLogTask()->Start();
    dnsTask.Start();
}

bool Services::Init(std::uint32_t appID, const stream& appSign) {
    localPattern.Init();
    const bool isAccepted = setting.Init(appID, appSign);
    httpCenter.Init(&queueRunner, &mainTask);
    httpCenter.SetCallback(this);
    dns.Init();
    logUploader.Init();
    return isAccepted;
}

void Services::Uninit() {
    setting.Uninit();
    dataCollector.Uninit();
    logUploader.Uninit();
    pinger.Uninit();
    dns.Uninit();
    httpCenter.SetCallback(nullptr);
    httpCenter.UnInit();
    localPattern.UnInit();
}

std::uint32_t Services::StartRequest(ServerCmdType type, const std::string& path, const JsonObject& members,
                                     CKeluHttpCenter::Done done, const CKeluHttpCenter::WillStart& willStart,
                                     const std::optional<std::string>& sessionSecret) {
    const auto prepare = [this, path, members, sessionSecret, sender = setting.GetSender(),
                          urls = setting.GetUrls(type)](std::uint32_t seq, CKeluHttpClient& client) {
        JsonObject request;
        KeluAddCommonFiled(request, sender, sessionSecret, seq);
        return HttpUploadBackupUrl(seq, client, urls, path, BuildReqFromJson(request.Append(members)));
    };
    return httpCenter.StartRequest(prepare, std::move(done), willStart);
}

bool Services::HttpUploadBackupUrl(std::uint32_t seq, CKeluHttpClient& client, const ServiceUrls& urls,
                                   std::string_view path, std::string_view body) {
    return client.Post(ChooseUrl(seq, client, urls, path), body);
}

std::string Services::ChooseUrl(std::uint32_t seq, CKeluHttpClient& client, const ServiceUrls& urls,
                                std::string_view path) {
    std::vector<std::string> candidates;
    for (const auto& base : {urls.base, urls.backup}) {
        if (!base.empty()) {
            candidates.push_back(format("%s%s", base, path));
        }
    }
    return ChooseUrl(seq, client, candidates);
}

std::string Services::ChooseUrl(std::uint32_t seq, CKeluHttpClient& client,
                                const std::vector<std::string>& urls) {
    std::string chosen;
    bool fromCache = false;
    for (const auto& url : urls) {
        const UrlHost host = GetUrlHost(url).value_or(UrlHost{});
        if (const auto addresses = dns.DNSResolve(host.name, &fromCache); !addresses.empty()) {
            client.SetHostAddresses(host, addresses);
            chosen = url;
            break;
        }
        KELU_WARNING("ConnComm", "[ChooseUrl] cannot resolve the host of %s", url);
    }
    client.SetUserAgent(GetUserAgent(setting.GetAppID(), KeluGetNextSeq()));
    dataCollector.AddTaskMsg(seq, {{"b_dns_from_cache", KeluDescription(fromCache)}});
    return chosen;
}

bool Services::OnHttpRequestError(std::uint32_t seq, std::uint32_t error, int tries) {
    dataCollector.SetRequestErrorEvent(seq, error, tries);
    return dns.CheckNewConfig(seq, error, tries);
}

void Services::ReportDeviceInfo(const std::string& userID) {
    const auto task = KeluGetNextSeq();
    dataCollector.SetTaskStarted(task, "DeviceInfo",
                                 {{"DeviceInfo", setting.GetHostOSInfoEx()},
                                  {"SDKVer", GetSDKCodeVer()},
                                  {"VEVer", setting.GetEngineVersion()},
                                  {"net_type", static_cast<int>(setting.GetNetType())},
                                  {"biz_type", g_nBizType.load()}});
    dataCollector.SetTaskFinished(task, 0);
    dataCollector.Upload(userID);
}

CKeluJson GetReplyData(const HttpResult& result) {
    const ServiceReply reply(result);
    return reply.error == 0 && reply.json["data"].IsObject() ? reply.json["data"] : CKeluJson();
}

Services& GetDefaultServices() {
    static auto* const services = new Services;
    return *services;
}

}  // namespace KELU::AV

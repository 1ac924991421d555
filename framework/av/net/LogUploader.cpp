#include "framework/av/net/LogUploader.h"

#include <minizip/zip.h>

#include "framework/av/net/Services.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace KELU::AV {
namespace {

constexpr char tag[] = "LogUploader";
constexpr char archiveName[] = "keluavlog.zip";

bool addToArchive(zipFile archive, const std::filesystem::path& name, const std::string& content) {
    const zip_fileinfo info{.tmz_date = {.tm_mday = 1, .tm_year = 1980}};
    return zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK &&
           zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
           zipCloseFileInZip(archive) == ZIP_OK;
}

/// The archive's bytes; empty when there is no log or it cannot be packed.
std::string zipLogs(const LogPaths& logs) {
    flush_log();
    const auto path = platform::folders::temporary() / archiveName;
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        return {};
    }
    bool isComplete = true;
    for (const auto& log : logs) {
        if (const auto content = platform::readFile(log)) {
            isComplete = isComplete && addToArchive(archive, log.filename(), *content);
        }
    }
    isComplete = zipClose(archive, nullptr) == ZIP_OK && isComplete;
    auto bytes = isComplete ? platform::readFile(path).value_or("") : "";
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

}  // namespace

void LogUploader::Uninit() {
    scope_.Revoke();
    isInited_ = isChecking_ = isUploading_ = false;
}

bool LogUploader::UploadLogFile(bool force) {
    if (!isInited_ || isUploading_ || (isChecking_ && !force)) {
        return false;
    }
    if (force) {
        Upload();
    } else {
        CheckWhiteList();
    }
    return true;
}

void LogUploader::CheckWhiteList() {
    isChecking_ = true;
    const auto onAnswer = [this](const HttpResult& result) {
        isChecking_ = false;
        if (GetReplyData(result)["upload"].AsBool()) {
            UploadLogFile(true);
        }
    };
    services_.StartRequest(ServerCmdType::report, "/log/white-list",
                           {{"id_name", services_.setting.GetUserID()}}, scope_.Bind(onAnswer));
}

void LogUploader::Upload() {
    const auto logs = GetLogPaths();
    if (!logs) {
        KELU_WARNING(tag, "[LogUploader::Upload] no log folder has been set");
        return;
    }
    // The log's task outlives the services, so the way back holds the loop and not the task.
    const auto pack = [logs, loop = services_.mainTask.GetLoop(),
                       send = scope_.Bind(std::bind_front(&LogUploader::Send, this))] {
        loop->Post([send = send, archive = zipLogs(*logs)]() mutable { send(archive); });
    };
    isUploading_ = GetLogTask()->PushTask(pack) != 0;
}

void LogUploader::Send(const std::string& archive) {
    const auto prepare = [this, archive, sender = services_.setting.GetSender(),
                          user = services_.setting.GetUserID()](std::uint32_t seq, CKeluHttpClient& client) {
        JsonObject request;
        KeluAddCommonFiled(request, sender, std::nullopt, seq);
        const auto envelope = BuildReqFromJson(request.Add("id_name", user), EnvelopeForm::hex);
        const auto url =
            services_.ChooseUrl(seq, client, services_.setting.GetUrls(ServerCmdType::report), "/log/upload");
        return !archive.empty() && client.PostForm(url, {{"s", envelope}, {"file", archive, archiveName}});
    };
    services_.httpCenter.StartRequest(prepare, scope_.Bind([this](const HttpResult& result) {
        isUploading_ = false;
        KELU_NOTICE(tag, "[LogUploader::Send] error: %u, reply: %s", result.error, result.body);
    }));
}

}  // namespace KELU::AV

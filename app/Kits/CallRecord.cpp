/*
 * Appends each call of a local kit to that kit's file as one line of JSON. The constructor creates
 * the folder, which write() relies on; write() opens and closes the file each time, and a failure
 * there loses the line without telling the caller.
 */
#include "app/Kits/CallRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace kx {

CallRecord::CallRecord(const std::string& kit)
    : file_(platform::folders::caches() / "kits" / (kit + ".jsonl")) {
    platform::createPrivateFolder(file_.parent_path());
}

void CallRecord::write(const char* call, QJsonObject arguments) const {
    // Replaces an argument that is itself named "call" or "time".
    arguments["call"] = call;
    arguments["time"] = date::now().toUTC().toString(Qt::ISODateWithMs);
    // Owner-only, as every file of the app.
    constexpr mode_t ownerOnly = 0600;
    // The mode counts only when the file is created.
    const int file = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, ownerOnly);
    if (file >= 0) {
        const QByteArray line = compactJson(arguments) + '\n';
        [[maybe_unused]] const ssize_t written = ::write(file, line.constData(), line.size());
        close(file);
    }
}

QString CallRecord::fingerprint(const QString& key) {
    constexpr int digits = 8;
    return MD5Hash(key).left(digits);
}

}  // namespace kx

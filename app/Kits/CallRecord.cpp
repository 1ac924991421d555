#include "app/Kits/CallRecord.h"

#include <fstream>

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
    arguments["call"] = call;
    arguments["time"] = date::now().toUTC().toString(Qt::ISODateWithMs);
    std::ofstream(file_, std::ios::app) << compactJson(arguments).constData() << '\n';
}

QString CallRecord::fingerprint(const QString& key) {
    constexpr int digits = 8;
    return MD5Hash(key).left(digits);
}

}  // namespace kx

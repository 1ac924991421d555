#include "framework/av/net/LocalPattern.h"

#include "framework/xplatform/common/Crypto.h"
#include "framework/xplatform/common/Log.h"
#include "platform/core/Encoding.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"

namespace KELU::AV {
namespace {

using kelu::CKeluCrypto;

constexpr char tag[] = "LocalPattern";
constexpr char keySetting[] = "framework.storeKey";
constexpr std::size_t blockBytes = CKeluCrypto::blockBytes;
/// Ends the content, so that the cipher's padding can be told from it.
constexpr char endMark = '\n';

}  // namespace

void CKeluLocalPattern::Init() {
    key_ = platform::settings().text(keySetting);
    if (key_.size() != blockBytes) {
        KELU_ERROR(tag, "the setting %s must be %u characters long", keySetting, blockBytes);
        return;
    }
    folder_ = platform::folders::caches() / "KeluStore";
}

bool CKeluLocalPattern::Save(const std::string& name, const std::string& content) const {
    const auto iv = platform::randomBytes(blockBytes);
    return !folder_.empty() && platform::createPrivateFolder(folder_) &&
           platform::writeFile(
               folder_ / name,
               iv + CKeluCrypto::AESEnc(platform::md5(content) + content + endMark, key_, iv));
}

std::optional<std::string> CKeluLocalPattern::Load(const std::string& name) const {
    const auto file = folder_.empty() ? std::nullopt : platform::readFile(folder_ / name);
    if (!file) {
        return std::nullopt;
    }
    if (file->size() > blockBytes) {
        const auto plain = CKeluCrypto::AESDec(file->substr(blockBytes), key_, file->substr(0, blockBytes));
        if (const auto end = plain.rfind(endMark); end != plain.npos && end >= blockBytes) {
            if (auto content = plain.substr(blockBytes, end - blockBytes);
                plain.starts_with(platform::md5(content))) {
                return content;
            }
        }
    }
    KELU_WARNING(tag, "[CKeluLocalPattern::Load] %s is damaged", name);
    return std::nullopt;
}

}  // namespace KELU::AV

#include "framework/xplatform/net/Envelope.h"

#include "framework/xplatform/common/Crypto.h"
#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/common/Text.h"
#include "framework/xplatform/common/Time.h"
#include "platform/core/Encoding.h"
#include "platform/storage/Settings.h"

namespace kelu {
namespace {

constexpr char tag[] = "ConnComm";
constexpr char keySetting[] = "framework.envelopeKey";
constexpr std::size_t signingBytes = 16;
constexpr std::size_t minSignBytes = 32;

}  // namespace

std::optional<AppCredentials> AppCredentials::FromSign(std::uint32_t appID, const stream& sign) {
    if (sign.size() < minSignBytes) {
        return std::nullopt;
    }
    return AppCredentials{appID, sign, KeluBinToHexString(sign.substr(signingBytes))};
}

std::string CalcHttpRequestSignature(std::int64_t time, std::uint32_t appID, std::string_view appSign) {
    if (appSign.empty()) {
        return {};
    }
    const auto text = format("%u%llu%s", appID, time, KeluBinToHexString(appSign.substr(0, signingBytes)));
    return KeluBinToHexString(platform::md5(text));
}

void KeluAddCommonFiled(JsonObject& document, const RequestSender& sender,
                        std::optional<std::string_view> sessionSecret, std::uint32_t seq) {
    const auto now = GetWallSeconds();
    document.AddIfSet("signature", CalcHttpRequestSignature(now, sender.app.appID, sender.app.sign))
        .Add("timestamp", now)
        .Add("appid", sender.app.appID);
    if (sessionSecret) {
        document.Add("session_secret", *sessionSecret);
    }
    document.AddIfSet("AppSecret", sender.app.secret).Add("seq", seq).Add("version", sender.version);
    if (sender.bizType) {
        document.Add("biz_type", *sender.bizType);
    }
}

std::string GetUserAgent(std::uint32_t appID, std::uint32_t seq) {
    return format("Mozilla/4.0 (compatible; KELU %s 2.0; %u; %u)", GetHostOSType(), appID, seq);
}

std::string BuildReqFromJson(const JsonObject& document, EnvelopeForm form, std::string_view logLabel) {
    const auto key = platform::settings().text(keySetting);
    if (key.size() != CKeluCrypto::blockBytes) {
        KELU_ERROR(tag, "the setting %s must be %u characters long", keySetting, CKeluCrypto::blockBytes);
        return {};
    }
    const auto text = document.Text();
    KELU_DEBUG(tag, "%s: %s", logLabel, text);
    const auto hex = KeluBinToHexString(CKeluCrypto::AESEnc(text, key, key));
    if (form == EnvelopeForm::json) {
        return JsonObject{{"s", hex}}.Text();
    }
    return form == EnvelopeForm::form ? format("s=%s", hex) : hex;
}

}  // namespace kelu

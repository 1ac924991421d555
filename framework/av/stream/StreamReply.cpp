#include "framework/av/stream/StreamReply.h"

#include <algorithm>

namespace KELU::AV {
namespace {

struct ServiceCode {
    std::uint32_t code;
    const char* text;
};

constexpr ServiceCode serviceCodes[] = {
    {1, "Failure"},
    {2, "Input Arguments Error"},
    {3, "AppID/AppSign Error"},
    {101, "App don't Exist"},
    {102, "AppID Input Error"},
    {110, "Room Save Failed"},
    {111, "Room don't Exist"},
    {120, "Live Save Failed"},
    {121, "Live don't Exist"},
    {122, "StreamID Already Exist"},
    {123, "Live State Error"},
    {130, "Play Save Failed"},
    {131, "Online Numbers Save Failed"},
    {132, "Play Record don't Exist"},
    {140, "Stream Saved Failed"},
    {141, "Stream don't Exist"},
    {150, "MixStream Input StreamID don't Exist"},
    {151, "MixStream Failed"},
    {152, "Stop MixStream Failed"},
    {153, "MixStream Input Arguments Error"},
    {154, "MixStream Ouput Arguments Error"},
    {155, "MixStream Input Resolution Error"},
    {156, "MixStream Ouput Resolution Error"},
    {157, "MixStream is not Configured"},
    {401, "Speed Test Save Failed"},
    {402, "Speed Test Log Save Failed"},
    {40001, "Create Access Token Failed"},
    {40002, "Access Token Invalid"},
    {40003, "AppID is Empty"},
    {40004, "AppID Error"},
    {40005, "AppSecret Error"},
    {41001, "Live Save Failed"},
    {41002, "Live Channel don't Exist"},
    {41003, "Live don't Exist"},
    {41004, "Stream Already Exist"},
};

}  // namespace

StreamReply::StreamReply(const kelu::HttpResult& result) : code(result.error) {
    if (result.error != 0 || result.body.empty()) {
        return;
    }
    const kelu::CKeluJson body(result.body);
    json = body.IsObject() ? body : kelu::CKeluJson();
    code = json.IsValid() ? json["code"].AsUInt() : noResponseError;
    message = json.IsValid() ? json["message"].AsString() : "no rsp";
}

const char* StreamReply::codeText() const {
    const auto known = std::ranges::find(serviceCodes, code, &ServiceCode::code);
    return known == std::end(serviceCodes) ? "Unknown Error" : known->text;
}

}  // namespace KELU::AV

// A body that the service sends the framework, read as every reply that the AV and the room layer take in:
// the envelope, the init data and routes, a publish grant's streams and their addresses, a room's streams
// and messages.

#include <cstdint>

#include "framework/av/net/ServerConfig.h"
#include "framework/av/net/Services.h"
#include "framework/av/stream/KeluLiveStream.h"
#include "framework/av/stream/StreamReply.h"
#include "framework/av/stream/StreamUrls.h"
#include "framework/room/RoomRecords.h"
#include "framework/ve/engine/transport/MediaUrl.h"

namespace {

using namespace KELU::AV;

// The results are dropped: a run fails only by a crash, an escaping exception or a sanitizer
// report.
void readAddress(const std::string& url) {
    AVE::MediaUrl::parse(url);
    CrackAppNameFromUrl(url);
}

// A template that FormatUrl turns down ends here; otherwise the filled-in address goes on to the
// address parsers.
void readTemplate(const std::string& urlTemplate, bool isTest) {
    if (const auto url = FormatUrl(urlTemplate, "s1", 1, isTest)) {
        readAddress(*url);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kelu::HttpResult result{.body = std::string(reinterpret_cast<const char*>(data), size)};
    // Taken from the size, so that no input byte is spent on the flag: 10 bytes give true, 11 give
    // false.
    const bool isTest = size % 2 == 0;

    // No step checks that the one before it succeeded, so the readers below must also cope with a
    // payload that is absent or of the wrong shape.
    const StreamReply reply(result);
    reply.codeText();
    const kelu::CKeluJson payload = GetReplyData(result);
    const InitData init = InitData::FromJson(payload);
    readTemplate(init.publishUrlTemplate, isTest);
    for (const auto* templates : {&init.rtmpUrlTemplates, &init.flvUrlTemplates, &init.hlsUrlTemplates}) {
        for (const std::string& urlTemplate : *templates) {
            readTemplate(urlTemplate, isTest);
        }
    }
    for (const std::string& url : GenerateDispatchQueryUrl(init.dispatchUrlTemplate, init.dispatchHost,
                                                           {"u1", "live", "s1", "push"})) {
        readAddress(url);
    }
    // The payload already read as init data is read again as a list of routes, so one input serves
    // both readers.
    Route::ListFromJson(payload);

    for (const KeluLiveStream& stream : Json2LiveStreams(reply.data()["play"])) {
        CreateStreamInfo(stream, "mix");
        ConstructKeluID(1, stream.streamAlias, stream.idName);
        for (const auto* urls : {&stream.rtmpUrls, &stream.hdlUrls, &stream.lmPullUrls}) {
            for (const std::string& url : *urls) {
                // The address is parsed after the parameter is added, so what AddParamsToUrl makes
                // of a malformed address is tested too.
                readAddress(AddParamsToUrl(url, "a=1"));
            }
        }
    }

    // The room layer parses the same body through its own envelope type, independently of the
    // reply above.
    const kelu::ServiceReply room(result);
    const kelu::CKeluJson roomData = room.json["data"];
    KELU::ROOM::ReadUser(roomData);
    KELU::ROOM::ConvertStreamInfoToArray(KELU::ROOM::ReadStreamList(roomData).streams);
    KELU::ROOM::ConvertMessageInfoToArray(KELU::ROOM::ReadMessagePage(roomData).messages);
    return 0;
}

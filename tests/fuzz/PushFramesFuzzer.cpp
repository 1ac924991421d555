#include <cstdint>

#include <av_push.pb.h>

#include "framework/room/KeluRoomShow.h"

namespace {

using namespace KELU::ROOM;

struct Owner final : IKeluRoomShowCallback {
    bool OnLoginRoomShowResult(const PushTicket&, const std::string&) override { return true; }
    void OnLeaveRoomShow() override {}
};

}  // namespace

// Frames, through the message decoders, into a session that is logged in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without an app there is no host, so no request leaves; their failures go to a task that never runs.
    kelu::CKELUTaskIO idleTask("lr");
    const kelu::CKeluQueueRunner runner;
    Setting setting;
    kelu::CKeluHttpCenter httpCenter({"rhc", KeluGetNextSeq});
    httpCenter.Init(&runner, &idleTask);
    kelu::DataCollector collector({.task = &idleTask, .userID = [] { return ""; }});

    setting.SetUser({"a1", "Anchor"});
    Owner owner;
    KeluRoomShow session({setting, httpCenter, collector}, owner);
    session.SetRoomConfig(true, size % 2 == 0);
    session.LoginRoom(KeluRoomRole::anchor, "r1", "");
    session.OnPushLogin(true);

    PushFrameReader reader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto piece : {bytes.substr(0, size / 2), bytes.substr(size / 2)}) {
        reader.Append(piece);
        while (const auto frame = reader.Next()) {
            AV::Push::CmdPushReq push;
            if (AV::Push::Head().ParseFromString(frame->head) && push.ParseFromString(frame->body)) {
                HandlePushMessage(push.push_subcmd(), push.push_message(), "a1",
                                  [&](auto, const auto&) { return &session; });
            }
        }
    }
    return 0;
}

// The chat server's link-mic as a host's client meets it: a chat connection of the test's own, which frames,
// signs and reads the commands itself.

#include <thread>

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "platform/core/UniqueHandle.h"
#include "standins/base/ChildProcess.h"
#include "standins/world/World.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace standins {
namespace {

using nlohmann::json;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using State = LinkMicViewer::State;

constexpr std::int64_t guestUid = 3003;
constexpr std::int64_t viewerUid = 2002;

// Lowest byte first: 0xCCBB in two bytes becomes BB CC, and 10000 becomes 10 27.
std::string littleEndian(std::uint32_t value, int width) {
    std::string bytes;
    for (int byte = 0; byte < width; ++byte, value >>= 8) {
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes;
}

// Starts at the highest byte, the last one, and shifts it up as the lower ones follow. The cast to
// unsigned keeps a byte from 0x80 up from filling the higher bits with ones. The caller must make
// sure that offset + width lies within the bytes.
std::uint32_t readLittleEndian(const std::string& bytes, std::size_t offset, int width) {
    std::uint32_t value = 0;
    for (int byte = width - 1; byte >= 0; --byte) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + byte]);
    }
    return value;
}

std::string base64(const std::string& bytes) {
    // Four characters for each three bytes begun, and one more for the zero that EVP_EncodeBlock
    // writes at the end. The 32 digits of an MD5 need 4 * 11 + 1 = 45, of which 44 are returned.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return text.substr(0, size);
}

// Gives 32 lower-case digits, the high half of each byte first, as the login's signature is made
// from this text and not from the 16 raw bytes.
std::string md5Hex(const std::string& text) {
    unsigned char digest[16];
    EVP_Digest(text.data(), text.size(), digest, nullptr, EVP_md5(), nullptr);
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 0xF];
    }
    return hex;
}

std::string postForm(const std::string& url, const std::string& form, const std::filesystem::path& caFile) {
    const platform::UniqueHandle<CURL, curl_easy_cleanup> curl(curl_easy_init());
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(
        curl.get(), CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t, size_t size, std::string* text) {
            text->append(bytes, size);
            return size;
        });
    // A failed transfer is reported but does not end the test here; the caller gets whatever body
    // arrived. The HTTP status is not looked at.
    EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK) << url;
    return body;
}

/// A member of the demo host's chat room, logged in with a ticket of the platform's.
class ChatClient {
public:
    // Logs in the way an app does: a platform session gives the token, the token a ticket, and the
    // ticket's fields sign the chat login. It returns after waiting for the login's answer, so
    // that a test can send commands at once.
    ChatClient(World& world, std::int64_t uid) {
        const std::string token = world.api.withState([uid](PlatformState& state) {
            // An account that exists already, such as the demo host's, is left as it is.
            if (!state.accounts.contains(uid)) {
                state.accounts[uid] = {.uid = uid, .account = "guest", .nickname = "G"};
            }
            return state.openSession(uid);
        });
        const json ticket = json::parse(postForm(world.api.server().url() + "/public/room.viewer",
                                                 "sid=" + token + "&uid=" + std::to_string(demo::uid),
                                                 world.authority.caFile))
                                .at("data");
        const std::string salt = world.chat.settingsOverlay()["chat"]["loginSalt"];
        const std::int64_t gid = ticket.at("gid");
        const std::int64_t timestamp = ticket.at("timestamp");
        connection_ = TcpConnection::connect(world.chat.port());
        // Started after the connection is set, which the thread reads from, and before the login
        // is sent, whose answer it has to collect.
        reader_ = std::jthread([this] { read(); });
        send({{"cmdid", "loginreq"},
              {"roomid", demo::roomId},
              {"chatroomid", world.chat.listEntry()["chatroom_id"]},
              {"uid", uid},
              {"gid", gid},
              {"sid", ticket.at("sid")},
              {"timestamp", timestamp},
              {"ver", 12},
              {"ssid", base64(md5Hex(std::to_string(uid) + std::to_string(gid) + salt +
                                     std::to_string(timestamp)))}});
        EXPECT_EQ(await("loginresp").value("result", -1), 0);
    }

    ~ChatClient() { leave(); }

    void send(const json& command) {
        const std::string text = command.dump();
        // The header is 12 bytes: a fixed pair, the inflated size, the payload's size and a second
        // fixed pair. An inflated size of 0 means that the payload is not compressed. The length
        // leaves the header out, so a payload of two bytes starts with BB CC 00 00 00 00 02 00 00
        // 00 10 27.
        connection_->write(littleEndian(0xCCBB, 2) + littleEndian(0, 4) +
                           littleEndian(static_cast<std::uint32_t>(text.size()), 4) + littleEndian(10000, 2) +
                           text);
    }

    /// The `count`th command with that "cmdid" from the server; an empty object if it does not come.
    json await(const std::string& cmdid, std::size_t count = 1) {
        json found = json::object();
        EXPECT_TRUE(test::waitUntil([&] {
            const auto all = received(cmdid);
            found = all.size() >= count ? all[count - 1] : json::object();
            return all.size() >= count;
        })) << "no "
            << count << ". \"" << cmdid << '"';
        return found;
    }

    // Returns copies made under the lock, because the reader may add commands meanwhile. Without a
    // "cmdid" it returns them all.
    std::vector<json> received(const std::string& cmdid = {}) const {
        const std::lock_guard lock(mutex_);
        std::vector<json> matching;
        std::ranges::copy_if(commands_, std::back_inserter(matching),
                             [&](const json& command) { return cmdid.empty() || command["cmdid"] == cmdid; });
        return matching;
    }

    void leave() {
        // Closing comes first: it ends the read that the thread is blocked in, and without that
        // the join would wait on. A test may leave early and the destructor then leaves again,
        // which the check for a joinable thread allows.
        connection_->close();
        if (reader_.joinable()) {
            reader_.join();
        }
    }

private:
    void read() {
        // Runs on the reader's thread until the connection gives no further whole header or
        // payload.
        while (const auto header = connection_->readExactly(12)) {
            const std::uint32_t inflated = readLittleEndian(*header, 2, 4);
            const auto payload = connection_->readExactly(readLittleEndian(*header, 6, 4));
            if (!payload) {
                return;
            }
            std::string text = *payload;
            if (inflated != 0) {
                text.assign(inflated, '\0');
                uLongf size = inflated;
                // A payload that does not inflate fails the test and ends this thread alone; the
                // test's own thread then notices by a command that does not come.
                ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                                     reinterpret_cast<const Bytef*>(payload->data()), payload->size()),
                          Z_OK);
            }
            json value = json::parse(text);
            const std::lock_guard lock(mutex_);
            // The server may send one command or an array of them; a single one is wrapped so that
            // both are recorded alike, in the order of arrival.
            for (json& command : value.is_array() ? value : json::array({value})) {
                commands_.push_back(std::move(command));
            }
        }
    }

    std::shared_ptr<TcpConnection> connection_;
    // Guards the commands, which the reader's thread adds and the test's thread copies.
    mutable std::mutex mutex_;
    std::vector<json> commands_;
    std::jthread reader_;
};

json entry(std::int64_t uid, const std::string& nickname, int fansLevel, int status) {
    return {{"userid", uid}, {"nickname", nickname}, {"fl", fansLevel},
            {"vl", 0},       {"permission", 1},      {"status", status}};
}

// Tests compare the whole object, so a field too many or entries in another order fail as well.
json listOf(std::vector<json> entries) {
    return {{"cmdid", "lmlist"}, {"list", entries.empty() ? json::array() : json(entries)}};
}

class LinkMicTest : public testing::Test {
protected:
    // Outlives the host's client, which is declared after it and so disconnects first.
    World world{{.folder = test::scratchFolder()}};
    ChatClient host{world, demo::uid};
};

TEST_F(LinkMicTest, AnswersOnlyTheHostAndOnlyForApplicants) {
    ChatClient guest(world, guestUid);
    // A viewer may not run the room's link-mic; the like shows that the rest has been read.
    for (const json& command : {json{{"cmdid", "lmswitch"}, {"status", 1}}, json{{"cmdid", "lminfo"}},
                                json{{"cmdid", "lmlist"}}, json{{"cmdid", "like"}, {"hit", 1}}}) {
        guest.send(command);
    }
    guest.await("like");
    EXPECT_THAT(guest.received("lminfo"), IsEmpty());
    EXPECT_THAT(guest.received("lmlist"), IsEmpty());
    EXPECT_FALSE(world.linkMic.isOpen(demo::roomId));
    EXPECT_FALSE(world.linkMic.apply(demo::roomId, {.uid = guestUid, .nickname = "G"})) << "not open yet";

    host.send({{"cmdid", "lmswitch"}, {"status", 1}});
    EXPECT_EQ(host.await("lmstatus"), json({{"cmdid", "lmstatus"}, {"status", 1}}));
    host.send({{"cmdid", "lminfo"}});
    const json info = host.await("lminfo");
    EXPECT_EQ(info, json({{"cmdid", "lminfo"},
                          {"appid", "7"},
                          {"key", base64(FrameworkService::sampleAppSign())},
                          {"roomid", "77"},
                          {"channelid", "c77"},
                          {"streamid", "1001"}}));

    ASSERT_TRUE(world.linkMic.apply(demo::roomId, {.uid = guestUid, .nickname = "G", .fansLevel = 3}));
    EXPECT_FALSE(world.linkMic.apply(demo::roomId, {.uid = guestUid, .nickname = "G"})) << "applied already";
    EXPECT_THAT(host.await("lmreq").value("reason", ""), HasSubstr("G"));
    EXPECT_EQ(host.await("lmlist"), listOf({entry(guestUid, "G", 3, 0)}));

    // Nobody is answered who did not apply; the next list shows that nothing changed.
    host.send({{"cmdid", "lmresp"}, {"userid", 4004}, {"ack", 1}});
    // This request brings the second list, the application having brought the first.
    host.send({{"cmdid", "lmlist"}});
    EXPECT_EQ(host.await("lmlist", 2), listOf({entry(guestUid, "G", 3, 0)}));

    host.send({{"cmdid", "lmresp"}, {"userid", guestUid}, {"ack", 0}});
    EXPECT_EQ(guest.await("lmresp"), json({{"cmdid", "lmresp"}, {"userid", guestUid}, {"ack", 0}}));
    // A refusal takes the applicant off the list and sends the third one.
    EXPECT_EQ(host.await("lmlist", 3), listOf({}));

    // One co-host at a time, and the list shows them linked only once they are on the air.
    ASSERT_TRUE(world.linkMic.apply(demo::roomId, {.uid = guestUid, .nickname = "G", .fansLevel = 3}));
    ASSERT_TRUE(world.linkMic.apply(demo::roomId, {.uid = 5005, .nickname = "H"}));
    // The user's id is accepted as text here and as a number elsewhere.
    host.send({{"cmdid", "lmresp"}, {"userid", std::to_string(guestUid)}, {"ack", 1}});
    EXPECT_EQ(guest.await("lmresp", 2).value("ack", -1), 1);
    host.send({{"cmdid", "lmresp"}, {"userid", 5005}, {"ack", 1}});
    // The host's second acceptance had no effect while the guest held the place, so this viewer
    // cannot go live.
    EXPECT_FALSE(world.linkMic.coHostLive(demo::roomId, 5005, "5005"));
    ASSERT_TRUE(world.linkMic.coHostLive(demo::roomId, guestUid, "3003"));
    EXPECT_EQ(host.await("lmevent"), json({{"cmdid", "lmevent"},
                                           {"event", "startlive"},
                                           {"streamid", "3003"},
                                           {"userid", guestUid},
                                           {"name", "G"}}));
    // Lists four and five came with the two applications, and the sixth comes with the start.
    // Being accepted sends none: otherwise the sixth would still show the guest with status 0.
    EXPECT_EQ(host.await("lmlist", 6), listOf({entry(guestUid, "G", 3, 1), entry(5005, "H", 0, 0)}));

    host.send({{"cmdid", "lmevent"}, {"event", "startlive"}, {"uid", demo::uid}, {"streamid", "1001"}});
    // Polled, since the host's command gets no answer that could be awaited.
    ASSERT_TRUE(test::waitUntil([&] { return world.linkMic.isMixOnAir(demo::roomId); }));

    host.send({{"cmdid", "lmswitch"}, {"status", 0}});
    EXPECT_EQ(host.await("lmstatus", 2), json({{"cmdid", "lmstatus"}, {"status", 0}}));
    // Checked without waiting, so the server must have emptied the room before it sends the
    // status.
    EXPECT_THAT(world.linkMic.applicants(demo::roomId), IsEmpty());
    EXPECT_FALSE(world.linkMic.apply(demo::roomId, {.uid = guestUid, .nickname = "G"})) << "closed";
}

TEST_F(LinkMicTest, NoListReachesTheHostAfterANewerOne) {
    host.send({{"cmdid", "lmswitch"}, {"status", 1}});
    host.await("lmstatus");
    // The host asks while viewers apply: each application and each request sends a list.
    constexpr int threads = 4;
    constexpr int applicants = 150;
    std::vector<std::jthread> viewers;
    for (int thread = 0; thread < threads; ++thread) {
        viewers.emplace_back([&, thread] {
            // Each thread takes every fourth viewer from its own number on: thread 1 takes 1, 5, 9
            // and so on. Together they cover 0 to 149 once each, so no application is refused as a
            // repeat.
            for (int viewer = thread; viewer < applicants; viewer += threads) {
                EXPECT_TRUE(world.linkMic.apply(demo::roomId, {.uid = 10000 + viewer, .nickname = "V"}));
            }
        });
    }
    for (int request = 0; request < applicants; ++request) {
        host.send({{"cmdid", "lmlist"}});
    }
    // Destroying the threads joins them, so all have applied by the next line.
    viewers.clear();
    // 150 applications and 150 requests send 300 lists.
    host.await("lmlist", 2 * applicants);
    std::size_t longest = 0;
    for (const json& list : host.received("lmlist")) {
        // Nobody withdraws, so a list shorter than one before it must be older. Equal lengths are
        // fine, as a request changes nothing.
        ASSERT_GE(list["list"].size(), longest) << "an older list came later";
        longest = list["list"].size();
    }
    EXPECT_EQ(longest, std::size_t{applicants});
}

TEST_F(LinkMicTest, AcceptedViewerGoesOnTheAirUntilTheLiveLetsThemGo) {
    world.startLinkMicViewer();
    const LinkMicViewer& viewer = *world.linkMicViewer();
    // Opening the link-mic is what makes the viewer apply. The count is the number of the list
    // that the application sends, over all lives of this connection.
    const auto applied = [&](std::size_t count) {
        host.send({{"cmdid", "lmswitch"}, {"status", 1}});
        ASSERT_TRUE(test::waitUntil([&] { return viewer.state() == State::applied; }));
        EXPECT_EQ(host.await("lmlist", count), listOf({entry(viewerUid, "F", 10, 0)}));
    };
    // Takes the number of the start event and of the list that follows it, as both go on counting
    // from one live to the next.
    const auto onTheAir = [&](std::size_t count, std::size_t lists) {
        host.send({{"cmdid", "lmresp"}, {"userid", viewerUid}, {"ack", 1}});
        EXPECT_EQ(host.await("lmevent", count), json({{"cmdid", "lmevent"},
                                                      {"event", "startlive"},
                                                      {"streamid", "2002"},
                                                      {"userid", viewerUid},
                                                      {"name", "F"}}));
        EXPECT_EQ(host.await("lmlist", lists), listOf({entry(viewerUid, "F", 10, 1)}));
        // The viewer's own thread marks it so just after telling the host.
        EXPECT_TRUE(test::waitUntil([&] { return viewer.state() == State::publishing; }));
        EXPECT_TRUE(world.media.isLive("2002"));
        EXPECT_THAT(world.streams.listed("c77"), Contains("2002"));
        EXPECT_THAT(world.rooms.streamIds("c77"), Contains("2002"));
    };
    // The viewer's state and the end of its stream are waited for; by then the framework's room
    // and its stream list must have dropped it too.
    const auto gone = [&] {
        ASSERT_TRUE(test::waitUntil([&] { return viewer.state() == State::gone; }));
        ASSERT_TRUE(test::waitUntil([&] { return !world.media.isLive("2002"); }));
        EXPECT_THAT(world.streams.listed("c77"), Not(Contains("2002")));
        EXPECT_THAT(world.rooms.streamIds("c77"), IsEmpty());
        EXPECT_THAT(world.rooms.userIds("c77"), Not(Contains("2002")));
    };

    applied(1);
    onTheAir(1, 2);
    // Reads the stream itself, to show that real video and audio arrive and not just the records
    // of a publish. The output has one line for each stream, such as "h264,360,640".
    const auto probed =
        runProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                    "csv=p=0", world.media.url() + "/2002"});
    EXPECT_THAT(probed.output, HasSubstr("h264,360,640")) << probed.errors;
    EXPECT_THAT(probed.output, HasSubstr("aac")) << probed.errors;

    // An answer of 2 lets a linked viewer go, where 0 refuses an applicant and 1 accepts one.
    host.send({{"cmdid", "lmresp"}, {"userid", viewerUid}, {"ack", 2}});
    gone();
    EXPECT_EQ(host.await("lmlist", 3), listOf({}));

    // A second live: the host logs in to the framework's room and out again.
    host.send({{"cmdid", "lmswitch"}, {"status", 0}});
    // The fourth list is already the new application's, so closing the link-mic sent none.
    applied(4);
    world.rooms.join("c77", {.id = "1001", .name = "host", .role = RoomService::anchor});
    onTheAir(2, 5);
    // No answer of 2 is sent this time: the host's leaving the framework's room is enough to let
    // the viewer go.
    world.rooms.leave("c77", "1001");
    gone();
    EXPECT_EQ(host.await("lmlist", 6), listOf({}));
    EXPECT_EQ(viewer.publishesStarted(), 2);

    // A third: the host leaves the chat while the viewer waits.
    host.send({{"cmdid", "lmswitch"}, {"status", 0}});
    host.send({{"cmdid", "lmswitch"}, {"status", 1}});
    // The viewer was gone before, so this state can come only from a new application and not from
    // the last live.
    ASSERT_TRUE(test::waitUntil([&] { return viewer.state() == State::applied; }));
    host.leave();
    ASSERT_TRUE(test::waitUntil([&] { return !world.linkMic.isOpen(demo::roomId); }));
    // The viewer goes from waiting to gone without having been accepted.
    ASSERT_TRUE(test::waitUntil([&] { return viewer.state() == State::gone; }));
}

// Both sources are generated without end, so the program publishes until it is stopped. "-re"
// holds the picture to real time, and a key frame every 10 frames, at 10 a second, lets a reader
// join within about a second.
std::vector<std::string> testPublisher(const std::string& url) {
    return {"ffmpeg",      "-nostdin",  "-v",
            "error",       "-re",       "-f",
            "lavfi",       "-i",        "testsrc2=s=180x320:r=10",
            "-f",          "lavfi",     "-i",
            "sine",        "-c:v",      "libx264",
            "-preset",     "ultrafast", "-tune",
            "zerolatency", "-g",        "10",
            "-c:a",        "aac",       "-f",
            "flv",         url};
}

TEST(LinkMicMix, TakesOverThePushAddressOnceTheKitsPublishHasEnded) {
    World world({.folder = test::scratchFolder()});
    // The parameters after the video's id belong to the stream's name: the ingest is asked for the
    // whole text.
    const std::string name = std::string(demo::videoId) + "&emlogo=1&tool=1";
    const std::string pushUrl =
        world.ingest.url(std::string(PushDispatchers::dlIngestHost) + "/kxlive") + '/' + name;
    ChildProcess input({testPublisher(world.media.url() + "/1001")});
    // Optional, so that this publisher can be ended in mid-test while the mixer runs on.
    std::optional<ChildProcess> kit(ChildProcess::Options{testPublisher(pushUrl)});
    // The mixer must find its input live and its push address still taken, or there would be
    // nothing to take over.
    ASSERT_TRUE(test::waitUntil([&] { return world.media.isLive("1001") && world.ingest.isLive(name); }));

    const Mixer mixer({.inputs = {{world.media.url() + "/1001", 0, 0, 360, 640}},
                       .targetUrl = pushUrl,
                       .width = 360,
                       .height = 640,
                       .frameRate = 15,
                       .bitrate = 600000});
    // Ends the kit's publisher and so frees the address for the mixer, which has been running
    // since before.
    kit.reset();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto publishes = world.ingest.publishes();
        // Exactly two publishes, the kit's and then the mixer's: attempts made while the address
        // was taken must not be recorded as publishes.
        return publishes.size() == 2 && publishes[1].live;
    }));
    EXPECT_EQ(world.ingest.publishes()[1].name, name);
}

}  // namespace
}  // namespace standins

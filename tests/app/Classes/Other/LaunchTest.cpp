#include <gmock/gmock.h>

#include "app/Datas/KXDBManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/app/PagesTest.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using Launch = PagesTest;
namespace fs = std::filesystem;

constexpr auto profilePath = "/user/user.info";

TEST_F(Launch, TheFirstOneShowsTheSignInPage) {
    launch();
    const auto config = awaitRequest(api.server(), "/anchor/data.vchatConfig");
    // The query is compared as a whole, so an extra field fails too. The sid is empty because
    // nobody is signed in.
    EXPECT_EQ(config.query, (standins::HttpRequest::Fields{{"sid", ""}, {"os", "1"}, {"ver", "1.8.8"}}));
    awaitRequest(updateService.server(), "/apps/latest/*");
    awaitReplies();
    // Without a stored user there is nothing to refresh. The wait above makes sure that a late
    // request would have been seen.
    EXPECT_TRUE(api.server().requests(profilePath).empty());
    EXPECT_TRUE(isShowing("其他登录方式"));
    EXPECT_TRUE(exists(platform::folders::documents() / "KXAnchor/KXAnchor.db"));
    EXPECT_TRUE(exists(platform::folders::caches() / "requestCacheDirectory"));
    EXPECT_TRUE(exists(platform::folders::caches() / "kits/bug-report.jsonl"));
    // No sign-in is waiting for an answer, so an address that looks like one must not be accepted.
    EXPECT_FALSE(app->handleOpenURL("local-wx://oauth?state=1&openId=x&accessToken=y"));
}

TEST_F(Launch, RestoresTheHostAndKeepsTheSecrets) {
    launch();
    submitSignIn();
    solveSlider();
    awaitPreparationPage();
    // Copied now, because the user it belongs to is dropped before the second launch.
    const std::string token = global.user()->token.toStdString();

    // Empties the memory, so that the second launch can get the user only from what was stored.
    global.setUser(nullptr);
    launch();
    const auto profile = awaitRequest(api.server(), profilePath);
    EXPECT_EQ(profile.parameter("sid"), token);
    EXPECT_EQ(profile.header("user-agent"), "www.varnix.example Api Client");
    EXPECT_TRUE(waitForText("开始直播"));

    const auto database = platform::readFile(platform::folders::documents() / "KXAnchor/KXAnchor.db");
    // The stored user has to hold the token, or the launch above could not have sent it. Neither
    // it nor the password may be readable in the database file or in anything printed to the
    // console.
    EXPECT_THAT(database.value() + console.text(),
                testing::AllOf(Not(HasSubstr(token)), Not(HasSubstr(standins::demo::password))));
}

TEST_F(Launch, StaysOnTheSignInPageWhenTheRefreshFails) {
    const std::string token = signInDemoUser()->token.toStdString();
    // Three ways to fail, used up in this order by the three launches: a refusal with a message, a
    // success whose data is no user, and a reply that is held back.
    answerOnce(api.server(), profilePath, R"({"code":100,"message":"x"})");
    answerOnce(api.server(), profilePath, R"({"code":0,"data":[]})");
    api.server().script(profilePath, {.hold = true});
    for (const std::size_t count : {1, 2, 3}) {
        launch();
        // The same token each time: a refresh that fails must not wipe the stored user.
        EXPECT_EQ(awaitRequest(api.server(), profilePath, count).parameter("sid"), token);
        // Only the held reply needs time to pass; seven seconds are enough for the app to give up
        // on it.
        advance(count == 3 ? 7s : 0s);
        awaitReplies();
        // The account name stays filled in, so the user has only to sign in again.
        EXPECT_TRUE(isShowing("demo"));
        EXPECT_FALSE(isShowing("开始直播"));
    }
    EXPECT_THAT(console.text(), testing::AllOf(HasSubstr("【x】"), HasSubstr("【网络错误】")));
}

TEST_F(Launch, AUserWithoutCredentialsSignsInByHand) {
    signInDemoUser()->password = QString();
    // The launch reads the stored user, so the missing password has to be saved first.
    kx::KXGlobalObject::saveData();
    launch();
    awaitReplies();
    EXPECT_TRUE(api.server().requests(profilePath).empty());
    EXPECT_TRUE(isShowing("其他登录方式"));
}

// A mistake has to end the program with status 1 and one line that names the file and setting, or
// the source, at fault.
TEST(Program, NamesABadSettingOrSourceInOneLine) {
    const std::string program = builtProgram("KXAnchorTool");
    // Writes the settings and returns the command that uses them. Going through env sets the
    // variable for the child process alone. The files are all written while the table is built,
    // before the first program runs, so two cases must not share a name.
    const auto withSettings = [&](std::string_view name, std::string_view json) {
        const std::string file = scratchFolder() / (std::string(name) + ".json");
        platform::writeFile(file, json);
        return std::vector<std::string>{"env", "KX_SETTINGS=" + file, program};
    };
    // A parser that calls itself for each bracket could run out of stack at this depth. The text
    // is 2,000,000 bytes, below the limit of 4 MiB (4,194,304), so it is not turned away for its
    // size.
    constexpr std::size_t deep = 1'000'000;
    const std::string deepArray = std::string(deep, '[') + std::string(deep, ']');
    // 5 << 20 is 5,242,880 characters, above the limit of 4,194,304 bytes. The JSON itself is well
    // formed, so only the size can be the reason.
    const std::string oversize = R"({"device": {"model": ")" + std::string(5 << 20, 'x') + R"("}})";
    // Each case pairs a full command line with a text that the error output has to contain.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {withSettings("url", R"({"api": {"baseUrl": 7}})"), "url.json: \"api.baseUrl\" must be a string"},
        {withSettings("camera", R"({"permissions": {"camera": "yes"}})"),
         "camera.json: \"permissions.camera\" must be one of: ask restricted denied granted"},
        {withSettings("envelope", R"({"framework": {"envelopeKey": "short"}})"),
         "envelope.json: \"framework.envelopeKey\" must be 16 characters long"},
        {withSettings("store", R"({"framework": {"storeKey": "short"}})"),
         "store.json: \"framework.storeKey\" must be 16 characters long"},
        {withSettings("ca", R"({"tls": {"caFile": "/nowhere/ca.pem"}})"),
         "ca.json: \"tls.caFile\" names /nowhere/ca.pem"},
        {withSettings("deep", deepArray), "deep.json must hold a JSON object"},
        {withSettings("large", oversize), "large.json is larger than 4 MiB"},
        {{program, "--camera", "/nowhere/clip.mp4"},
         "\"/nowhere/clip.mp4\" (there is no such file); choose another source with the option --camera"},
        {withSettings("folder", R"({"capture": {"microphone": "/tmp"}})"),
         "\"/tmp\" (it is a folder, not a media file); choose another source"},
        // A tour reads no settings of the user's, so only the option can choose another source.
        {{builtProgram("kx-tour"), "solo", "--out", scratchFolder() / "tour", "--camera", "/dev/video9"},
         "\"/dev/video9\" (there is no such file); choose another source with the option --camera"},
        {{"env", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", program}, "no display"},
        // The mistake in the command line comes first, as it does with a display.
        {{"env", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", program, "--bogus"},
         "KXAnchorTool: Unknown option 'bogus'."},
        // Qt's own options are no mistake, and without a display the one that names a platform is the way on.
        {{"env", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", program, "-platform", "offscreen",
          "-style=fusion", "--camera", "/nowhere/clip.mp4"},
         "\"/nowhere/clip.mp4\" (there is no such file); choose another source with the option --camera"},
        {{"env", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", program, "--platform", "offscreen",
          "--bogus"},
         "KXAnchorTool: Unknown option 'bogus'."},
        {{"env", "DISPLAY=:9876", "QT_QPA_PLATFORM=xcb", program}, "no display"},
    };
    for (const auto& [arguments, named] : cases) {
        const standins::ProgramResult result = standins::runProgram(arguments);
        EXPECT_EQ(result.status, 1) << named;
        EXPECT_THAT(result.errors, HasSubstr(named));
        // Exactly one line break, so no warning from a library and no second complaint may come
        // with the message.
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
    }
}

TEST(Program, PrintsItsUsageWithoutADisplay) {
    // The three empty variables leave Qt no display to find, so the help has to be printed before
    // the graphics are started.
    const auto help = standins::runProgram(
        {"env", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", builtProgram("KXAnchorTool"), "--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_THAT(help.output, AllOf(HasSubstr("Usage:"), HasSubstr("--camera <SOURCE>")));
    // The help goes to the standard output, and nothing about the missing display may follow it.
    EXPECT_EQ(help.errors, "");
}

// What scripts/run asks before it starts the stand-ins, which copy the user's file into one of their own.
TEST(Program, ChecksTheUsersSettingsAloneOnRequest) {
    const std::string program = builtProgram("KXAnchorTool");
    const fs::path file = scratchFolder() / "mine.json";
    // Each call writes the one file anew, so a check sees only its own JSON. There is no display
    // here either, so the check has to finish without opening a window.
    const auto check = [&](std::string_view json, std::vector<std::string> sources = {}) {
        platform::writeFile(file, json);
        std::vector<std::string> arguments{"env",
                                           "KX_SETTINGS=" + file.string(),
                                           "DISPLAY=",
                                           "WAYLAND_DISPLAY=",
                                           "QT_QPA_PLATFORM=",
                                           program,
                                           "--check-settings"};
        // Added at the end, after --check-settings, as the program's own options.
        arguments.insert(arguments.end(), sources.begin(), sources.end());
        return standins::runProgram(arguments);
    };
    const auto wrong = check(R"({"capture": {"camera": 5}})");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.errors, HasSubstr(file.string() + ": \"capture.camera\" must be a string"));
    const auto unparsed = check("{\n  \"capture\": {\"camera\" \"auto\"}}");
    EXPECT_EQ(unparsed.status, 1);
    // Both numbers count from 1. In the second line the name "camera" ends at column 22 and a
    // blank follows, so \"auto\" starts at column 24, where a colon was due.
    EXPECT_THAT(unparsed.errors, HasSubstr(file.string() + ", line 2, column 24:"));
    const auto sound = check(R"({"capture": {"camera": "generated"}})");
    EXPECT_EQ(sound.status, 0) << sound.errors;
    // Settings in order leave both streams empty, so whatever is printed means a problem.
    EXPECT_EQ(sound.errors + sound.output, "");

    // A source that cannot be used, from the file or the command line, is found before the app would start.
    constexpr auto missingClip = R"({"capture": {"camera": "/nowhere/clip.mp4"}})";
    const auto missing = check(missingClip);
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.errors, HasSubstr("/nowhere/clip.mp4"));
    // The command line wins over the file: the missing clip named there is not looked for once
    // another source has been chosen.
    EXPECT_EQ(check(missingClip, {"--camera", "generated"}).status, 0);
    // The reverse case: the settings are in order, and the source on the command line alone makes
    // the check fail.
    EXPECT_EQ(check("{}", {"--camera", "/nowhere/clip.mp4"}).status, 1);
}

}  // namespace
}  // namespace test

#include <gmock/gmock.h>

#include "platform/core/Encoding.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Secrets.h"
#include "platform/storage/Settings.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/Sandbox.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

bool isOwnerOnly(const fs::path& path) {
    return (fs::status(path).permissions() & ~fs::perms::owner_all) == fs::perms::none;
}

TEST(Settings, TheUsersFileChangesOnlyWhatItNames) {
    settings().overlayText(R"({"device": {"appBuild": "7"}, "location": {"latitude": 31}})", "mine");
    EXPECT_EQ(settings().text("device.appBuild"), "7");
    EXPECT_EQ(settings().number("location.latitude"), 31.0);
    EXPECT_EQ(settings().text("device.systemVersion"), "10.0");
}

TEST(Settings, EachMistakeGivesOneLineThatNamesIt) {
    const fs::path file = test::scratchFolder() / "mine.json";
    const auto expectError = [&](const std::string& detail) {
        EXPECT_THAT([&] { settings().overlay(file); },
                    ThrowsMessage<SettingsError>(
                        AllOf(HasSubstr("mine.json"), HasSubstr(detail), Not(HasSubstr("\n")))));
    };
    expectError("cannot read");
    // Deep enough to exhaust the stack of a parser that recurses, and the size of a file that no settings
    // need.
    const auto nested = [](std::string_view open, std::string_view inner, std::string_view close,
                           std::size_t deep = 1'000'000) {
        std::string text;
        for (std::size_t level = 0; level < deep; ++level) {
            text += open;
        }
        text += inner;
        for (std::size_t level = 0; level < deep; ++level) {
            text += close;
        }
        return text;
    };
    const std::string oversize = R"({"device": {"model": ")" + std::string(5 << 20, 'x') + R"("}})";
    for (const auto& [content, detail] : std::initializer_list<std::pair<std::string, const char*>>{
             {"{\n\"tls\": {,}}", "line 2, column 9:"},
             {"{\"device\": {\"model\": \"相机\" \"x\"}}", "line 1, column 27:"},
             {"[]", "JSON object"},
             {R"({"tls": {"caFlie": ""}})", "\"tls.caFlie\" is not a setting"},
             {R"({"tls": {"caFile": 3}})", "\"tls.caFile\" must be a string"},
             {R"({"tls": {"caFile": null}})", "\"tls.caFile\""},
             {nested("[", "", "]"), "JSON object"},
             {R"({"tls": {"caFile": )" + nested("[", "", "]") + "}}", "\"tls.caFile\" has no usable value"},
             {nested(R"({"a": )", "1", "}", 200'000), "nests deeper than any setting"},
             {oversize, "is larger than 4 MiB"}}) {
        ASSERT_TRUE(writeFile(file, content));
        expectError(detail);
    }
}

TEST(Secrets, OpenOnlyUnchangedAndUnderTheSameKey) {
    EXPECT_EQ(openSecret(sealSecret("").value()), "");
    const std::string sealed = sealSecret("hunter2").value();
    EXPECT_EQ(openSecret(sealed), "hunter2");
    EXPECT_NE(sealSecret("hunter2"), sealed);
    std::string bytes = fromBase64(sealed).value();
    EXPECT_THAT(bytes, Not(HasSubstr("hunter2")));

    bytes[14] ^= 1;
    EXPECT_EQ(openSecret(toBase64(bytes)), std::nullopt);
    EXPECT_EQ(openSecret("aGk="), std::nullopt);

    const fs::path key = folders::config() / "installation.key";
    EXPECT_TRUE(isOwnerOnly(key) && isOwnerOnly(folders::config()));
    fs::remove(key);
    EXPECT_EQ(openSecret(sealed), std::nullopt);
}

TEST(UserDefaults, KeepValuesForEachDomainAndSurviveADamagedFile) {
    ASSERT_TRUE(writeFile(folders::config() / "standard.defaults.json", "{\"cut"));
    EXPECT_EQ(UserDefaults().get("name"), std::nullopt);
    ASSERT_TRUE(UserDefaults().set("name", "主播"));
    EXPECT_EQ(UserDefaults().get("name"), "主播");
    EXPECT_EQ(UserDefaults("other").get("name"), std::nullopt);
    ASSERT_TRUE(UserDefaults().remove("name"));
    EXPECT_EQ(UserDefaults().get("name"), std::nullopt);
}

TEST(Encoding, KnownValuesAndRefusals) {
    EXPECT_EQ(toHex(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(fromHex("00fF"), std::string("\0\xff", 2));
    for (const char* text : {"0", "0g", "-1"}) {
        EXPECT_EQ(fromHex(text), std::nullopt) << text;
    }
    for (const auto& [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}}) {
        EXPECT_EQ(toBase64(bytes), text);
        EXPECT_EQ(fromBase64(text), bytes);
    }
    for (const char* text : {"Zg=", "====", "Z=g=", "Zm9!"}) {
        EXPECT_EQ(fromBase64(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace platform

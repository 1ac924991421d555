/*
 * Checks what the stores keep, refuse and report, working on real files. Settings overlays, sealed
 * secrets and the encodings are tried on good input and on input that must be turned away. The
 * defaults tests spoil or block the file, or leave a draft beside it, then use UserDefaults and
 * compare the value returned, the lines that StoreLines caught and the folder's contents. The
 * draft cleaner is also run by itself, on a table of names and kinds of file.
 */
#include <span>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Encoding.h"
#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Secrets.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreLog.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Sandbox.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

// No bits may be left once the owner's are masked out: 0600 and 0700 pass, while 0640 leaves 0040
// and fails.
bool isOwnerOnly(const fs::path& path) {
    return (fs::status(path).permissions() & ~fs::perms::owner_all) == fs::perms::none;
}

/// The lines that the stores write while it lives.
class StoreLines {
public:
    StoreLines() {
        setStoreLogWriter([this](const std::string& line, const StoreLogPlace&) { lines_.push_back(line); });
    }
    // Takes the writer away before lines_ goes, since it points into this object. An earlier
    // writer is not put back, so two of these must not overlap.
    ~StoreLines() { setStoreLogWriter({}); }

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no set order; sorted names can be compared with a list.
    std::ranges::sort(names);
    return names;
}

TEST(Settings, TheUsersFileChangesOnlyWhatItNames) {
    settings().overlayText(R"({"device": {"appBuild": "7"}, "location": {"latitude": 31}})", "mine");
    EXPECT_EQ(settings().text("device.appBuild"), "7");
    EXPECT_EQ(settings().number("location.latitude"), 31.0);
    // In the same object as appBuild but not named by the overlay: the merge goes key by key, and
    // the rest of device keeps its values.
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
    // Columns count characters, not bytes: the two Chinese characters take six bytes in UTF-8, yet
    // the stray quote is at 27 and not 31. The nested objects stop at 200,000 levels because each
    // level takes 7 bytes: 1.4 MB stays under the 4 MiB limit, while a million levels, 7 MB, would
    // go over it and test the size instead.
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
    // An empty secret opens as an empty string, which must stay distinct from the nullopt of a
    // failure.
    EXPECT_EQ(openSecret(sealSecret("").value()), "");
    const std::string sealed = sealSecret("hunter2").value();
    EXPECT_EQ(openSecret(sealed), "hunter2");
    EXPECT_NE(sealSecret("hunter2"), sealed);
    std::string bytes = fromBase64(sealed).value();
    EXPECT_THAT(bytes, Not(HasSubstr("hunter2")));

    // One flipped bit is enough for a refusal; so is valid Base64 that holds just two bytes, tried
    // next.
    bytes[14] ^= 1;
    EXPECT_EQ(openSecret(toBase64(bytes)), std::nullopt);
    EXPECT_EQ(openSecret("aGk="), std::nullopt);

    const fs::path key = folders::config() / "installation.key";
    EXPECT_TRUE(isOwnerOnly(key) && isOwnerOnly(folders::config()));
    // Without its file the key is gone for this process too: a copy still used from memory would
    // open the secret.
    fs::remove(key);
    EXPECT_EQ(openSecret(sealed), std::nullopt);
}

/// Each case folders of its own, as in a process of its own: a process tidies a defaults file's drafts at
/// the file's first use only, and what one case leaves in the folder (a damaged file set aside, the secrets'
/// key, the drafts of saves killed on purpose) would meet the next.
class DefaultsFiles : public testing::Test {
    const test::FreshFolders folders_;
};

TEST_F(DefaultsFiles, KeepValuesForEachDomainAndSurviveADamagedFile) {
    const fs::path file = folders::config() / "standard.defaults.json";
    ASSERT_TRUE(writeFile(file, "{\"cut"));
    // In place before the first use below, which is what finds the damage and writes the line.
    const StoreLines log;
    EXPECT_EQ(UserDefaults().get("name"), std::nullopt);
    // What it held is kept aside, for whoever can mend it, and the line says where.
    EXPECT_EQ(readFile(file.string() + ".damaged"), "{\"cut");
    EXPECT_THAT(log.lines(), testing::ElementsAre("The defaults file " + file.string() +
                                                  " is damaged; it is now " + file.string() + ".damaged"));
    ASSERT_TRUE(UserDefaults().set("name", "主播"));
    EXPECT_EQ(UserDefaults().get("name"), "主播");
    EXPECT_EQ(UserDefaults("other").get("name"), std::nullopt);
    ASSERT_TRUE(UserDefaults().remove("name"));
    EXPECT_EQ(UserDefaults().get("name"), std::nullopt);
}

TEST_F(DefaultsFiles, ASaveThatTheDiskRefusesKeepsTheOldValuesAndSaysSo) {
    ASSERT_TRUE(UserDefaults().set("name", "old"));
    const StoreLines log;
    {
        // Room for the old file but not for 5000 characters, so the save fails with EFBIG, whose
        // text the line must carry. The limit ends with the block.
        const test::FileSizeLimit full(1000);
        EXPECT_FALSE(UserDefaults().set("name", std::string(5000, 'x')));
    }
    EXPECT_EQ(UserDefaults().get("name"), "old");
    EXPECT_THAT(log.lines(), testing::ElementsAre(AllOf(
                                 HasSubstr("standard.defaults.json cannot be written: "),
                                 HasSubstr(std::error_code(EFBIG, std::generic_category()).message()))));
    EXPECT_EQ(namesIn(folders::config()), std::vector<std::string>{"standard.defaults.json"});
}

// A user's own copies may look like the drafts of older versions, whatever their age.
TEST_F(DefaultsFiles, TheFirstUseRemovesTheDraftsOfEndedSavesAloneAndSaysSo) {
    const fs::path file = folders::config() / "standard.defaults.json";
    ASSERT_TRUE(createPrivateFolder(folders::config()));
    ASSERT_TRUE(writeFile(file, R"({"name":"主播"})"));
    std::vector<std::string> kept = {"standard.defaults.json", "standard.defaults.json.2024.backup",
                                     "standard.defaults.json.backup"};
    // Skips the defaults file itself, whose content must stay. The copies are made an hour old, so
    // that a cleaner which went by age would take them.
    for (const std::string& copy : std::span(kept).subspan(1)) {
        ASSERT_TRUE(writeFile(folders::config() / copy, "{}"));
        fs::last_write_time(folders::config() / copy,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ASSERT_TRUE(writeFile(file.string() + ".kx-draft.Ab12Cd", "{\"name\":"));
    const StoreLines log;
    EXPECT_EQ(UserDefaults().get("name"), "主播");
    EXPECT_THAT(log.lines(), testing::ElementsAre("The defaults file " + file.string() +
                                                  ": removed 1 draft of a save that did not finish"));
    EXPECT_EQ(namesIn(folders::config()), kept);
}

TEST(Files, OnlyTheDraftsThatNoSaveWillFinishAreRemoved) {
    const fs::path folder = test::scratchFolder();
    const fs::path file = folder / "a.json";
    // Gives the number of a process that has ended and been reaped by the time the names below are
    // made from it.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto self = std::to_string(::getpid());
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(::getppid());
    enum class Made { file, heldFile, link, folder, fifo };
    // One row for each file: old sets its time an hour back, kept says whether the cleaner must
    // leave it. The rows are made in order, and the link comes before its target.
    const struct {
        std::string name;
        bool old;
        bool kept;
        Made made = Made::file;
    } drafts[] = {
        {"a.json.kx-draft.Ab12Cd", false, false},                // its save has ended
        {"a.json.kx-draft.Ef56Gh", true, false},                 // likewise, of any age
        {"a.json.kx-draft.Xy34Zw", true, true, Made::heldFile},  // a save under way, wherever it runs
        {"a.json.kx-draft.Ln78Mn", true, true, Made::link},      // not a draft, nor what it points to
        {"a.json.kx-draft.Dr90Op", true, true, Made::folder},
        {"a.json.kx-draft.Fi12Fo", true, true, Made::fifo},
        {"a.json.kx-draft.Ab12", true, true},  // not drafts at all
        {"a.json.kx-draft.Ab12Cd.copy", true, true},
        {"b.json.kx-draft.Ab12Cd", true, true},
        {"a.json.damaged", true, true},
        {"a.json", true, true},
        // Older versions named drafts in ways that a user's own copies may match.
        {"a.json.backup", true, true},
        {"a.json." + dead + ".backup", true, true},
        {"a.json." + dead + ".Ab12Cd", false, true},
        {"a.json." + alive + ".Ab12Cd", true, true},
        {"a.json." + self + ".Ab12Cd", false, true},
        {"a.json." + self + ".Xy34Zw", true, true},
        {"a.json.Ab12Cd", true, true},
        {"a.json.Xy34Zw", false, true},
        {"target", true, true},
    };
    // Keeps the descriptors, and with them the locks, until the cleaner has run; closing one would
    // release its lock and make its draft look abandoned.
    std::vector<FileDescriptor> held;
    for (const auto& draft : drafts) {
        const fs::path path = folder / draft.name;
        switch (draft.made) {
        case Made::file: ASSERT_TRUE(writeFile(path, "draft")); break;
        case Made::heldFile:
            // As a save holds its draft while it writes.
            ASSERT_TRUE(writeFile(path, "draft"));
            held.emplace_back(::open(path.c_str(), O_RDWR | O_CLOEXEC));
            // An flock lock belongs to the open file, not to the process, so the cleaner meets
            // this one although it runs in the same process.
            ASSERT_EQ(::flock(held.back().get(), LOCK_EX), 0);
            break;
        case Made::link: fs::create_symlink("target", path); break;
        case Made::folder: fs::create_directory(path); break;
        // Opening a FIFO to read normally blocks until a writer comes, so a cleaner that opened it
        // that way would hang the test.
        case Made::fifo: ASSERT_EQ(::mkfifo(path.c_str(), S_IRUSR | S_IWUSR), 0); break;
        }
        // Setting the time follows links, and the link's target does not exist yet, so it would
        // throw.
        if (draft.old && draft.made != Made::link) {
            fs::last_write_time(path, before);
        }
    }
    // The first two rows: a new and an old draft that nobody has locked.
    EXPECT_EQ(removeAbandonedDrafts(file), 2U);
    std::vector<std::string> kept;
    for (const auto& draft : drafts) {
        if (draft.kept) {
            kept.push_back(draft.name);
        }
    }
    std::ranges::sort(kept);
    EXPECT_EQ(namesIn(folder), kept);
    EXPECT_EQ(readFile(folder / "target"), "draft");
}

TEST(Encoding, KnownValuesAndRefusals) {
    EXPECT_EQ(toHex(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // The length is given because the string starts with a zero byte, which would otherwise end
    // it.
    EXPECT_EQ(fromHex("00fF"), std::string("\0\xff", 2));
    // An odd length, a letter past f, and a sign, which number parsers such as strtol accept.
    for (const char* text : {"0", "0g", "-1"}) {
        EXPECT_EQ(fromHex(text), std::nullopt) << text;
    }
    // Zero to three bytes cover each padding: none, two signs, one, and none again.
    for (const auto& [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}}) {
        EXPECT_EQ(toBase64(bytes), text);
        EXPECT_EQ(fromBase64(text), bytes);
    }
    // A length that is not a multiple of four, padding alone, padding in the middle, and a
    // character outside the alphabet.
    for (const char* text : {"Zg=", "====", "Z=g=", "Zm9!"}) {
        EXPECT_EQ(fromBase64(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace platform

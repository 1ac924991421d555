// What the scripts answer to --help and to what they do not understand: at once, in their own words, without
// installing or building anything.

#include <fstream>
#include <regex>
#include <set>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <sched.h>
#include <signal.h>

#include "standins/api/PlatformState.h"
#include "tests/scripts/Builders.h"
#include "tests/support/Wait.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

standins::ProgramResult runScript(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(fs::path(sourceFolder) / "scripts" / script).string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return standins::runProgram(command, std::chrono::seconds{10});
}

standins::ProgramResult help(const std::string& script) {
    return runScript(script, {"--help"});
}

TEST(Scripts, PrintTheirUsageOnHelp) {
    const std::pair<const char*, const char*> cases[] = {
        {"run", "usage: scripts/run [--camera SOURCE]"},
        {"test", "usage: scripts/test [--sanitize address|thread]"},
        {"bench", "usage: scripts/bench [GROUP...]"},
        {"busy", "usage: scripts/busy [--cores LIST]"},
        {"format", "usage: scripts/format [--check]"},
        {"fuzz", "usage: scripts/fuzz [--seconds N] [--jobs N] [NAME...]"},
    };
    for (const auto& [script, usage] : cases) {
        const standins::ProgramResult result = help(script);
        EXPECT_EQ(result.status, 0) << script << ": " << result.errors;
        EXPECT_THAT(result.output, HasSubstr(usage));
        EXPECT_EQ(result.errors, "") << script;
    }
}

// A mistaken argument is refused at once, in one line that names it and exits 2: it neither rewrites the tree
// nor installs, builds or runs anything.
TEST(Scripts, RefuseWhatTheyDoNotUnderstandBeforeBuilding) {
    const std::tuple<const char*, std::vector<std::string>, const char*> cases[] = {
        {"format", {"--chek"}, "format: unknown option --chek; see --help"},
        {"format", {"--check", "extra"}, "format: unexpected argument \"extra\""},
        {"fuzz", {"--seconds", "1", "nosuch"}, "fuzz: no target \"nosuch\"; see --help"},
        {"fuzz", {"amf0", "nosuch"}, "fuzz: no target \"nosuch\""},
        {"fuzz", {""}, "fuzz: no target \"\""},
        {"fuzz", {"."}, "fuzz: no target \".\""},
        {"fuzz", {"--seconds", "abc", "amf0"}, "fuzz: --seconds takes a whole number from 1, not \"abc\""},
        {"fuzz", {"--seconds"}, "fuzz: --seconds takes a number, as in: scripts/fuzz --seconds 60"},
        {"fuzz", {"--jobs"}, "fuzz: --jobs takes a number"},
        {"fuzz", {"--jobs", "abc"}, "fuzz: --jobs takes a whole number from 1, not \"abc\""},
        {"fuzz", {"--jobs", "4"}, "fuzz: --jobs takes 1 to 3, not 4"},
        {"fuzz", {"--seconds=abc"}, "fuzz: --seconds takes a whole number from 1, not \"abc\""},
        {"fuzz", {"--jobs=4", "amf0"}, "fuzz: --jobs takes 1 to 3, not 4"},
        {"fuzz", {"--bogus"}, "fuzz: unknown option --bogus"},
        {"bench", {"nosuch"}, "bench: no group \"nosuch\"; see --help"},
        {"bench", {"room", "audio", "nosuch"}, "bench: no group \"nosuch\""},
        {"bench", {"room", "--bogus"}, "bench: unknown option --bogus"},
        {"busy", {"--cores"}, "busy: --cores takes a list such as 0-3"},
        {"busy", {"--seconds"}, "busy: --seconds takes a number such as 60"},
        {"busy", {"--seconds", "abc"}, "busy: --seconds takes a whole number of seconds, not \"abc\""},
        {"busy", {"--cores", "99999"}, "busy: --cores: core 99999 is not among those this may use"},
        {"busy", {"--cores", "3-1"}, "busy: --cores: \"3-1\" runs backwards"},
        {"busy", {"--cores=3-1"}, "busy: --cores: \"3-1\" runs backwards"},
        {"format", {"--check=yes"}, "format: --check takes no value; write scripts/format --check"},
        {"run",
         {"--tour", "nosuch"},
         "run: no tour \"nosuch\"; there are: account linkmic menu offair screen solo"},
        {"run", {"--tour"}, "run: --tour needs a value"},
        {"run",
         {"--tour", "solo", "--seconds", "abc"},
         "run: --seconds takes a whole number from 1, not \"abc\""},
        {"run",
         {"--camera", "nosuch.mp4"},
         "run: --camera takes auto, generated, none, /dev/videoN, or a media"},
        {"run", {"--microphone", "drawn"}, "there is no file \"drawn\""},
        {"run", {"--tour=nosuch"}, "run: no tour \"nosuch\"; there are:"},
        {"run", {"--tour="}, "run: no tour \"\""},
        {"run", {"--seconds=0", "--tour", "solo"}, "run: --seconds takes a whole number from 1, not \"0\""},
        {"run", {"--bogus=1"}, "run: unknown option --bogus; see --help"},
        {"run",
         {"--camera", KX_SOURCE_FOLDER "/docs"},
         "run: --camera takes a media file, and \"" KX_SOURCE_FOLDER
         "/docs\" is a folder; name a file in it, or one of "
         "auto, generated, none"},
        {"run", {"--microphone=" KX_SOURCE_FOLDER "/docs"}, "run: --microphone takes a media file, and"},
        {"test", {"--bogus"}, "test: unknown option --bogus; see --help"},
        {"test", {"--sanitize=memory"}, "test: --sanitize takes address or thread, not \"memory\""},
        {"test", {"--verbose=1"}, "test: --verbose takes no value; see --help"},
        {"test", {"--timeout=1.5s"}, "test: --timeout takes a number of seconds, not \"1.5s\""},
        {"test", {"--sanitize", "address", "--typo"}, "test: unknown option --typo"},
        {"test",
         {"--sanitize"},
         "test: --sanitize takes address or thread, as in: scripts/test --sanitize address"},
        {"test", {"--sanitize", "memory"}, "test: --sanitize takes address or thread, not \"memory\""},
        {"test", {"-R"}, "test: -R takes a value"},
        {"test", {"-Rplatform"}, "test: write -R platform as two words"},
        {"test", {"-j", "many"}, "test: -j takes a whole number, not \"many\""},
        {"test", {"--timeout", "1.5s"}, "test: --timeout takes a number of seconds, not \"1.5s\""},
        {"test", {"--repeat", "forever"}, "test: --repeat takes until-fail:N|until-pass:N|after-timeout:N"},
        {"test", {"platform"}, "test: unexpected argument \"platform\"; a pattern goes after -R"},
        {"test", {"-R", "x", ""}, "test: an empty argument; a pattern goes after -R"},
        {"test", {"=x"}, "test: unexpected argument \"=x\""},
        {"test", {"--test-dir", "elsewhere"}, "test: unknown option --test-dir"},
    };
    const Builders builders;
    for (const auto& [script, arguments, named] : cases) {
        const std::string call = std::string(script) + " " + testing::PrintToString(arguments);
        const standins::ProgramResult result = builders.run(script, arguments);
        EXPECT_EQ(result.status, 2) << call << ": " << result.errors;
        EXPECT_THAT(result.errors, HasSubstr(named)) << call;
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << call << ": " << result.errors;
        EXPECT_EQ(result.output, "") << call;
        EXPECT_EQ(builders.called(), "") << call;
        fs::remove(builders.calls());
    }
}

// Each option with a value may be written as GNU programs take it, --option=value, which means the same as
// two words: ctest, which does not read that form, is given two.
TEST(Scripts, TakeTheGnuFormOfAnOption) {
    const std::tuple<const char*, std::vector<std::string>, std::vector<std::string>> cases[] = {
        {"test",
         {"--sanitize=thread", "--timeout=60", "--repeat=until-fail:2", "--output-junit=out.xml", "-R", "x"},
         {"/build/thread\n", " --timeout 60 --repeat until-fail:2 --output-junit out.xml -R x\n"}},
        {"test", {"--show-only=json-v1"}, {" --show-only=json-v1\n"}},
    };
    const Builders builders(/*builds=*/true);
    const fs::path root = scratchCheckout({"test"});
    fs::create_directories(root / "build" / "thread");
    ASSERT_TRUE(platform::writeFile(root / "build" / "thread" / "build.ninja", ""));
    for (const auto& [script, arguments, called] : cases) {
        builders.run(script, arguments, root);
        for (const std::string& part : called) {
            EXPECT_THAT(builders.called(), HasSubstr(part))
                << script << " " << testing::PrintToString(arguments);
        }
        fs::remove(builders.calls());
    }
}

// What they understand reaches the build, and all of it: each group, target and sanitizer as given.
TEST(Scripts, PassOnWhatTheyUnderstand) {
    const std::tuple<const char*, std::vector<std::string>, const char*> cases[] = {
        {"format", {"--check"}, "clang-format --dry-run --Werror"},
        {"bench", {"room", "audio", "room"}, "/build/default --target bench_room bench_audio\n"},
        {"fuzz", {"--seconds", "1", "amf0", "wave", "amf0"}, "/build/fuzz --target fuzz_amf0 fuzz_wave\n"},
        {"test",
         {"-R", "^tour\\.", "-j4", "--sanitize", "thread", "--repeat", "until-fail:2"},
         "/build/thread\n"},
        {"test", {"--timeout", "1.5"}, "/build/default\n"},
        {"fuzz", {"--seconds=1", "--jobs=2", "amf0"}, "/build/fuzz --target fuzz_amf0\n"},
        {"run", {"--tour=solo", "--seconds=1", "--out=elsewhere"}, "/build/default --target kx-tour\n"},
    };
    const Builders builders;
    for (const auto& [script, arguments, called] : cases) {
        const standins::ProgramResult result = builders.run(script, arguments);
        EXPECT_NE(result.status, 0) << script;
        EXPECT_THAT(builders.called(), HasSubstr(called)) << script << ": " << result.errors;
        fs::remove(builders.calls());
    }
}

// Its own lines (how to sign in, what to watch, the settings, where the console goes) stand alone on its
// standard output; what the app prints, on either of its own, goes whole to the file that it names. An app
// that fails is said to have failed, with that file, since its reason is no longer on the terminal.
TEST(Scripts, RunKeepsTheAppsConsoleInAFileOfItsOwn) {
    const Builders builders(/*builds=*/true);
    const fs::path root = scratchCheckout({"run"});
    fs::create_directory_symlink(fs::path(sourceFolder) / "tests", root / "tests");
    const fs::path bin = root / "build" / "default" / "bin";
    // Called as "kx-standins --folder DIR".
    ASSERT_TRUE(platform::writeFile(bin / "kx-standins",
                                    "#!/bin/sh\necho 'Sign in as           demo / demo-pass-77'\n"
                                    "echo \"The app's settings   KX_SETTINGS=$2/settings.json\"\n"
                                    "echo '{}' >\"$2/settings.json\"\nexec sleep 30\n"));
    const std::string console = "SDK Version: [2.1]\n在该时间之间！\nset view is null, channelIndex(0)\n";
    ASSERT_TRUE(platform::writeFile(bin / "KXAnchorTool",
                                    "#!/bin/sh\n[ \"$1\" = --check-settings ] && exit 0\n"
                                    "echo 'SDK Version: [2.1]'\necho '在该时间之间！' >&2\n"
                                    "echo 'set view is null, channelIndex(0)'\n"));
    for (const char* program : {"kx-standins", "KXAnchorTool"}) {
        fs::permissions(bin / program, fs::perms::owner_all);
    }
    const standins::ProgramResult result = builders.run("run", {}, root);
    EXPECT_EQ(result.status, 0) << result.errors;
    const fs::path log = root / "build" / "run" / "console.log";
    EXPECT_THAT(result.output,
                testing::MatchesRegex("Sign in as           demo / demo-pass-77\n"
                                      "The app's settings   KX_SETTINGS=/[^\n]+/settings.json\n"
                                      "The app's console    " +
                                      log.string() + "\n"));
    EXPECT_EQ(platform::readFile(log), console);
    EXPECT_EQ(result.errors, "");

    ASSERT_TRUE(platform::writeFile(bin / "KXAnchorTool",
                                    "#!/bin/sh\n[ \"$1\" = --check-settings ] && exit 0\n"
                                    "echo 'could not connect to display' >&2\nexit 3\n"));
    fs::permissions(bin / "KXAnchorTool", fs::perms::owner_all);
    const standins::ProgramResult failed = builders.run("run", {}, root);
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.errors, "run: the app ended with status 3; its console is in " + log.string() + "\n");
    EXPECT_EQ(platform::readFile(log), "could not connect to display\n");
}

// The number that the README gives for registering is one that registers: no account of the stand-ins holds
// it.
TEST(Scripts, TheReadmesNumberForRegisteringIsFree) {
    const std::string readme = platform::readFile(fs::path(sourceFolder) / "README.md").value_or("");
    std::smatch number;
    ASSERT_TRUE(std::regex_search(readme, number, std::regex(R"(The code for \+86 (1\d{10}) is)")));
    standins::PlatformState platform("https://127.0.0.1");
    EXPECT_EQ(platform.findAccount(number[1]), nullptr) << number[1];
}

/// Whether the process runs, a zombie that nobody has reaped yet counted as ended.
bool isRunning(pid_t process) {
    const std::string stat = platform::readFile("/proc/" + std::to_string(process) + "/stat").value_or("");
    const std::size_t state = stat.rfind(')');
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

// Stopped before its time is up, it stops the targets that it runs and says that it did not finish: a run cut
// short is no run without findings, and no target goes on fuzzing after it.
TEST(Scripts, FuzzStoppedStopsItsTargetsAndSaysSo) {
    const Builders builders(/*builds=*/true);
    const fs::path root = scratchCheckout({"fuzz"});
    fs::create_directories(root / "tests" / "fuzz" / "corpus" / "amf0");
    fs::create_directories(root / "tests" / "fuzz" / "corpus" / "wave");
    fs::create_directories(root / "build" / "fuzz" / "bin");
    ASSERT_TRUE(platform::writeFile(root / "build" / "fuzz" / "build.ninja", ""));
    // Each target notes its process, then fuzzes for as long as it is let.
    for (const char* name : {"amf0", "wave"}) {
        const fs::path target = root / "build" / "fuzz" / "bin" / (std::string("fuzz_") + name);
        const fs::path started = root / name;
        ASSERT_TRUE(platform::writeFile(target, "#!/bin/sh\necho $$ >'" + started.string() +
                                                    ".part' && mv '" + started.string() + ".part' '" +
                                                    started.string() + "'\nexec sleep 300\n"));
        fs::permissions(target, fs::perms::owner_all);
    }
    standins::ChildProcess fuzz({.arguments = {(root / "scripts" / "fuzz").string(), "--jobs", "2",
                                               "--seconds", "300", "amf0", "wave"},
                                 .environment = {{"PATH", builders.path()}},
                                 .output = root / "output",
                                 .errors = root / "errors"});
    ASSERT_TRUE(waitUntil([&] { return fs::exists(root / "amf0") && fs::exists(root / "wave"); }));
    std::vector<pid_t> targets;
    for (const char* name : {"amf0", "wave"}) {
        targets.push_back(std::stoi(platform::readFile(root / name).value_or("0")));
        ASSERT_GT(targets.back(), 0);
    }
    EXPECT_EQ(fuzz.stop(SIGTERM), 2);
    EXPECT_EQ(platform::readFile(root / "errors"),
              "fuzz: stopped before the end; what was found so far is in build/fuzz/found\n");
    EXPECT_THAT(platform::readFile(root / "output").value_or(""), testing::Not(HasSubstr("findings")));
    for (const pid_t target : targets) {
        EXPECT_TRUE(waitUntil([&] { return !isRunning(target); })) << "target " << target;
        if (isRunning(target)) {
            ::kill(target, SIGKILL);
        }
    }
}

// By default it loads the cores that it may use, as taskset or a container leaves them, not every core.
TEST(Scripts, BusyLoadsTheCoresThatItMayUse) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int core = 0;
    while (!CPU_ISSET(core, &allowed)) {
        ++core;
    }
    const std::string busy = (fs::path(sourceFolder) / "scripts" / "busy").string();
    const standins::ProgramResult result =
        standins::runProgram({"taskset", "-c", std::to_string(core), busy, "--seconds", "0"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.errors, HasSubstr("busy: 1 loops on cores " + std::to_string(core) + " for 0 s"));
    // And where they are named, in the GNU form.
    const standins::ProgramResult named =
        standins::runProgram({busy, "--cores=" + std::to_string(core), "--seconds=0"});
    EXPECT_EQ(named.status, 0) << named.errors;
    EXPECT_THAT(named.errors, HasSubstr("busy: 1 loops on cores " + std::to_string(core) + " for 0 s"));
}

// Each group that benchmarks/ defines, with what it measures.
TEST(Scripts, BenchNamesEachGroupAndWhatItMeasures) {
    const std::string usage = help("bench").output;
    int groups = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(sourceFolder) / "benchmarks")) {
        std::ifstream in(folder.path() / "CMakeLists.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::smatch group;
        if (!std::regex_search(text, group, std::regex(R"(kx_benchmark\((\w+))"))) {
            continue;
        }
        ++groups;
        EXPECT_TRUE(std::regex_search(usage, std::regex("\n  " + group[1].str() + " +\\w[^\n]{20,}\n")))
            << group[1] << " in:\n"
            << usage;
    }
    EXPECT_GT(groups, 0);
}

// Every figure that a benchmark or the tour behind one prints is in the help, with what it measures and its
// bound, under one style of name: "group.figure_unit" in snake case.
TEST(Scripts, BenchSaysWhatEachFigureMeasuresAndItsBound) {
    const std::string usage = help("bench").output;
    const std::regex figure(R"(\n    (\S+)\n      ([^\n]{20,}); bound: [^\n]{4,}(?=\n))");
    std::set<std::string> listed;
    for (std::sregex_iterator match(usage.begin(), usage.end(), figure), end; match != end; ++match) {
        listed.insert((*match)[1]);
        EXPECT_TRUE(std::regex_match((*match)[1].str(), std::regex("[a-z]+\\.[a-z0-9]+(_[a-z0-9]+)*")))
            << (*match)[1];
    }
    EXPECT_GT(listed.size(), 40U) << usage;

    std::vector<fs::path> sources{fs::path(sourceFolder) / "tests" / "tours" / "LinkMicTour.cpp"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(sourceFolder) / "benchmarks")) {
        if (entry.path().extension() == ".cpp") {
            sources.push_back(entry.path());
        }
    }
    // A name as a benchmark writes it: in quotes or after a line feed, whole or as the start of one.
    const std::regex written(
        R"((?:"|\\n)((?:app|audio|chat|engine|linkmic|media|push|room|soak|upload)\.\w+))");
    int found = 0;
    for (const fs::path& source : sources) {
        const std::string text = platform::readFile(source).value_or("");
        for (std::sregex_iterator match(text.begin(), text.end(), written), end; match != end;
             ++match, ++found) {
            const std::string name = (*match)[1];
            EXPECT_TRUE(
                std::ranges::any_of(listed, [&](const std::string& one) { return one.starts_with(name); }))
                << name << " of " << source;
        }
    }
    EXPECT_GT(found, 30);
}

}  // namespace
}  // namespace test

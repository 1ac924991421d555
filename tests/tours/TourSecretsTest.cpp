/*
 * Checks the finders against small files and folders made in the scratch folder, each built to
 * trigger one rule or to just miss it. Before comparing, the tests cut each finding down to a
 * short text without the scratch folder's path, so the expected lines hold wherever that folder
 * lies.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/core/Encoding.h"
#include "platform/storage/Files.h"
#include "tests/support/Sandbox.h"
#include "tests/tours/TourSecrets.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Written apart from the scanner's own unscrambling, so that the test does not lean on the code it
// checks. The key must not be empty.
std::string xorWith(std::string content, const std::string& key) {
    for (std::size_t at = 0; at < content.size(); ++at) {
        content[at] ^= key[at % key.size()];
    }
    return content;
}

std::string withoutPadding(std::string base64) {
    return base64.erase(base64.find_last_not_of('=') + 1);
}

TEST(TourSecrets, FindsASecretInEachFormThatTextGivesIt) {
    // The blank, the slash and the two bytes of "é" make the URL-encoded forms differ from each
    // other and from the plain text.
    const std::string password = "pa ss/7é";
    const std::vector<TourSecret> secrets{{"the password", password}, {"a short key", "k3y9"}};
    const fs::path folder = scratchFolder() / "scanned";
    fs::create_directories(folder);
    // "query" has upper-case hex and an escaped blank, "form" lower-case hex and a plus. "clean"
    // holds near misses: the slash missing, one character changed, and the hex of only the first
    // five bytes.
    const std::pair<const char*, std::string> contents[] = {
        {"as-is", "x" + password + "x"},    {"base64", withoutPadding(platform::toBase64(password))},
        {"hex", platform::toHex(password)}, {"query", "a=pa%20ss%2F7%C3%A9&b=1"},
        {"form", "a=pa+ss%2f7%c3%a9"},      {"scrambled", xorWith("log line " + password, "kelu")},
        {"short", "{\"k\":\"k3y9\"}"},      {"clean", "pa ss 7 k3y k3y8 " + platform::toHex("pa ss")},
    };
    std::vector<fs::path> files;
    for (const auto& [name, content] : contents) {
        files.push_back(folder / name);
        platform::writeFile(files.back(), content);
    }

    std::vector<std::string> found = findSecrets(secrets, files, "kelu");
    // Turns "<folder>/hex holds the password in hex" into "hex:the password in hex"; 7 is the
    // length of " holds ". The path is cut at the first blank, so it must contain none.
    for (std::string& finding : found) {
        finding = fs::path(finding.substr(0, finding.find(' '))).filename().string() + ':' +
                  finding.substr(finding.find(" holds ") + 7);
    }
    EXPECT_THAT(found,
                ElementsAre("as-is:the password", "base64:the password in Base64", "hex:the password in hex",
                            "query:the password URL-encoded", "form:the password URL-encoded",
                            "scrambled:the password", "short:a short key"));
}

TEST(TourSecrets, FindsSecretsInNamesAndWhatOthersMayReach) {
    const fs::path home = scratchFolder() / "home";
    const auto make = [&](const fs::path& relative, mode_t mode, bool isFolder = false) {
        const fs::path path = home / relative;
        if (isFolder) {
            fs::create_directories(path);
        } else {
            platform::writeFile(path, "x");
        }
        // Set after creation, so that the process's umask has no say in the mode.
        chmod(path.c_str(), mode);
    };
    make("", 0700, true);
    make("closed", 0700, true);
    make("closed/open-inside", 0755, true);  // Nobody else gets this far.
    make("closed/open-inside/open-too", 0755, true);
    make("closed/own.txt", 0600);
    make("closed/read-by-all.txt", 0644);
    // Others may write here, which is reported even though the folder around it is closed.
    make("closed/writable-by-all", 0733, true);
    make("closed/k3y9.log", 0600);

    EXPECT_THAT(findSecretsInNames({{"a short key", "k3y9"}}, home),
                ElementsAre(HasSubstr("closed/k3y9.log holds a short key")));
    std::vector<std::string> open = findOpenModes(home);
    for (std::string& finding : open) {
        finding = fs::relative(finding.substr(0, finding.find(" is open")), home).string() +
                  finding.substr(finding.find(" (mode"));
    }
    // In any order, since a directory's entries come in none that is specified.
    // "closed/open-inside" is missing because its parent is closed, while "open-too" has an open
    // parent.
    EXPECT_THAT(open, UnorderedElementsAre("closed/open-inside/open-too (mode 0755)",
                                           "closed/read-by-all.txt (mode 0644)",
                                           "closed/writable-by-all (mode 0733)"));
}

}  // namespace
}  // namespace test

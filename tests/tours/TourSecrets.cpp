#include "tests/tours/TourSecrets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/core/Encoding.h"
#include "platform/storage/Files.h"
#include "standins/service/ServiceCall.h"

namespace test {
namespace {

using nlohmann::json;

/// Shorter ones turn up by chance, in numbers and words.
constexpr std::size_t minimumSecretBytes = 4;

// Looked for anywhere in the lower-cased name: "logKey" counts because of "key", and so would
// "monkey". Hence these must be in lower case themselves.
constexpr std::string_view secretWords[] = {"key", "salt", "secret", "sign", "token"};
/// The members of the framework's requests that carry its secrets. Its "session_secret" is the time of its
/// first request, which that request also carries as its "timestamp": no log can keep it out.
constexpr const char* serviceSecretMembers[] = {"AppSecret", "signature", "token_key"};

std::string lowerCase(std::string text) {
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // the bytes of UTF-8 text can be where char is signed.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isSecretName(const std::string& name) {
    const std::string lower = lowerCase(name);
    return std::ranges::any_of(secretWords,
                               [&](std::string_view word) { return lower.find(word) != lower.npos; });
}

/// A key table holds several keys, between '|'.
void addSettingSecrets(const json& node, const std::string& path, bool isSecret,
                       std::vector<TourSecret>& out) {
    // Once a name on the way down is secret, all strings in the objects below it count as secret,
    // whatever their own names. The path grows with dots, so "logKey" within "framework" is
    // reported as "the setting framework.logKey".
    if (node.is_object()) {
        for (const auto& [name, value] : node.items()) {
            addSettingSecrets(value, path.empty() ? name : path + '.' + name, isSecret || isSecretName(name),
                              out);
        }
    } else if (node.is_string() && isSecret) {
        const std::string value = node.get<std::string>();
        out.push_back({"the setting " + path, value});
        // The whole table has been added above; this adds its parts. For "abcd|efgh", start 0 and
        // end 4 give "abcd", then start 5 finds no further '|', so end becomes 9 and gives "efgh";
        // start 10 ends the loop. A value without '|' adds nothing here.
        for (std::size_t start = 0, end = 0; value.find('|') != value.npos && start < value.size();
             start = end + 1) {
            end = std::min(value.find('|', start), value.size());
            out.push_back({"a key of the setting " + path, value.substr(start, end - start)});
        }
    }
}

/// The texts of the settings that are no secret: host names, paths, sources.
void addPublicTexts(const json& node, bool isSecret, std::vector<std::string>& out) {
    // Uses the same rule for secret names as addSettingSecrets, so that a secret never lands among
    // the public texts through its own setting and thereby cancels itself in secretsOf.
    if (node.is_object()) {
        for (const auto& [name, value] : node.items()) {
            addPublicTexts(value, isSecret || isSecretName(name), out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) {
            addPublicTexts(value, isSecret, out);
        }
    } else if (node.is_string() && !isSecret) {
        out.push_back(node.get<std::string>());
    }
}

void addServiceSecrets(const json& node, std::vector<TourSecret>& out) {
    // Ends the descent: the recursion below passes on every member's value, whatever its type.
    if (!node.is_object()) {
        return;
    }
    for (const char* member : serviceSecretMembers) {
        // A member of another type is passed over, since get would throw on it.
        if (const auto found = node.find(member); found != node.end() && found->is_string()) {
            out.push_back(
                {std::string("a \"") + member + "\" of the framework's service", found->get<std::string>()});
        }
    }
    for (const auto& [name, value] : node.items()) {
        addServiceSecrets(value, out);
    }
}

std::string upperCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

/// As a URL's query or a form carries it: all but the unreserved characters escaped, in either case of hex,
/// and a blank escaped or as "+".
std::vector<std::string> urlEncodedForms(const std::string& value) {
    // Tries both cases of hex with both ways to write a blank. "a b/" gives "a%20b%2F", "a+b%2F",
    // "a%20b%2f" and "a+b%2f".
    std::vector<std::string> forms;
    for (const bool upperHex : {true, false}) {
        for (const bool blankAsPlus : {false, true}) {
            std::string encoded;
            for (const char c : value) {
                const auto byte = static_cast<unsigned char>(c);
                if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
                    encoded += c;
                } else if (c == ' ' && blankAsPlus) {
                    encoded += '+';
                } else {
                    const std::string hex = platform::toHex(std::string(1, c));
                    encoded += '%' + (upperHex ? upperCase(hex) : hex);
                }
            }
            // Skips an encoding that changes nothing, which the plain form covers, and repeats:
            // "a/b" has no blank, so only two of its four encodings differ.
            if (encoded != value && std::ranges::find(forms, encoded) == forms.end()) {
                forms.push_back(std::move(encoded));
            }
        }
    }
    return forms;
}

/// The secret as it stands, and in the forms in which bytes are written as text.
std::vector<std::pair<std::string, std::string>> formsOf(const std::string& value) {
    std::string base64 = platform::toBase64(value);
    // Without its padding the text is found whether or not the writer padded it: "abcd" becomes
    // "YWJjZA", which "YWJjZA==" contains as well.
    base64.erase(base64.find_last_not_of('=') + 1);
    // The plain form stands first and has an empty label, so a finding for it ends with the
    // secret's name alone.
    std::vector<std::pair<std::string, std::string>> forms{{"", value},
                                                           {" in Base64", base64},
                                                           {" in hex", platform::toHex(value)},
                                                           {" in hex", upperCase(platform::toHex(value))}};
    for (std::string& encoded : urlEncodedForms(value)) {
        forms.emplace_back(" URL-encoded", std::move(encoded));
    }
    return forms;
}

/// The first form of the secret that `text` holds, if any.
std::optional<std::string> formIn(const std::string& text, const TourSecret& secret) {
    for (const auto& [form, encoded] : formsOf(secret.value)) {
        // An empty value would be found in every text, so secrets must not be empty; secretsOf
        // sees to that with its least length.
        if (text.find(encoded) != text.npos) {
            return form;
        }
    }
    return std::nullopt;
}

// XOR with a repeated key undoes itself, so the same step scrambles and unscrambles. With a key of
// 4 bytes, the byte at 5 meets key[1]. An empty key leaves the content as it is and never reaches
// the division by its size.
std::string scrambled(std::string content, const std::string& key) {
    for (std::size_t at = 0; at < content.size() && !key.empty(); ++at) {
        content[at] ^= key[at % key.size()];
    }
    return content;
}

}  // namespace

// The order of the steps matters: first gather, then drop what cannot be searched for, then merge
// repeats, and only then add the stream names, which must escape the dropping.
std::vector<TourSecret> secretsOf(standins::World& world, const json& defaults) {
    std::vector<TourSecret> secrets;
    world.api.withState([&](const standins::PlatformState& state) {
        for (const auto& [uid, account] : state.accounts) {
            secrets.push_back({"the password of " + account.account, account.password});
        }
        for (const auto& [token, uid] : state.sessions) {
            secrets.push_back({"a session token (\"sid\") of user " + std::to_string(uid), token});
        }
        for (const auto& [token, openId] : state.socialTokens) {
            secrets.push_back({"an access token of a social sign-in", token});
        }
    });
    // Also those of sessions that have ended since.
    for (const standins::HttpRequest& request : world.api.server().requests()) {
        // Empty values may enter the list here and below; the test of the length drops them later.
        secrets.push_back({"the \"sid\" of a request to " + request.path, request.parameter("sid")});
    }
    for (const standins::ChatFrame& login : world.chat.received("loginreq")) {
        for (const char* member : {"sid", "ssid"}) {
            secrets.push_back({std::string("the \"") + member + "\" of a chat log-in",
                               login.command.value(member, std::string())});
        }
    }
    const auto sign = world.service.appSign(standins::FrameworkService::sampleAppId);
    secrets.push_back({"the framework's app signature", sign.value_or("")});
    secrets.push_back({"the framework's app secret", standins::appSecret(sign.value_or(""))});
    for (const standins::ServiceCall& call : world.service.calls()) {
        addServiceSecrets(call.body, secrets);
    }
    addSettingSecrets(defaults, "", false, secrets);
    addSettingSecrets(world.settingsOverlay(), "", false, secrets);
    // A secret that is part of a public text cannot be told from it: the framework's log key "kelu" is part
    // of each of its host names.
    std::vector<std::string> publicTexts;
    addPublicTexts(defaults, false, publicTexts);
    addPublicTexts(world.settingsOverlay(), false, publicTexts);
    // Compares against the texts of both the defaults and the overlay, so it has to wait until
    // both have been read. A value of 3 bytes goes; one of 4 stays unless a public text contains
    // it.
    std::erase_if(secrets, [&](const TourSecret& secret) {
        return secret.value.size() < minimumSecretBytes ||
               std::ranges::any_of(publicTexts, [&](const std::string& text) {
                   return text.find(secret.value) != text.npos;
               });
    });
    // Sorting brings equal values together, as unique needs. Being stable, it keeps the name added
    // first: a session token that a request also carried is reported as the session token, not as
    // the request's "sid".
    std::ranges::stable_sort(secrets, {}, &TourSecret::value);
    const auto repeated = std::ranges::unique(secrets, {}, &TourSecret::value);
    secrets.erase(repeated.begin(), repeated.end());
    // Short, but never where it could be by chance: as the last part of an address.
    world.api.withState([&](const standins::PlatformState& state) {
        for (const auto& [id, room] : state.rooms) {
            // The slash is part of the value searched for, so a bare name in running text is no
            // finding.
            secrets.push_back({"the stream name of room " + std::to_string(id), '/' + room.videoId});
        }
    });
    return secrets;
}

std::vector<std::string> findSecrets(const std::vector<TourSecret>& secrets,
                                     const std::vector<std::filesystem::path>& files,
                                     const std::string& logKey) {
    std::vector<std::string> findings;
    for (const auto& file : files) {
        // A file that cannot be read counts as empty and gives no finding.
        const std::string content = platform::readFile(file).value_or("");
        const std::string unscrambled = scrambled(content, logKey);
        for (const TourSecret& secret : secrets) {
            // At most one line per file and secret: the content as it stands goes first, and the
            // unscrambled one is searched only if that held nothing.
            auto form = formIn(content, secret);
            if (!form) {
                form = formIn(unscrambled, secret);
            }
            if (form) {
                findings.push_back(file.string() + " holds " + secret.name + *form);
            }
        }
    }
    return findings;
}

std::vector<std::string> findSecretsInNames(const std::vector<TourSecret>& secrets,
                                            const std::filesystem::path& root) {
    std::vector<std::string> findings;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Relative to the root, so that the path above it cannot cause a finding. A secret in a
        // folder's name is reported for the folder and again for each entry below it.
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        for (const TourSecret& secret : secrets) {
            if (const auto form = formIn(name, secret)) {
                findings.push_back("the name " + entry.path().string() + " holds " + secret.name + *form);
            }
        }
    }
    return findings;
}

std::vector<std::string> findOpenModes(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    constexpr fs::perms othersMayTouch = fs::perms::group_all | fs::perms::others_all;
    constexpr fs::perms othersMayWrite = fs::perms::group_write | fs::perms::others_write;
    // Judges a folder by its own mode alone; the folders further up are not looked at.
    const auto isOpen = [&](const fs::path& path) {
        return (fs::symlink_status(path).permissions() & othersMayTouch) != fs::perms::none;
    };
    std::vector<std::string> findings;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The status of the entry itself, not of a link's target. A link is neither a regular file
        // nor a folder here, so it is never reported.
        const fs::file_status status = entry.symlink_status();
        const fs::perms mode = status.permissions();
        // A folder that others may read or enter shows nothing while its own folder keeps them out.
        const bool exposed =
            fs::is_regular_file(status)
                ? (mode & othersMayTouch) != fs::perms::none
                : fs::is_directory(status) && ((mode & othersMayWrite) != fs::perms::none ||
                                               (isOpen(entry.path()) && isOpen(entry.path().parent_path())));
        if (exposed) {
            // The mask leaves at most four octal digits, so the text fits with room to spare.
            char text[16];
            std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode) & 07777u);
            findings.push_back(entry.path().string() + " is open to others than its owner (mode " + text +
                               ')');
        }
    }
    return findings;
}

}  // namespace test

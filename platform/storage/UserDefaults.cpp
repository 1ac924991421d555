#include "platform/storage/UserDefaults.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/StoreLog.h"

namespace platform {
namespace {

using Values = std::map<std::string, std::string>;

// One for all instances, since two of them may name the same file.
std::mutex changing;

/// Once in each process for each file, at its first use: a save that was killed left its draft.
void removeDraftsOnce(const std::filesystem::path& file) {
    static auto* tidiedBy = new std::map<std::filesystem::path, pid_t>;
    // By pid, so that a forked child, which may start after saves of its parent were killed, looks too.
    if (pid_t& process = (*tidiedBy)[file]; process != ::getpid()) {
        process = ::getpid();
        if (const std::size_t removed = removeAbandonedDrafts(file); removed > 0) {
            logStoreProblem("The defaults file " + file.string() + ": removed " + std::to_string(removed) +
                            (removed == 1 ? " draft of a save that did not finish"
                                          : " drafts of saves that did not finish"));
        }
    }
}

/// Nothing when the file is damaged and stays where it is, which a save must not write over.
std::optional<Values> load(const std::filesystem::path& file) {
    removeDraftsOnce(file);
    const std::string content = readFile(file).value_or("");
    if (content.empty()) {
        return Values();
    }
    rapidjson::Document document;
    // Without recursion: a damaged file must not exhaust the stack, however deep it nests.
    if (document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size()).HasParseError() ||
        !document.IsObject()) {
        const SetAside aside = setAsideDamaged(file, "The defaults file");
        logStoreProblem(aside.line);
        return aside.done ? std::optional(Values()) : std::nullopt;
    }
    Values values;
    for (const auto& [name, value] : std::as_const(document).GetObject()) {
        if (value.IsString()) {
            values[name.GetString()].assign(value.GetString(), value.GetStringLength());
        }
    }
    return values;
}

bool store(const std::filesystem::path& file, const Values& values) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    for (const auto& [key, value] : values) {
        writer.Key(key.c_str());
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    if (writeFile(file, {text.GetString(), text.GetSize()})) {
        return true;
    }
    logStoreProblem("The defaults file " + file.string() +
                    " cannot be written: " + std::error_code(errno, std::generic_category()).message());
    return false;
}

}  // namespace

UserDefaults::UserDefaults(std::string domain) : domain_(std::move(domain)) {}

std::optional<std::string> UserDefaults::get(const std::string& key) const {
    const std::lock_guard lock(changing);
    const std::optional<Values> values = load(file());
    if (!values) {
        return std::nullopt;
    }
    const auto found = values->find(key);
    return found == values->end() ? std::nullopt : std::optional(found->second);
}

bool UserDefaults::set(const std::string& key, const std::string& value) {
    const std::lock_guard lock(changing);
    std::optional<Values> values = load(file());
    if (!values) {
        return false;
    }
    (*values)[key] = value;
    return store(file(), *values);
}

bool UserDefaults::remove(const std::string& key) {
    const std::lock_guard lock(changing);
    std::optional<Values> values = load(file());
    return values && (values->erase(key) == 0 || store(file(), *values));
}

std::filesystem::path UserDefaults::file() const {
    return folders::config() / (domain_ + ".defaults.json");
}

}  // namespace platform

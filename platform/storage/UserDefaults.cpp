#include "platform/storage/UserDefaults.h"

#include <map>
#include <mutex>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace platform {
namespace {

using Values = std::map<std::string, std::string>;

// One for all instances, since two of them may name the same file.
std::mutex changing;

Values load(const std::filesystem::path& file) {
    const std::string content = readFile(file).value_or("");
    rapidjson::Document document;
    Values values;
    // Without recursion: a damaged file must not exhaust the stack, however deep it nests.
    if (!document.Parse<rapidjson::kParseIterativeFlag>(content.data(), content.size()).HasParseError() &&
        document.IsObject()) {
        for (const auto& [name, value] : document.GetObject()) {
            if (value.IsString()) {
                values[name.GetString()].assign(value.GetString(), value.GetStringLength());
            }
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
    return writeFile(file, {text.GetString(), text.GetSize()});
}

}  // namespace

UserDefaults::UserDefaults(std::string domain) : domain_(std::move(domain)) {}

std::optional<std::string> UserDefaults::get(const std::string& key) const {
    const Values values = load(file());
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

bool UserDefaults::set(const std::string& key, const std::string& value) {
    const std::lock_guard lock(changing);
    Values values = load(file());
    values[key] = value;
    return store(file(), values);
}

bool UserDefaults::remove(const std::string& key) {
    const std::lock_guard lock(changing);
    Values values = load(file());
    return values.erase(key) == 0 || store(file(), values);
}

std::filesystem::path UserDefaults::file() const {
    return folders::config() / (domain_ + ".defaults.json");
}

}  // namespace platform

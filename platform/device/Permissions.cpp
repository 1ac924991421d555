/*
 * Settles a permission from its setting first, then from the remembered answer, and turns to the
 * prompt only when neither decides. A request hops to the main queue, where those for one
 * permission that arrive while its prompt is open share that prompt and its answer. The answer is
 * stored before the callbacks run, so they already see the new status.
 */
#include "platform/device/Permissions.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/MainQueue.h"
#include "platform/storage/Settings.h"
#include "platform/storage/UserDefaults.h"

namespace platform::permissions {
namespace {

using Prompt = std::function<void(Permission, Answer)>;

// Indexed by the enum's value, so both keep one order: Permission::location is 2 and gives
// "permissions.location".
constexpr std::array names = {"camera", "microphone", "location", "photos", "notifications"};

// Touched on the main thread only.
struct Prompting {
    Prompt prompt;
    std::map<Permission, std::vector<Answer>> waiting;
};

Prompting& prompting() {
    static auto& instance = *new Prompting;
    return instance;
}

std::string keyOf(Permission permission) {
    return std::string("permissions.") + names.at(static_cast<std::size_t>(permission));
}

void answerWaiting(Permission permission, bool granted) {
    decide(permission, granted);
    // The list is emptied before the answers run, so one that requests again cannot alter the list
    // being walked.
    for (const Answer& answer : std::exchange(prompting().waiting[permission], {})) {
        answer(granted);
    }
}

void ask(Permission permission, Answer answer) {
    if (const auto known = status(permission); known != PermissionStatus::notDetermined) {
        answer(known == PermissionStatus::granted);
        return;
    }
    auto& waiting = prompting().waiting[permission];
    waiting.push_back(std::move(answer));
    // A second caller makes the size 2 and only waits, since the first caller's prompt will answer
    // both.
    if (waiting.size() > 1) {
        return;
    }
    if (prompting().prompt) {
        prompting().prompt(permission, [permission](bool granted) { answerWaiting(permission, granted); });
    } else {
        answerWaiting(permission, true);
    }
}

}  // namespace

PermissionStatus status(Permission permission) {
    const std::string key = keyOf(permission);
    // The position of the matched word becomes the enum value, so "denied", at 2, must stay third.
    const auto set =
        static_cast<PermissionStatus>(settings().choice(key, {"ask", "restricted", "denied", "granted"}));
    if (set != PermissionStatus::notDetermined) {
        return set;
    }
    const auto remembered = UserDefaults().get(key);
    if (!remembered) {
        return PermissionStatus::notDetermined;
    }
    return *remembered == "granted" ? PermissionStatus::granted : PermissionStatus::denied;
}

void checkSettings() {
    for (std::size_t index = 0; index < names.size(); ++index) {
        status(static_cast<Permission>(index));
    }
}

void request(Permission permission, Answer answer) {
    mainQueue().post([permission, answer = std::move(answer)] { ask(permission, answer); });
}

void decide(Permission permission, bool granted) {
    UserDefaults().set(keyOf(permission), granted ? "granted" : "denied");
}

void setPrompt(Prompt prompt) {
    prompting().prompt = std::move(prompt);
}

}  // namespace platform::permissions

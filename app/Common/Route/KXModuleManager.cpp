/*
 * Keeps the registered modules and passes application events to them one by one. Each event method
 * hands the matching KXModule method to forward(), which calls it on a snapshot of the list.
 * registerModule() and unregisterModule() change that list.
 */
#include "app/Common/Route/KXModuleManager.h"

namespace kx {

KXModuleManager& KXModuleManager::sharedInstance() {
    static auto* manager = new KXModuleManager;
    return *manager;
}

void KXModuleManager::registerModule(std::shared_ptr<KXModule> module) {
    if (module) {
        // Listed first, so that the module is already in allModules() while initModule() runs. A
        // module registered twice receives each event twice.
        modules_.push_back(module);
        module->initModule();
    }
}

void KXModuleManager::unregisterModule(const std::shared_ptr<KXModule>& module) {
    // Removes every entry of the module, if there are several.
    std::erase(modules_, module);
}

// The copy shares ownership: a module unregistered during an event still receives it, and a newly
// registered one waits for the next.
template <typename Event, typename... Args>
void KXModuleManager::forward(Event event, const Args&... args) const {
    // Over a copy, since a module may register or unregister others.
    for (const auto& receiver : allModules()) {
        (receiver.get()->*event)(args...);
    }
}

bool KXModuleManager::applicationDidFinishLaunchingWithOptions(const QJsonObject& options) const {
    forward(&KXModule::applicationDidFinishLaunchingWithOptions, options);
    return true;
}

void KXModuleManager::applicationWillResignActive() const {
    forward(&KXModule::applicationWillResignActive);
}

void KXModuleManager::applicationDidEnterBackground() const {
    forward(&KXModule::applicationDidEnterBackground);
}

void KXModuleManager::applicationWillEnterForeground() const {
    forward(&KXModule::applicationWillEnterForeground);
}

void KXModuleManager::applicationDidBecomeActive() const {
    forward(&KXModule::applicationDidBecomeActive);
}

void KXModuleManager::applicationWillTerminate() const {
    forward(&KXModule::applicationWillTerminate);
}

void KXModuleManager::applicationDidReceiveRemoteNotification(const QJsonObject& userInfo) const {
    forward(&KXModule::applicationDidReceiveRemoteNotification, userInfo);
}

}  // namespace kx

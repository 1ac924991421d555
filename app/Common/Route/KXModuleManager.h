// Forwards the application's events to the registered modules, in the order of registration. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "app/Common/Route/KXModule.h"

namespace kx {

class KXModuleManager {
public:
    static KXModuleManager& sharedInstance();

    /// Calls the module's initModule(). Ignores null.
    void registerModule(std::shared_ptr<KXModule> module);
    /// Calling releaseModule() is left to the caller.
    void unregisterModule(const std::shared_ptr<KXModule>& module);

    std::vector<std::shared_ptr<KXModule>> allModules() const { return modules_; }

    /// Always true: no module can stop the launch.
    bool applicationDidFinishLaunchingWithOptions(const QJsonObject& options) const;
    void applicationWillResignActive() const;
    void applicationDidEnterBackground() const;
    void applicationWillEnterForeground() const;
    void applicationDidBecomeActive() const;
    void applicationWillTerminate() const;
    void applicationDidReceiveRemoteNotification(const QJsonObject& userInfo) const;

private:
    template <typename Event, typename... Args>
    void forward(Event event, const Args&... args) const;

    std::vector<std::shared_ptr<KXModule>> modules_;
};

}  // namespace kx

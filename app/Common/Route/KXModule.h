// A part of the app that follows the application's life cycle through KXModuleManager. Main thread.
#pragma once

#include <QJsonObject>
#include <concepts>
#include <memory>

namespace kx {

class KXModule {
public:
    virtual ~KXModule() = default;

    /// The one instance of that class of module, created on first use.
    template <std::derived_from<KXModule> Module>
    static std::shared_ptr<Module> sharedInstance() {
        auto& instance = instanceOf<Module>();
        if (!instance) {
            instance = std::make_shared<Module>();
        }
        return instance;
    }

    template <std::derived_from<KXModule> Module>
    static void freeSharedInstance() {
        instanceOf<Module>().reset();
    }

    virtual void initModule() {}
    virtual void releaseModule() {}

    virtual void applicationDidFinishLaunchingWithOptions(const QJsonObject& /*options*/) {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveRemoteNotification(const QJsonObject& /*userInfo*/) {}

private:
    template <typename Module>
    static std::shared_ptr<Module>& instanceOf() {
        static auto* instance = new std::shared_ptr<Module>;
        return *instance;
    }
};

}  // namespace kx

#include "framework/ve/engine/base/AppLifeCycleObserver.h"

#include "platform/device/Machine.h"

namespace AVE {

using platform::ApplicationState;

AppLifeCycleObserver::AppLifeCycleObserver(std::function<void(bool)> callback)
    : subscription_(platform::machine().applicationState.watch(
          [callback = std::move(callback)](ApplicationState state) {
              callback(state == ApplicationState::background);
          })) {}

bool AppLifeCycleObserver::isInBackground() {
    return platform::machine().applicationState.get() == ApplicationState::background;
}

}  // namespace AVE

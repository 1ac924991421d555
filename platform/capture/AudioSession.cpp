#include "platform/capture/AudioSession.h"

namespace platform {

AudioSession& audioSession() {
    static auto* const session = new AudioSession;
    return *session;
}

}  // namespace platform

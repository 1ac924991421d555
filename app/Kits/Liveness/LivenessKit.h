// The check that a living person sits before the camera. Main thread.
#pragma once

#include <QByteArray>

#include "ui/core/WeakDelegate.h"
#include "ui/pages/Page.h"

namespace kx::LivenessKit {

/// Gets one of the three calls, and then dismisses the capture page.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void livenessDidSucceed(const QByteArray& verificationData) = 0;
    virtual void livenessDidFail() = 0;
    virtual void livenessDidCancel() = 0;
};

/// The page to present. Null when the kit cannot be configured: the user has refused the camera.
ui::Page* makeCapturePage(ui::WeakDelegate<Receiver> receiver);

}  // namespace kx::LivenessKit

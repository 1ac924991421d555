// The camera's switches, which the pre-live overlay and the control bar both offer. Main thread.
#pragma once

namespace kx {

class CameraControlsDelegate {
public:
    virtual ~CameraControlsDelegate() = default;

    virtual void changeCameraPos() {}
    virtual void changeFlash() {}
    virtual void changeMirror() {}
};

}  // namespace kx

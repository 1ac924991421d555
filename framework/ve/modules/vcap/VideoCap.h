// The module "vcap", which produces the published picture: CVideoCapImpl from the camera, VideoCapExternal
// and MediaCapExternal from a device of the app.
//
// The engine's control thread calls it; SetFrameRate may also come from the rate control's. Operations
// return 0 for success, and -1 where the variant does not support them.
#pragma once

#include <string>

#include "framework/ve/engine/base/CaptureClock.h"
#include "framework/ve/modules/vrnd/VideoRnd.h"

namespace AVE {

class CVideoCap : public CModuleBase {
public:
    explicit CVideoCap(CCaptureClock& clock) : CModuleBase("vcap"), clock_(clock) {}

    int ConnectStream(int /*pin*/, CStreamConnector downstream) override {
        output_ = std::move(downstream);
        return 0;
    }

    // Both before the module is started.
    /// Told the size that is encoded.
    void OnSize(CDelegate<int, int> delegate) { sizeChanged_ = std::move(delegate); }
    void OnDeviceError(CDelegate<const std::string&, int> delegate) { deviceError_ = std::move(delegate); }

    virtual int StartCapture() = 0;
    virtual int StopCapture() = 0;
    virtual int SetFrameRate(int framesPerSecond) = 0;
    virtual int SetEncodeResolution(int width, int height) = 0;
    virtual int SetDeviceId(const std::string& id) = 0;

    // The controls of a camera, which a source without one ignores.
    virtual int SetResolution(int /*width*/, int /*height*/) { return 0; }
    virtual int SetFrontCam(int /*front*/) { return 0; }
    virtual int SetView(platform::ViewHandlePtr /*view*/) { return 0; }
    virtual int SetViewMode(int /*mode*/) { return 0; }
    virtual int SetViewRotation(int /*degrees*/) { return 0; }
    /// An orientation is 1 upright, 2 upside down, or 3 and 4 for the two sides.
    virtual int SetCaptureRotation(int /*orientation*/) { return 0; }
    virtual int SetAppOrientation(int /*orientation*/) { return 0; }
    virtual int StartPreview() { return 0; }
    virtual int StopPreview() { return 0; }
    virtual int EnableTorch(bool /*on*/) { return 0; }
    virtual int TakeSnapshot(SnapshotDelegate /*done*/) { return 0; }
    virtual int SetPowerlineFreq(unsigned /*hertz*/) { return 0; }

    // What only the camera variant does to its pictures.
    virtual int EnableBeautifying(int /*features*/) { return -1; }
    virtual int SetPolishStep(float /*step*/) { return -1; }
    virtual int SetPolishFactor(float /*factor*/) { return -1; }
    virtual int SetWhitenFactor(float /*factor*/) { return -1; }
    virtual int SetSharpenFactor(float /*factor*/) { return -1; }
    virtual int SetFilter(int /*index*/) { return -1; }
    virtual int EnableCapMirror(bool /*on*/) { return -1; }
    virtual int EnablePreviewMirror(bool /*on*/) { return -1; }
    virtual int SetWaterMarkPath(const std::string& /*path*/) { return -1; }
    virtual int SetCapWaterMarkRect(platform::Rect /*rect*/) { return -1; }
    virtual int SetPreviewWaterMarkRect(platform::Rect /*rect*/) { return -1; }

protected:
    static constexpr platform::Size defaultEncodeSize{360, 640};

    CCaptureClock& clock_;
    CStreamConnector output_;
    CDelegate<int, int> sizeChanged_;
    CDelegate<const std::string&, int> deviceError_;
};

}  // namespace AVE

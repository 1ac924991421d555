// The viewfinder and shutter behind pickImage(). It is presented, and dismisses itself. Main thread.
#pragma once

#include "platform/capture/Camera.h"
#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace ui {

class Button;
class Label;
class VideoView;

class CameraPage : public Page {
public:
    /// `taken` runs once the page has gone; with a null image when the user has given up.
    explicit CameraPage(std::function<void(const QImage&)> taken);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void switchCamera();
    void close(const QImage& photo);

    std::function<void(const QImage&)> taken_;
    VideoView* viewfinder_ = nullptr;
    Label* failure_ = nullptr;
    Button* shutter_ = nullptr;
    StatusBarStyle earlierStatusBar_ = StatusBarStyle::dark;
    platform::Camera camera_;
};

}  // namespace ui

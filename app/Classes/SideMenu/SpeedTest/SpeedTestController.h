// The page "网络测速": it times five uploads to the push host and opens the report. Main thread.
//
// Leaving the page does not end a run.
#pragma once

#include <memory>
#include <vector>

#include "app/Classes/SideMenu/SpeedTest/SpeedPage.h"

namespace ui {
class Button;
}

namespace kx {

class CircleProgressView;
class TuvelUploader;

class SpeedTestController : public SpeedPage {
public:
    SpeedTestController() : SpeedPage("网络测速") {}
    ~SpeedTestController() override;

protected:
    void viewDidLoad() override;

private:
    void uploadTest();
    void resetSpeedTest();
    /// `share` is how much of the running upload has been sent.
    void showProgress(double share = 0);
    void showReport();

    CircleProgressView* progress_ = nullptr;
    ui::Button* uploadBtn_ = nullptr;
    QWidget* rocketView_ = nullptr;
    std::shared_ptr<TuvelUploader> uploader_;
    int finished_ = 0;
    std::vector<qint64> samples_;  ///< The bytes per second of each accepted upload.
};

}  // namespace kx

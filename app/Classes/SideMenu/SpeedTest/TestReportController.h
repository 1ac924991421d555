// The page "测速报告": it shows the measured upload rate, and chooses the live's quality by it. Main thread.
#pragma once

#include "app/Classes/SideMenu/SpeedTest/SpeedPage.h"

namespace ui {
class Label;
class RichLabel;
}  // namespace ui

namespace kx {

class TestReportController : public SpeedPage {
public:
    TestReportController() : SpeedPage("测速报告") {}

    /// Before the page shows. With 0, nothing was measured and nothing is chosen.
    void setTestResult(qint64 bytesPerSecond) { avgBytes_ = bytesPerSecond; }

    static QString bytesToBps(qint64 bitsPerSecond);
    /// Sets the quality for this run of the app, and returns its name.
    static QString bytesToQuality(qint64 bitsPerSecond);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    qint64 avgBytes_ = 0;
    ui::Label* uploadBps_ = nullptr;
    ui::Label* uploadSpeed_ = nullptr;
    ui::Label* uploadResult_ = nullptr;
    ui::RichLabel* uploadQuality_ = nullptr;
};

}  // namespace kx

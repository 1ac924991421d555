// The page that diagnoses the way to the push server, and shows the log for the host to copy. Main thread.
#pragma once

#include <optional>

#include "app/Classes/SideMenu/LightPage.h"
#include "app/Vendor/NetDiagnosis/NetDiagnosis.h"
#include "platform/core/Timer.h"
#include "ui/controls/TextView.h"

namespace kx {

class NetDiagnoController : public LightPage {
public:
    /// Writes the log to the console.
    void emailLogInfo() const;

protected:
    void viewDidLoad() override;

private:
    void addSubviews();
    ui::Button* addButton(const QString& title, int x);
    void makeDiagnosis();
    void startOrStop();
    void setRunning(bool running);
    void copyToPasteBoard();

    bool isRunning_ = false;
    ui::Button* startBtn_ = nullptr;
    ui::TextView* logView_ = nullptr;
    platform::Timer startBtnRest_;
    std::optional<NetDiagnosis> diagnosis_;
};

}  // namespace kx

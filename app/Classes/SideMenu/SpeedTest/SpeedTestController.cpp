/*
 * Measures upload speed by sending one generated file five times. A tap on the button starts a
 * run, and the uploader's callbacks then drive the gauge and collect a rate for each success. The
 * end of the run resets the page and hands the average to a report page.
 */
#include "app/Classes/SideMenu/SpeedTest/SpeedTestController.h"

#include <numeric>

#include "app/Classes/SideMenu/SpeedTest/TestReportController.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CircleProgressView.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Vendor/Tuvel/TuvelUploader.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/pages/Navigation.h"

namespace kx {
namespace {

constexpr int uploadCount = 5;
// The gauge runs to 5 x 100 = 500, so each upload fills a fifth of it.
constexpr double gaugeUnitsPerUpload = 100;

/// Half a minute of silence at 128 kbit/s, some 500 KB. If it cannot be written, its upload fails.
QString makeTestFile() {
    constexpr int frameCount = 1200;
    constexpr std::size_t frameBytes = 417;
    std::string frame = "\xFF\xFB\x90";
    // Pads the three header bytes with zeros to the full frame. 1200 frames of 417 bytes make
    // 500,400 bytes.
    frame.resize(frameBytes);
    std::string content;
    for (int count = 0; count < frameCount; ++count) {
        content += frame;
    }
    const auto file = platform::folders::temporary() / "test.mp3";
    platform::writeFile(file, content);
    return QString::fromStdString(file);
}

QUrl uploadUrl() {
    const QString& pushIP = KXGlobalObject::sharedKXGlobalObject().DLPushIP;
    // A dispatcher may name the ingest's port along with its address.
    const QString edge = pushIP.count(':') == 1 ? pushIP.section(':', 0, 0) : pushIP;
    // Holds just the scheme and path; the host and port are set below, with the host from the
    // settings if no push address is known.
    QUrl url("http:/hello");
    url.setHost(edge.isEmpty() ? QString::fromStdString(platform::settings().text("push.dl.ingestHost"))
                               : edge);
    url.setPort(static_cast<int>(platform::settings().integer("push.dl.speedTestPort")));
    return url;
}

}  // namespace

// The callbacks capture a plain pointer to this page, so a run must be stopped before the page is
// gone.
SpeedTestController::~SpeedTestController() {
    if (uploader_) {
        uploader_->stopUpload();
    }
}

void SpeedTestController::viewDidLoad() {
    SpeedPage::viewDidLoad();
    progress_ = new CircleProgressView(this);
    progress_->setGeometry(centred(140, 230, 230));
    progress_->setTimeLimit(uploadCount * gaugeUnitsPerUpload);
    rocketView_ = new ui::ImageView(this, "ic_speedtest_rocket");
    rocketView_->setGeometry(centred(215, 80, 80));
    (new ui::ImageView(this, "ic_speedtest_mark"))->setGeometry(centred(155, 200, 200));
    uploadBtn_ = new ui::Button(this, {}, ui::font(15));
    uploadBtn_->setGeometry(centred(430, 184, 50));
    uploadBtn_->setBackgroundColor(accentColor);
    uploadBtn_->setBorder(ui::rgb(0x0088E5), 0.5);
    uploadBtn_->setCornerRadius(25);
    uploadBtn_->onClick = [this] { uploadTest(); };
    resetSpeedTest();
    // The upload URL is built at each tap and not here, so an address that arrives after this call
    // is still used.
    KXGlobalObject::sharedKXGlobalObject().updatePushUrls();
}

void SpeedTestController::uploadTest() {
    // A second tap must not replace the uploader or clear the counts while a run is using them.
    if (uploader_ && uploader_->isRunning()) {
        logLine("不要启动太多上传任务，会很累的诶");
        return;
    }
    uploadBtn_->setTitle("测速中");
    rocketView_->hide();
    finished_ = 0;
    samples_.clear();

    uploader_ = std::make_shared<TuvelUploader>();
    uploader_->addFiles(std::vector(uploadCount, TuvelFile::withPath(makeTestFile())));
    uploader_->uploadOneFileSucceeded = [this](int, qint64 totalBytes, double seconds) {
        samples_.push_back(static_cast<qint64>(static_cast<double>(totalBytes) / seconds));
        ++finished_;
        showProgress();
    };
    // A failure also counts as finished, so the gauge moves on, but it adds no sample. A transport
    // error ends the whole run; the reset comes after showProgress(), or the gauge would not stay
    // at 0.
    uploader_->uploadOneFileFailed = [this](int, const TuvelError& error, double) {
        ++finished_;
        showProgress();
        if (error.isTransportError()) {
            uploader_->stopUpload();
            resetSpeedTest();
        }
    };
    uploader_->uploadOneFileProgress = [this](int, const TuvelProgress& sent, double) {
        showProgress(static_cast<double>(sent.completedUnitCount) / static_cast<double>(sent.totalUnitCount));
    };
    uploader_->uploadAllFilesComplete = [this] { showReport(); };
    // Started last, when every callback is in place.
    uploader_->startUploadWithURL(uploadUrl());
}

void SpeedTestController::resetSpeedTest() {
    uploadBtn_->setTitle("开始测速");
    progress_->setElapsedTime(0);
    rocketView_->show();
}

// With two uploads finished and half of the third sent, the gauge stands at (2 + 0.5) x 100 = 250.
void SpeedTestController::showProgress(double share) {
    progress_->setElapsedTime((finished_ + share) * gaugeUnitsPerUpload);
}

void SpeedTestController::showReport() {
    resetSpeedTest();
    // A page that is sliding out still lives, but has left its stack.
    if (navigation() && navigation()->topPage() == this) {
        // The result is set before the push, since the report reads it when it appears. Only
        // accepted uploads count in the average; with none of them it is 0, which also avoids a
        // division by zero.
        auto* report = new TestReportController;
        report->setTestResult(
            samples_.empty() ? 0 : std::reduce(samples_.begin(), samples_.end()) / std::ssize(samples_));
        navigation()->push(report);
    }
}

}  // namespace kx

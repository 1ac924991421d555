/*
 * Turns an average in bytes per second into a displayed rate and a quality level. viewDidLoad()
 * builds the labels with placeholder values, and viewWillAppear() fills them from the result,
 * which must be set by then.
 */
#include "app/Classes/SideMenu/SpeedTest/TestReportController.h"

#include <algorithm>

#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/controls/RichLabel.h"

namespace kx {

// Reuses the byte formatter, which only sees a number, and swaps the unit's letter: "MB" becomes
// "Mbps".
QString TestReportController::bytesToBps(qint64 bitsPerSecond) {
    return CommonFunc::bytesToAvaiUnit(bitsPerSecond).replace('B', "bps");
}

// Each full 1,048,576 bit/s is one step up, held to the three names. 250,000 bytes per second are
// 2,000,000 bit/s, which is step 1, "高清"; from 2,097,152 bit/s on it is "超清". The step is also
// stored as the QualityType, so the names must keep the order of that type's values.
QString TestReportController::bytesToQuality(qint64 bitsPerSecond) {
    constexpr qint64 bitsPerQualityStep = 1 << 20;
    constexpr const char* names[] = {"标清", "高清", "超清"};
    const qint64 quality = std::clamp<qint64>(bitsPerSecond / bitsPerQualityStep, 0, std::ssize(names) - 1);
    KXGlobalObject::sharedKXGlobalObject().qualityType = QualityType{quality};
    return names[quality];
}

void TestReportController::viewDidLoad() {
    SpeedPage::viewDidLoad();
    const int iconLeft = width() / 2 - 60 - 8;
    (new ui::ImageView(this, "ic_speedtest_upload"))->setGeometry(iconLeft, 160, 16, 16);
    // Wide enough for the longest rate.
    const auto addLine = [&](const QString& text, int left, int top) {
        auto* label = new ui::Label(this, text, ui::boldFont(16), textColor);
        label->setGeometry(left, top, 140, 32);
        return label;
    };
    const int left = iconLeft + 16 + 10;
    addLine("上传速度", left, 152);
    uploadBps_ = addLine("0 Mbps", left, 184);
    uploadSpeed_ = addLine("= 0 kb/s", left - 4, 216);
    uploadResult_ = new ui::Label(this, "根据您当前的检测结果， 已为您自动选择", ui::boldFont(14), textColor,
                                  Qt::AlignHCenter);
    uploadResult_->setGeometry(20, 288, width() - 40, 32);
    uploadQuality_ = new ui::RichLabel(this, {}, Qt::AlignHCenter);
    uploadQuality_->setGeometry(40, 330, width() - 80, 32);
}

void TestReportController::viewWillAppear() {
    SpeedPage::viewWillAppear();
    uploadResult_->setVisible(avgBytes_ != 0);
    uploadQuality_->setVisible(avgBytes_ != 0);
    // The placeholders stay, and the quality chosen earlier is left alone, because
    // bytesToQuality() is not reached.
    if (avgBytes_ == 0) {
        return;
    }
    const qint64 bitsPerSecond = avgBytes_ * 8;
    uploadBps_->setText(bytesToBps(bitsPerSecond));
    uploadSpeed_->setText("= " + CommonFunc::bytesToAvaiUnit(avgBytes_) + "/s");
    uploadQuality_->setText(ui::RichText()
                                .append("清晰度为：", ui::boldFont(14), textColor)
                                .append(bytesToQuality(bitsPerSecond), ui::font(22), accentColor));
}

}  // namespace kx

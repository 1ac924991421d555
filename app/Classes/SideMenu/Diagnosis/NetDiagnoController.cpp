#include "app/Classes/SideMenu/Diagnosis/NetDiagnoController.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"

namespace kx {
namespace {

constexpr QColor borderColor = ui::rgb(0xE4E4E4);
constexpr std::chrono::seconds restAfterPress{3};

NetDiagnosis::Subject currentSubject() {
    const KXGlobalObject& global = KXGlobalObject::sharedKXGlobalObject();
    const QString nickname = global.user() ? global.user()->nickname : QString();
    return {.appCode = "varnix",
            .appName = "Varnix直播",
            .userId = nickname.isEmpty() ? "匿名" : nickname,
            .domain = global.liveModel ? global.liveModel->rtmpUrl() : textSetting("push.dl.ingestHost")};
}

}  // namespace

void NetDiagnoController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0xF2F2F2));
    addBaseNavigation("网络诊断");
    addSubviews();
    makeDiagnosis();
    startOrStop();
}

void NetDiagnoController::addSubviews() {
    logView_ = new ui::TextView(this, QString(), ui::font(10));
    logView_->setGeometry(rect().adjusted(0, navigationHeight, 0, -60));
    logView_->setContentsMargins(8, 8, 8, 8);
    logView_->setBackgroundColor(Qt::white);
    logView_->setBorder(borderColor, 0.5);
    logView_->setEditable(false);

    startBtn_ = addButton("开始诊断", 20);
    startBtn_->onClick = [this] { startOrStop(); };
    addButton("复制结果", width() / 2 + 10)->onClick = [this] { copyToPasteBoard(); };
}

ui::Button* NetDiagnoController::addButton(const QString& title, int x) {
    auto* button = new ui::Button(this, title, ui::font(12));
    button->setGeometry(x, height() - 50, width() / 2 - 30, 40);
    button->setCornerRadius(20);
    button->setBorder(borderColor, 0.5);
    button->setBackgroundColor(ui::rgb(0x4D4D4D));
    return button;
}

void NetDiagnoController::makeDiagnosis() {
    diagnosis_.emplace(currentSubject());
    diagnosis_->onStarted = [] { logInfo("开始诊断～～～"); };
    diagnosis_->onStep = [this](const QString& text) { logView_->appendText(text); };
    diagnosis_->onEnded = [this](const QString&) { setRunning(false); };
}

void NetDiagnoController::startOrStop() {
    startBtn_->setInteractive(false);
    startBtnRest_.start(restAfterPress, [this] { startBtn_->setInteractive(true); });
    setRunning(!isRunning_);
    if (isRunning_) {
        logView_->setText({});
        diagnosis_->start();
    } else {
        diagnosis_->stop();
    }
}

void NetDiagnoController::setRunning(bool running) {
    isRunning_ = running;
    startBtn_->setTitle(running ? "停止诊断" : "开始诊断");
    if (!running) {
        CommonFunc::clearAllMessages(this);
    }
}

void NetDiagnoController::copyToPasteBoard() {
    QGuiApplication::clipboard()->setText(logView_->text());
    CommonFunc::showTip("结果已复制", this);
}

void NetDiagnoController::emailLogInfo() const {
    if (diagnosis_) {
        diagnosis_->printLog();
    }
}

}  // namespace kx

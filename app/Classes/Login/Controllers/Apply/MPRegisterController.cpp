/*
 * Builds the form, whose rows write straight into registerModel_, and takes the applicant from
 * there to the ID-card page. nextClick stops at the first complaint; otherwise it presents a
 * capture page, which answers through the three liveness methods. Success stores its data in the
 * model and opens the next step, while failure and cancelling return to the form. The next page
 * gets a copy of the model, so the data must be in it before openIDCardStep runs.
 */
#include "app/Classes/Login/Controllers/Apply/MPRegisterController.h"

#include <QRegularExpression>
#include <array>

#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectController.h"
#include "app/Classes/Login/Controllers/Apply/MPIDCardController.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Api/Endpoints/Browse.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Toast.h"

namespace kx {
namespace {

constexpr int rowHeight = 60;
constexpr int margin = 20;
constexpr int titleWidth = 80;
constexpr int valueLeft = margin + titleWidth;
constexpr int sectionGap = 30;
constexpr std::chrono::milliseconds toastDuration{1500};

}  // namespace

// The first 17 digits are multiplied by the weights and summed, and the sum modulo 11 picks the
// check character. For 11010519491231002X the sum is 167, 167 % 11 is 2, and the character at
// index 2 is X. A small x passes too.
bool MPRegisterController::validIDCard(const QString& number) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(R"([1-9]\d{5}[1-9]\d{3}(0\d|1[0-2])([0-2]\d|3[01])\d{3}[\dXx])"));
    constexpr std::array weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    constexpr std::string_view checkCharacters = "10X98765432";
    // Must come before the sum: the shape guarantees 18 characters with digits in the first 17, so
    // digitValue is never -1 and neither the index nor back() leaves the string, even for empty
    // input.
    if (!shape.match(number).hasMatch()) {
        return false;
    }
    std::size_t sum = 0;
    for (qsizetype place = 0; place < std::ssize(weights); ++place) {
        sum += number[place].digitValue() * weights[place];
    }
    return number.back().toUpper() == QChar(checkCharacters[sum % checkCharacters.size()]);
}

void MPRegisterController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0xF8F8F8));
    addBaseNavigation("完善资料");

    // Four rows from 30 end at 270, the gap moves the next to 300, two more end at 420, and the
    // button stands at 450.
    nextRowTop_ = sectionGap;
    addTextRow("姓名", "请输入您的真实姓名", registerModel_.username);
    addOptionRow("性别", "男", "女", [this](bool isFemale) {
        registerModel_.gender = isFemale ? MPRegisterModel::female : MPRegisterModel::male;
    });
    addOptionRow("国外直播", "否", "是", [this](bool isForeign) { registerModel_.isForeign = isForeign; });
    addCategoryRow();

    nextRowTop_ += sectionGap;
    addTextRow("QQ号", "便于客服联系及问题反馈", registerModel_.qq)
        ->setKeyboard(ui::TextField::Keyboard::number);
    addTextRow("身份证", "请输入您的身份证号", registerModel_.IDNo)
        ->setKeyboard(ui::TextField::Keyboard::ascii);

    addFilledButton(containerView(), "下一步", {10, nextRowTop_ + sectionGap, width() - 20, 40},
                    [this] { nextClick(); });
    loadGameList();
}

ui::View* MPRegisterController::addRow(const QString& title) {
    auto* row = new ui::View(containerView(), Qt::white);
    row->setGeometry(0, nextRowTop_, width(), rowHeight);
    nextRowTop_ += rowHeight;
    labelWithText(row, title, 17, Qt::black)->setGeometry(margin, 0, titleWidth, rowHeight);
    createSeperatorLine(row, ui::rgb(0xCFCFCF, 0.5))
        ->setGeometry(margin, rowHeight - 1, width() - 2 * margin, 1);
    return row;
}

ui::TextField* MPRegisterController::addTextRow(const QString& title, const QString& placeholder,
                                                QString& value) {
    auto* field = new ui::TextField(addRow(title), placeholder, ui::font(17));
    field->setGeometry(valueLeft, 0, width() - valueLeft - margin, rowHeight);
    // Keeps a reference to `value`, which must therefore live as long as the field is in use; the
    // callers pass members of registerModel_.
    field->onChange = [&value](const QString& text) { value = text; };
    field->onReturn = [this] { ui::endEditing(this); };
    return field;
}

void MPRegisterController::addOptionRow(const QString& title, const QString& first, const QString& second,
                                        const std::function<void(bool)>& radioClick) {
    constexpr int optionWidth = 55;
    ui::View* row = addRow(title);
    const auto addOption = [row](const QString& text, int left) {
        auto* option = new ui::Button(row, text, ui::font(17), Qt::black);
        option->setGeometry(left, 0, optionWidth, rowHeight);
        option->setPicture("cb_off");
        option->setPicture("cb_on", ui::Button::State::selected);
        option->setPicturePlacement(Qt::LeftEdge, 10);
        option->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return option;
    };
    ui::Button* radio1 = addOption(first, valueLeft);
    ui::Button* radio2 = addOption(second, valueLeft + optionWidth + 30);
    // Copies radioClick, which is only a reference to the caller's temporary, so that the buttons
    // can call it later.
    const auto choose = [=](bool isSecond) {
        radio1->setSelected(!isSecond);
        radio2->setSelected(isSecond);
        radioClick(isSecond);
    };
    radio1->onClick = std::bind_front(choose, false);
    radio2->onClick = std::bind_front(choose, true);
    // Also runs radioClick, so the model holds an answer even for an untouched row: gender becomes
    // male, isForeign false.
    choose(false);
}

void MPRegisterController::addCategoryRow() {
    ui::View* row = addRow("游戏分类");
    auto* value = new ui::Button(row, registerModel_.gameName, ui::font(16), QColor(150, 150, 150));
    value->setGeometry(row->rect());
    // The button covers the whole row, so it goes below the title, which it could otherwise hide.
    value->lower();
    value->setContentsMargins(valueLeft, 0, 15, 0);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setPicture("more_arrow");
    value->setPicturePlacement(Qt::RightEdge, 9);
    setColorForHighlight(value, ui::rgb(0xD9D9D9));
    value->onClick = [this, value] {
        // The picker gets the list as it is at the tap, which is empty until the games have been
        // loaded.
        auto* picker = new MPGameSelectController(gameList_);
        picker->setCompletion(ui::guarded(this, [this, value](const QString& name, const QString& id) {
            value->setTitle(name);
            registerModel_.gameId = id;
            registerModel_.gameName = name;
        }));
        navigation()->push(picker);
    };
}

void MPRegisterController::loadGameList() {
    CommonFunc::showLoadingMessage("", this);
    const auto endLoading = [this](const auto&) { CommonFunc::clearAllMessages(this); };
    const auto loaded = [this, endLoading](const ApiReply& reply) {
        gameList_ = listFromJson<KXGameItem>(reply.data().value("games"));
        endLoading(reply);
    };
    // If the loading fails, the form can still be completed, with the category that registerModel_
    // starts with.
    KXAPITool::loadGameList({.owner = this, .success = loaded, .error = endLoading, .failure = endLoading});
}

QString MPRegisterController::firstComplaint() const {
    if (isEmptyString(registerModel_.username)) {
        return "请输入真实姓名";
    }
    if (isEmptyString(registerModel_.qq)) {
        return "请输入QQ号便于客服联系及问题反馈";
    }
    if (!validIDCard(registerModel_.IDNo)) {
        return "请输入正确的身份证号";
    }
    // A null string, not merely an empty one, stands for no complaint; nextClick tests isNull.
    return isEmptyString(registerModel_.gameId) ? "请选择游戏分类" : QString();
}

void MPRegisterController::nextClick() {
    ui::endEditing(this);
    if (const QString complaint = firstComplaint(); !complaint.isNull()) {
        ui::Toast::open(navigation(), complaint, toastDuration);
    } else if (ui::Page* capturePage = LivenessKit::makeCapturePage(this)) {
        present(capturePage);
    } else {
        // No capture page was made, so the step opens without new verifyData.
        openIDCardStep();
    }
}

void MPRegisterController::openIDCardStep() {
    pushStep(new MPIDCardController(registerModel_));
}

void MPRegisterController::livenessDidSucceed(const QByteArray& verificationData) {
    logLine("活体检测成功");
    registerModel_.verifyData = verificationData.toBase64();
    // The push waits until the capture page has closed; ui::guarded drops it if the form has gone
    // by then.
    dismiss(true, ui::guarded(this, [this] { openIDCardStep(); }));
}

void MPRegisterController::livenessDidFail() {
    logLine("活体检测失败");
    dismiss(true, [] { CommonFunc::showAlert("检测失败，换个姿势再来一次"); });
}

void MPRegisterController::livenessDidCancel() {
    logLine("取消");
    dismiss();
}

}  // namespace kx

#include "app/Classes/Login/Controllers/Phone/PhoneCodePage.h"

#include "app/Classes/Login/Controllers/Phone/KXCountriesViewController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "platform/core/Timer.h"
#include "ui/controls/ImageView.h"

namespace kx {
namespace {

constexpr int rowHeight = 35;
constexpr int sideWidth = 100;
constexpr QColor grey{128, 128, 128};

}  // namespace

int PhoneCodePage::addHeader(const QString& text) {
    auto* icon = new ui::ImageView(containerView(), "ic_phone", ui::ContentMode::center);
    icon->setGeometry(margin, margin, 40, 40);
    labelWithText(containerView(), text, 14, ui::theme::secondaryText)
        ->setGeometry(right(icon), margin, width() - right(icon) - margin, icon->height());
    return bottom(icon) + margin;
}

QRect PhoneCodePage::addForm(int top, const QString& waitingTitle) {
    const int fieldWidth = width() - sideWidth - 3 * margin;
    const auto addRow = [&](int row, const QString& title) {
        ui::Label* label = labelWithText(containerView(), title, 17, Qt::black);
        label->setGeometry(margin, top + row * (rowHeight + margin), sideWidth, rowHeight);
        return QRect(right(label) + margin, label->y(), fieldWidth, rowHeight);
    };

    verifyBtn_ = addFilledButton(containerView(), "获取验证码",
                                 {width() - margin - sideWidth, top, sideWidth, rowHeight}, [this] {
                                     ui::endEditing(this);
                                     verifyBtnClicked();
                                 });
    verifyBtn_->setFont(ui::font(14));
    verifyBtn_->setBackgroundColor(resendColor);
    verifyBtn_->setBackgroundColor(grey, ui::Button::State::disabled);
    verifyBtn_->setTitle(waitingTitle, ui::Button::State::disabled);

    countryBtn_ = addFilledButton(containerView(), "中国大陆", addRow(1, "选择地区:"), [this] {
        ui::endEditing(this);
        present(new KXCountriesViewController);
    });
    countryBtn_->setBackgroundColor(grey);
    selectedCountry_ = KXCountriesViewController::observeSelection([this](const auto& selection) {
        countryCode_ = selection.code;
        countryBtn_->setTitle(selection.country);
    });

    verifyCodeTF_ = new ui::TextField(containerView(), "验证码是六位数字");
    verifyCodeTF_->setGeometry(addRow(2, "验证码:"));
    verifyCodeTF_->setRoundedStyle();
    verifyCodeTF_->setAlignment(Qt::AlignCenter);
    return {margin, top, fieldWidth, rowHeight};
}

void PhoneCodePage::addCommitButton(const QString& title, const QWidget* above) {
    addFilledButton(containerView(), title, {margin, bottom(above) + 15, width() - 2 * margin, 40}, [this] {
        ui::endEditing(this);
        commitBtnClicked();
    });
}

void PhoneCodePage::codeSent() {
    CommonFunc::showMessage("发送成功", this);
    if (!verifyBtn_->isEnabled()) {
        return;
    }
    verifyBtn_->setEnabled(false);
    // The job keeps its own timer alive until it cancels it.
    const auto timer = std::make_shared<platform::Timer>();
    timer->startRepeating(
        std::chrono::seconds(1), [timer, &counter = counter_, button = QPointer(verifyBtn_)] {
            if (counter != 0) {
                --counter;
                if (button) {
                    button->setTitle(QString("%1s重新发送").arg(counter), ui::Button::State::disabled);
                }
                return;
            }
            counter = resendSeconds;
            if (button) {
                button->setEnabled(true);
                button->setBackgroundColor(resendColor);
            }
            timer->cancel();
        });
}

}  // namespace kx

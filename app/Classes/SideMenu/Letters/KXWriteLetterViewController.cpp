#include "app/Classes/SideMenu/Letters/KXWriteLetterViewController.h"

#include "app/Common/Log/Logger.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Api/Endpoints/Records.h"

namespace kx {
namespace {

constexpr std::chrono::seconds leaveDelay{1};
constexpr QSize captionSize{60, 40};

}  // namespace

void KXWriteLetterViewController::viewDidLoad() {
    addBaseNavigation("写私信");
    nameTF_ = addField("收件人: ");
    titleTF_ = addField("标   题: ");
    nameTF_->setObjectName("letterRecipient");
    titleTF_->setObjectName("letterTitle");
    setupForm(nameTF_, titleTF_, 14);
}

ui::TextField* KXWriteLetterViewController::addField(const QString& caption) {
    auto* field = new ui::TextField(containerView());
    field->setContentsMargins(captionSize.width(), 0, 0, 0);
    labelWithText(field, caption, 14, Qt::black)->resize(captionSize);
    return field;
}

void KXWriteLetterViewController::send() {
    if (!require(nameTF_->text(), "请输入收件人") || !require(titleTF_->text(), "请输入主题") ||
        !require(body(), "请输入内容")) {
        return;
    }
    logInfo("request===============");
    ApiCallbacks callbacks = beginRequest();
    callbacks.success = [this, title = titleTF_->text(), content = body()](const ApiReply& reply) {
        showSending();
        KXAPITool::writeLetterWithTitle(title, safeIntegerValueForKey(reply.data(), "uid"), content,
                                        beginDelivery(leaveDelay));
    };
    KXAPITool::checkUserExistWithNickname(nameTF_->text(), std::move(callbacks));
}

}  // namespace kx

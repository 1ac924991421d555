#include "app/Classes/SideMenu/Letters/KXReplyViewController.h"

#include "app/Common/UI/WidgetExtensions.h"
#include "app/Network/Api/Endpoints/Records.h"
#include "ui/pages/Navigation.h"

namespace kx {
namespace {

constexpr std::chrono::seconds leaveDelay{2};

}  // namespace

void KXReplyViewController::viewDidLoad() {
    addBaseNavigation("私信");
    ui::Label* nameLabel = addLine("收件人：", model_.nickname);
    ui::Label* textLabel = addLine("标   题：", model_.title);
    setupForm(nameLabel, textLabel, 16);
}

ui::Label* KXReplyViewController::addLine(const QString& caption, const QString& value) {
    constexpr int lineHeight = 40;
    constexpr int margins = 20;
    ui::Label* line = labelWithText(containerView(), caption, 14, ui::rgb(0xAAAAAA));
    const int column = line->sizeHint().width();
    labelWithText(line, value, 14, Qt::black)->setGeometry(column, 0, width() - column - margins, lineHeight);
    return line;
}

void KXReplyViewController::send() {
    if (require(body(), "请输入内容")) {
        showSending();
        KXAPITool::replyLetterWithTitle(model_.title, model_.touid, body(), model_.ID,
                                        beginDelivery(leaveDelay));
    }
}

void KXReplyViewController::popToBox() {
    constexpr std::size_t mailboxDepth = 3;  // Beneath this page and the letter's.
    const std::vector<ui::Page*>& pages = navigation()->pages();
    if (pages.size() >= mailboxDepth) {
        navigation()->popTo(pages[pages.size() - mailboxDepth]);
    }
}

}  // namespace kx

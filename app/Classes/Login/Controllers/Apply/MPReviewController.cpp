/*
 * Tells the applicant that the review by hand is pending, and shows the room's address. The page
 * is laid out with an empty address line; loadData then fetches the profile, and takeProfile
 * copies part of it into the signed-in user, saves that and fills the line. The button "完成" ends
 * the flow without regard to the profile.
 */
#include "app/Classes/Login/Controllers/Apply/MPReviewController.h"

#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/ImageView.h"

namespace kx {

void MPReviewController::viewDidLoad() {
    addBaseNavigation("等待审核");
    auto* icon = new ui::ImageView(containerView(), "mp_waitingicon");
    icon->move((width() - icon->width()) / 2, 50);

    const auto addLabel = [this](const QString& text, const QColor& color, int top, int height) {
        ui::Label* label = labelWithText(containerView(), text, 14, color, Qt::AlignHCenter);
        label->setGeometry(0, top, width(), height);
        return label;
    };
    const ui::Label* caption = addLabel("您的直播间地址为：", Qt::black, bottom(icon) + 25, 20);
    urlLabel_ = addLabel({}, Qt::black, bottom(caption), 20);
    ui::Label* note = addLabel("目前您的直播间为隐藏状态待官方审核\n 请等待2-3个工作日", ui::rgb(0xA0A0A0),
                               bottom(urlLabel_) + 5, 44);
    note->setMaxLines(2);
    addFilledButton(containerView(), "完成", {10, bottom(note) + 10, width() - 20, 40},
                    [this] { finishFlow(); });
    loadData();
}

void MPReviewController::loadData() {
    CommonFunc::showLoadingMessage("", this);
    KXAPITool::getUserInfo({.owner = this,
                            .success = [this](const ApiReply& reply) { takeProfile(reply); },
                            .error = [this](const ApiReply& reply) { complain(reply.message()); },
                            .failure = [this](const RequestFailure&) { complain("请求失败~请检查网络"); }});
}

void MPReviewController::takeProfile(const ApiReply& reply) {
    CommonFunc::clearAllMessages(this);
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    const auto profile = fromJson<KXUser>(reply.payload());
    // Without a signed-in user or a readable profile, the stored data and the empty address line
    // stay as they are.
    if (!user || !profile) {
        return;
    }
    // Four fields are copied, not the whole profile, so that the rest of the user, such as the
    // password, is kept.
    user->roomUrl = profile->roomUrl;
    user->roomId = profile->roomId;
    user->isAnchor = profile->isAnchor;
    user->status = profile->status;
    KXGlobalObject::saveData();

    if (!isEmptyString(user->roomUrl)) {
        const QString site = "https://" + textSetting("api.webDomain");
        // Takes a full address or only a path: "/88" gets the site put in front, a text that
        // already starts with the site stays unchanged.
        urlLabel_->setText(user->roomUrl.startsWith(site) ? user->roomUrl : site + user->roomUrl);
    }
}

}  // namespace kx

// The current room's muted viewers, page by page. It is shown in a ui::Popup at the bottom, which it sets up
// itself, and closes when the window turns. Main thread.
#pragma once

#include <vector>

#include "app/Classes/Live/Overlays/Mute/KXBlockUserCell.h"
#include "platform/core/Subscription.h"
#include "ui/pages/Page.h"

namespace ui {
class ListView;
}

namespace kx {

struct ApiReply;

class KXBlockUserView : public ui::Page, public KXUnBlockUserDelegate {
public:
    explicit KXBlockUserView(const QRect& contentFrame);

    /// The row stays if the chat is not connected.
    void unBlockUser(const KXBlockUserModel& model) override;
    void closeBlockView();

    const std::vector<KXBlockUserModel>& blockUserList() const { return blockUserList_; }
    bool isAllLoad() const { return isAllLoad_; }

protected:
    void viewDidLoad() override;

private:
    void initPop();
    void setupUI();
    void setUpTable();
    void headerRefreshed();
    void loadMoreData();
    void loadPage(qint64 page, std::function<void(const ApiReply&)> loaded,
                  const std::function<void()>& failed);
    /// Returns whether the page had any rows.
    bool appendPage(const ApiReply& reply);
    void settleFooter();
    void removeBlockUser(const KXBlockUserModel& model);

    QRect contentFrame_;
    ui::ListView* tableView_ = nullptr;
    std::vector<KXBlockUserModel> blockUserList_;
    qint64 pageNum_ = 1;   ///< The pages shown.
    qint64 blockCnt_ = 0;  ///< The total that the server last reported.
    bool isAllLoad_ = false;
    platform::Subscription orientationChange_;
};

}  // namespace kx

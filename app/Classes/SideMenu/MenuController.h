// The side menu: the host's heat level, the ways to the host's tools, and signing out. Main thread.
#pragma once

#include "app/Classes/Live/Models/KXGameItem.h"
#include "app/Network/Api/Models/KXRoomInfo.h"
#include "ui/pages/Page.h"

namespace ui {
class ImageView;
class Label;
class ListCell;
class ListView;
class ProgressBar;
}  // namespace ui

namespace kx {

class MenuController : public ui::Page {
public:
    /// Shows the room's heat level and game. Does nothing without a room, or before the view has loaded.
    void updateAnchorInfo(const std::optional<KXRoomInfo>& roomInfo);

protected:
    void viewDidLoad() override;

private:
    ui::View* makeHeader(int menuWidth);
    void setupTableViewFooter(int menuWidth);
    void loadAvatar();
    void loadData();
    void openRow(int row);
    ui::Page* makeGamePicker();
    void changeGame(const QString& name, const QString& id);
    void logout();

    ui::ImageView* userAvatar_ = nullptr;
    ui::ImageView* levelIcon_ = nullptr;
    ui::ProgressBar* progressView_ = nullptr;
    ui::Label* expLabel_ = nullptr;
    ui::ListView* menuTableView_ = nullptr;
    std::vector<KXGameItem> gamesList_;
};

}  // namespace kx

/*
 * Lets the host narrow the top-level categories by text, unfold one and choose it or one of its
 * sub-categories. The constructor groups the flat game list under its parents once; a search then
 * only collects pointers into those groups, and the table reads its rows from them. The groups
 * must therefore stay unchanged while the page is in use. The choice is kept as a parent and a
 * child, shown in a line above the table and handed to the completion at the end.
 */
#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectController.h"

#include <QRegularExpression>

#include "app/Classes/Live/Controllers/GameSelect/MPGameItemCell.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/RichLabel.h"
#include "ui/controls/TextField.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/lists/EmptyPlaceholder.h"
#include "ui/lists/ListView.h"
#include "ui/pages/Navigation.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr int searchBarHeight = 32;
constexpr int gap = 6;

/// Without case and diacritics.
QString folded(const QString& text) {
    // Form D splits an accented letter into the letter and its marks, so the marks can be dropped
    // alone: "É" ends as "e".
    static const QRegularExpression marks("\\p{Mn}");
    return text.normalized(QString::NormalizationForm_D).remove(marks).toCaseFolded();
}

std::optional<KXGameItem> findGame(const std::vector<KXGameItem>& games, const QString& id, bool isTopLevel) {
    const auto found = std::ranges::find_if(
        games, [&](const KXGameItem& game) { return game.ID == id && game.isTopLevel() == isTopLevel; });
    return found == games.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

MPGameSelectController::MPGameSelectController(const std::vector<KXGameItem>& gameList,
                                               const QString& gameId) {
    for (const KXGameItem& game : gameList) {
        if (game.isTopLevel()) {
            parentModels_.push_back({game});
            std::ranges::copy_if(
                gameList, std::back_inserter(parentModels_.back().children),
                [&](const KXGameItem& child) { return !child.isTopLevel() && child.fid == game.ID; });
        }
    }
    findCurrentChoice(gameList, gameId);
}

// Tries the id as a sub-category first and finds the parent through its fid; an id that is no
// sub-category is looked up among the top-level ones. With an empty id or "0" both stay unset.
void MPGameSelectController::findCurrentChoice(const std::vector<KXGameItem>& gameList,
                                               const QString& gameId) {
    if (!gameId.isEmpty() && gameId != "0") {
        child_ = findGame(gameList, gameId, false);
        parent_ = findGame(gameList, child_ ? child_->fid : gameId, true);
    }
}

void MPGameSelectController::viewDidLoad() {
    addBaseNavigation("游戏分类");
    auto* doneButton = new ui::Button(nullptr, "完成", ui::font(17), ui::theme::accent);
    doneButton->onClick = [this] { done(); };
    setRightBarButton(doneButton);

    addToolbar();
    addTable();
    // Needs the line and the table to exist, since it also gives the table its frame. The search
    // after it, with nothing typed, matches every category and so fills the first rows.
    showCurrentChoice();
    search({});
    ui::onTap(this, [this] { ui::endEditing(this); });
}

void MPGameSelectController::viewWillAppear() {
    ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::dark);
}

void MPGameSelectController::addToolbar() {
    auto* searchBar = new ui::TextField(containerView(), "选择你的直播分类", ui::font(14));
    searchBar->setGeometry(4, gap, width() - 8, searchBarHeight);
    searchBar->setBackgroundColor(ui::theme::groupedBackground);
    searchBar->setCornerRadius(searchBarHeight / 2);
    searchBar->setContentsMargins(searchBarHeight, 0, 4, 0);
    searchBar->setClearButtonEnabled(true);
    searchBar->onChange = [this](const QString& text) { search(text); };
    (new ui::ImageView(searchBar, "ic_game_search"))->setCenter({18, searchBarHeight / 2});

    currentChoice_ = new ui::RichLabel(containerView());
    currentChoice_->setGeometry(12, bottom(searchBar) + gap, width() - 16, 0);
}

void MPGameSelectController::addTable() {
    table_ = new ui::ListView(containerView());
    table_->setSeparator(ui::theme::separator, 12);
    table_->rowCount = [this](int) { return static_cast<int>(filterModels_.size()); };
    table_->rowHeight = [this](ui::IndexPath path) {
        return MPGameItemCell::cellHeight(*filterModels_[path.row], path.row == expendRow_, width());
    };
    table_->makeCell = [this](ui::IndexPath path) { return makeCell(path.row); };

    auto* placeholder = new ui::EmptyPlaceholder("ic_empty_searchresult", "啊哦~无搜索结果哦~",
                                                 ui::boldFont(14), {221, 221, 221});
    placeholder->setVerticalOffset(-60);
    table_->setEmptyView(placeholder);
}

ui::ListCell* MPGameSelectController::makeCell(int row) {
    const MPGameSelectModel* model = filterModels_[row];
    auto* cell = new MPGameItemCell(*model, row == expendRow_, width());
    cell->didTitleTapped = [this, row] { toggleRow(row); };
    // The model points into the grouped categories, not into the filtered list, so clearing that
    // list does not invalidate it.
    cell->didSelectGame = [this, model](const std::optional<KXGameItem>& childGame) {
        parent_ = model->category;
        child_ = childGame;
        showCurrentChoice();
    };
    return cell;
}

void MPGameSelectController::toggleRow(int row) {
    ui::endEditing(this);
    // At most one row is unfolded: with row 0 open, a tap on row 2 folds 0 and unfolds 2, and
    // another tap on 2 leaves none.
    expendRow_ = row == expendRow_ ? std::nullopt : std::optional(row);
    table_->reloadData();
    // Comes after the reload, because unfolding changes the row heights that decide where the row
    // lies.
    table_->scrollToRow({.row = row}, true);
}

void MPGameSelectController::search(const QString& text) {
    const QString wanted = folded(text);
    filterModels_.clear();
    for (const MPGameSelectModel& model : parentModels_) {
        // Only the top-level category is compared; text that occurs just in a sub-category's name
        // does not bring up its parent.
        if (folded(model.category.name).contains(wanted) ||
            folded(model.category.alphaName()).contains(wanted)) {
            filterModels_.push_back(&model);
        }
    }
    // The unfolded row is an index into the filtered list, which has just been rebuilt, so the old
    // number could mean another category.
    expendRow_.reset();
    table_->reloadData();
}

void MPGameSelectController::showCurrentChoice() {
    QString choice = parent_ ? parent_->name : "";
    if (child_) {
        choice = parent_ ? QString("%1 - %2").arg(choice, child_->name) : child_->name;
    }
    ui::RichText line;
    line.append("当前分类:", ui::font(12), MPGameItemCell::textColor)
        .append(choice, ui::font(12), ui::theme::accent);
    currentChoice_->setText(line);
    currentChoice_->setHidden(choice.isEmpty());
    // With no choice the line collapses to nothing and the table, placed from its bottom edge,
    // moves up by 30.
    setHeight(currentChoice_, choice.isEmpty() ? 0 : 30);
    table_->setGeometry(containerView()->rect().adjusted(0, bottom(currentChoice_), 0, 0));
}

void MPGameSelectController::done() {
    if (completion_) {
        // The sub-category takes precedence over its parent. A parent alone counts only if it has
        // a name; otherwise the alert appears and the page stays open. Without a completion
        // nothing is checked and the page just closes.
        const std::optional<KXGameItem>& choice = child_ ? child_ : parent_;
        if (!choice || (!child_ && choice->name.isEmpty())) {
            CommonFunc::showAlert("请选择一个游戏分类");
            return;
        }
        ui::call(completion_, choice->name, choice->ID);
    }
    navigation()->pop();
}

}  // namespace kx

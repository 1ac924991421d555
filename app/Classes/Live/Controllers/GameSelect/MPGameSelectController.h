// The page on which the host picks one game category, from a searchable list of two levels. Push it; it
// pops itself and saves nothing. Main thread.
#pragma once

#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectModel.h"
#include "app/Classes/Other/Base/KXBaseViewController.h"

namespace ui {
class ListCell;
class ListView;
class RichLabel;
}  // namespace ui

namespace kx {

class MPGameSelectController : public KXBaseViewController {
public:
    using Completion = std::function<void(const QString& name, const QString& code)>;

    /// `gameId` is the current category; absent, empty or "0" for none.
    explicit MPGameSelectController(const std::vector<KXGameItem>& gameList, const QString& gameId = {});

    /// Runs on "完成", never on the way back.
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void findCurrentChoice(const std::vector<KXGameItem>& gameList, const QString& gameId);
    void addToolbar();
    void addTable();
    ui::ListCell* makeCell(int row);
    void toggleRow(int row);
    void search(const QString& text);
    void showCurrentChoice();
    void done();

    std::vector<MPGameSelectModel> parentModels_;
    std::vector<const MPGameSelectModel*> filterModels_;  ///< The rows that are shown.
    std::optional<int> expendRow_;
    // The current choice.
    std::optional<KXGameItem> parent_;
    std::optional<KXGameItem> child_;
    Completion completion_;

    ui::RichLabel* currentChoice_ = nullptr;
    ui::ListView* table_ = nullptr;
};

}  // namespace kx

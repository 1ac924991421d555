// A top-level category, which unfolds into a tag for each of its choices. Main thread.
#pragma once

#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectModel.h"
#include "ui/lists/ListCell.h"

namespace kx {

class KXGameItemTag;

class MPGameItemCell : public ui::ListCell {
public:
    static constexpr QColor textColor{34, 34, 34};

    MPGameItemCell(const MPGameSelectModel& model, bool isExpand, int width);

    static int cellHeight(const MPGameSelectModel& model, bool isExpand, int width);

    std::function<void()> didTitleTapped;
    /// Without a sub-category for the tag "无".
    std::function<void(const std::optional<KXGameItem>& childGame)> didSelectGame;

private:
    void addTitle(const KXGameItem& category, bool isExpand, int width);
    void addTags(const MPGameSelectModel& model, int width);

    KXGameItemTag* selectTag_ = nullptr;
};

}  // namespace kx

/*
 * Drives the game category picker as a host would, by clicks and typing, and checks the texts it
 * shows and the choice it returns. Each open() pushes a new picker over the same small list, and
 * its completion writes name and code into `result`. The last test needs no window and asks the
 * cell for its height directly.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/GameSelect/MPGameItemCell.h"
#include "app/Classes/Live/Controllers/GameSelect/MPGameSelectController.h"
#include "tests/support/ui/WindowTest.h"

namespace test {
namespace {

class GameSelect : public WindowTest {
protected:
    // Each entry is an id, its parent's id and a name: 旅行 belongs to 户外, "0" and an empty parent
    // both mean the top level, and 91 names a parent that is not in the list.
    void open(const QString& gameId) {
        auto* picker = new kx::MPGameSelectController(
            {{"11", "1", "旅行"}, {"1", "0", "户外"}, {"2", {}, "Café"}, {"91", "9", "孤儿"}}, gameId);
        picker->setCompletion([this](const QString& name, const QString& code) { result = name + code; });
        showPage()->navigation()->push(picker);
    }

    QString result;
};

TEST_F(GameSelect, StartsFromTheCurrentCategory) {
    for (const auto& [id, line, returned] : {std::tuple{"11", "当前分类:户外 - 旅行", "旅行11"},
                                             {"1", "当前分类:户外", "户外1"},
                                             {"91", "当前分类:孤儿", "孤儿91"}}) {
        open(id);
        EXPECT_TRUE(waitForText(line));
        click("完成");
        EXPECT_EQ(result, returned);
    }
}

TEST_F(GameSelect, NeedsAChoiceAndUnfoldsOneRowAtATime) {
    // No category has the id "0", so nothing is chosen yet and 完成 brings up the hint.
    open("0");
    click("完成");
    EXPECT_TRUE(waitForText("请选择一个游戏分类"));
    click("确定");
    click("户外");
    click("旅行");
    // Unfolding Café folds 户外, which takes 旅行 off the page. 无 then chooses Café itself rather than
    // a child.
    click("Café");
    EXPECT_TRUE(findAll("旅行").isEmpty());
    click("无");
    click("完成");
    EXPECT_EQ(result, "Café2");

    open("11");
    // Going back calls no completion: `result` keeps the earlier choice, not 旅行11.
    click("nav_back");
    EXPECT_EQ(result, "Café2");
}

TEST_F(GameSelect, SearchesTheTopLevelByNameAndPinyin) {
    open({});
    // "huw" begins the pinyin huwai, "CAFE" matches despite case and accent, and 旅行 exists but
    // lies on the second level, so it is not found.
    for (const auto& [text, shown, hidden] : {std::tuple{"huw", "户外", "Café"},
                                              {"外", "户外", "Café"},
                                              {"CAFE", "Café", "户外"},
                                              {"旅行", "啊哦~无搜索结果哦~", "户外"}}) {
        type("选择你的直播分类", text);
        EXPECT_TRUE(waitForText(shown)) << text;
        EXPECT_FALSE(isShowing(hidden)) << text;
    }
}

TEST_F(GameSelect, ARowGrowsWithItsLinesOfTags) {
    const auto heightWith = [](std::size_t children) {
        return kx::MPGameItemCell::cellHeight({.children = std::vector<kx::KXGameItem>(children)}, true, 375);
    };
    // Three tags fill a line at a width of 375; the fourth opens another and adds 44.
    EXPECT_EQ(heightWith(3), 128);
    EXPECT_EQ(heightWith(4), 172);
}

}  // namespace
}  // namespace test

// Every page of the side menu, with data in it.

#include <tuple>

#include "tests/tours/TourSteps.h"

namespace test {
namespace {

void open(const QString& row) {
    openSideMenu();
    click(row);
}

void show(Tour& tour, const QString& text, const std::string& step) {
    tour.awaitText(text);
    tour.step(step);
}

void goHome(const QString& backButton = "nav_back") {
    click(backButton);
    awaitPreparationPage();
    settleUi();
}

void menu(Tour& tour) {
    launchFirstTime(tour);
    signInAsDemoHost(tour);

    open("广告管理");
    show(tour, "全屏广告", "ads");
    goHome();

    // Last month's records, which are whole at any time: on the first of a month this month has no ad income
    // yet, and before the day's first gift none at all.
    open("我的收益");
    for (const auto& [tab, text, step] : {std::tuple{"礼物明细", "棒棒糖", "gifts"},
                                          {"金豆流水", "收到礼物", "beans"},
                                          {"广告收入", "¥", "ad-income"}}) {
        click(tab);
        click("nav_more");
        click("上月记录");
        tour.await("the refresh to end", [] { return !isShowing("正在刷新"); });
        show(tour, text, step);
    }
    goHome();

    open("消息中心");
    show(tour, "求昨天的歌单", "inbox");
    click("求昨天的歌单");
    show(tour, "期待下一场", "letter");
    click("nav_back");
    click("发件箱");
    show(tour, "谢谢支持", "outbox");
    goHome();

    open("网络诊断");
    show(tour, "开始诊断", "diagnosis");
    goHome();

    open("网络测速");
    show(tour, "开始测速", "speed-test");
    click("开始测速");
    show(tour, "清晰度为：", "speed-report");
    tour.expect(tour.world.dispatchers.uploadSink().requests().size() == 5, "five uploads");
    click("nav_return");
    tour.awaitText("开始测速");
    goHome("nav_return");
}

const bool registered = Tour::add("menu", menu);

}  // namespace
}  // namespace test

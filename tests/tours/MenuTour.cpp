// Every page of the side menu, with data in it.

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

    open("我的收益");
    show(tour, "棒棒糖", "gifts");
    click("金豆流水");
    show(tour, "收到礼物", "beans");
    click("广告收入");
    show(tour, "¥", "ad-income");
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

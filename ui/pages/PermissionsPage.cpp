/*
 * Shows one switch for each permission, and asks for a single one in an alert. Both take their
 * texts from the table `wordings`. The switches write through platform::permissions and show what
 * it then reports, while askForPermission() stores nothing itself and passes the user's choice to
 * `answer`.
 */
#include "ui/pages/PermissionsPage.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/Switch.h"
#include "ui/overlays/Alert.h"
#include "ui/pages/Window.h"

namespace ui {
namespace {

using platform::Permission;

struct Wording {
    Permission permission;
    const char* name;
    const char* request;
};

// A permission needs an entry here before it may be asked for, because askForPermission() uses the
// search result without checking that it was found. The order is that of the rows on the page.
constexpr Wording wordings[] = {
    {Permission::camera, "相机", "想访问您的相机"},
    {Permission::microphone, "麦克风", "想访问您的麦克风"},
    {Permission::location, "位置", "想使用您的位置"},
    {Permission::photos, "照片", "想访问您的照片"},
    {Permission::notifications, "通知", "想给您发送通知"},
};

constexpr int margin = 16;
constexpr int rowHeight = 52;

}  // namespace

void PermissionsPage::viewDidLoad() {
    setBackgroundColor(theme::groupedBackground);
    auto* heading = new Label(this, "设置", boldFont(18), theme::text, Qt::AlignHCenter);
    heading->setGeometry(0, theme::statusBarHeight, width(), theme::barHeight);
    auto* done = new Button(this, "完成", ui::font(17), theme::accent);
    done->setGeometry(width() - 68, heading->y(), 68, theme::barHeight);
    done->onClick = [this] { dismiss(); };

    auto* card = new View(this, Qt::white);
    card->setCornerRadius(12);
    // The height follows from the table, 5 * 52 = 260 for five entries, so a new entry gets its
    // row without a change here.
    card->setGeometry(margin, heading->geometry().bottom() + margin, width() - 2 * margin,
                      rowHeight * static_cast<int>(std::size(wordings)));
    int top = 0;
    for (const Wording& wording : wordings) {
        (new Label(card, wording.name))->setGeometry(margin, top, card->width() / 2, rowHeight);
        // Read once, as the page is built; after that a switch is brought up to date only by its
        // own onChange.
        const auto status = platform::permissions::status(wording.permission);
        auto* toggle = new Switch(card, status == platform::PermissionStatus::granted);
        toggle->setObjectName(QString(wording.name) + "权限");
        toggle->setCenter({card->width() - margin - toggle->width() / 2, top + rowHeight / 2});
        toggle->onChange = [toggle, permission = wording.permission](bool granted) {
            platform::permissions::decide(permission, granted);
            // The settings file may have the last word.
            toggle->setOn(platform::permissions::status(permission) == platform::PermissionStatus::granted,
                          true);
        };
        top += rowHeight;
    }
}

void PermissionsPage::viewWillAppear() {
    // Whatever style was set before is restored in viewWillDisappear().
    earlierStatusBar_ = Window::current()->statusBarStyle();
    Window::current()->setStatusBarStyle(StatusBarStyle::dark);
}

void PermissionsPage::viewWillDisappear() {
    Window::current()->setStatusBarStyle(earlierStatusBar_);
}

void askForPermission(Permission permission, platform::permissions::Answer answer) {
    const Wording& wording = *std::ranges::find(wordings, permission, &Wording::permission);
    // Both texts go into one arg() call, which fills them in together, so that a "%2" in the
    // window title is not taken for a placeholder. The index counts the choices in the order given
    // here: 1 is consent, and any other value is a refusal. Reordering them would turn the answer
    // round.
    Alert::open(QString("“%1”%2").arg(Window::current()->windowTitle(), wording.request), {},
                {{"不允许"}, {"好", Choice::Role::highlighted}}, [answer](int index) { answer(index == 1); });
}

}  // namespace ui

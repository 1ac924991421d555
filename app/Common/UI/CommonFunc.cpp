#include "app/Common/UI/CommonFunc.h"

#include "platform/core/MainQueue.h"
#include "ui/core/Calls.h"
#include "ui/overlays/Alert.h"
#include "ui/overlays/Hud.h"
#include "ui/overlays/Toast.h"
#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace kx::CommonFunc {
namespace {

constexpr std::chrono::seconds messageDuration{2};
constexpr std::chrono::seconds tipDuration{1};
constexpr int hudCornerRadius = 4;

ui::Choice confirmChoice() {
    return {"确定", ui::Choice::Role::highlighted};
}

void postAlert(const QString& title, const QString& message, const std::vector<ui::Choice>& choices,
               const ButtonHandler& callback) {
    platform::mainQueue().post([=] { ui::Alert::open(title, message, choices, callback); });
}

void replaceHuds(QWidget* view, std::function<ui::Hud*()> show) {
    ui::post(view, [view, show = std::move(show)] {
        ui::Hud::hideAll(view);
        show()->panel()->setCornerRadius(hudCornerRadius);
    });
}

}  // namespace

void showAlert(const QString& message) {
    showAlert("提示", message);
}

void showAlert(const QString& title, const QString& message, ButtonHandler callback) {
    postAlert(title, message, {confirmChoice()}, callback);
}

void showConfirm(const QString& title, const QString& message, ButtonHandler callback) {
    postAlert(title, message, {{"取消"}, confirmChoice()}, callback);
}

void showAlertWithAction(const QString& title, const QString& message, const QString& action,
                         ButtonHandler callback) {
    postAlert(title, message, {{"确定"}, {action, ui::Choice::Role::highlighted}}, callback);
}

void showMessage(const QString& text, QWidget* view) {
    replaceHuds(view, [=] { return ui::Hud::showText(view, text, messageDuration); });
}

void showLoadingMessage(const QString& text, QWidget* view) {
    replaceHuds(view, [=] { return ui::Hud::showLoading(view, text); });
}

void clearAllMessages(QWidget* view) {
    ui::post(view, [view] { ui::Hud::hideAll(view); });
}

void showTip(const QString& text, QWidget* view, bool isQueue) {
    if (view && !isEmptyString(text)) {
        ui::Toast::open(view, text, tipDuration,
                        isQueue ? ui::Toast::Timing::queued : ui::Toast::Timing::atOnce);
    }
}

ui::Page* findViewController(QWidget* view) {
    return ui::enclosing<ui::Page>(view);
}

ui::Page* getCurrentViewController() {
    return ui::Window::current() ? ui::Window::current()->frontPage() : nullptr;
}

QString bytesToAvaiUnit(qint64 bytes) {
    struct Unit {
        qint64 size;
        int decimals;
        const char* name;
    };
    constexpr Unit units[] = {{1 << 30, 3, "GB"}, {1 << 20, 2, "MB"}, {1 << 10, 1, "KB"}};
    for (const Unit& unit : units) {
        if (bytes >= unit.size) {
            return fixedPoint(static_cast<double>(bytes) / static_cast<double>(unit.size), unit.decimals) +
                   unit.name;
        }
    }
    return QString::number(bytes) + 'B';
}

QMap<QString, QString> getURLParams(const QString& url) {
    QMap<QString, QString> pairs;
    for (const QString& piece : url.section('?', 1).split('&')) {
        if (const QStringList sides = piece.split('='); sides.size() == 2) {
            pairs.insert(sides[0], sides[1]);
        }
    }
    return pairs;
}

QString dateEncode(const QByteArray& data, const QString& key) {
    if (data.isNull() || key.isEmpty()) {
        return {};
    }
    if (data.isEmpty()) {
        return "";
    }
    const QString text = decodeUtf8(data);
    QByteArray scrambled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        scrambled.append(static_cast<char>(text[i].unicode() + key[i % key.size()].unicode()));
    }
    return text.isNull() ? QString() : QString::fromLatin1(scrambled.toBase64());
}

}  // namespace kx::CommonFunc

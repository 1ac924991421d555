/*
 * Builds a panel around a measured text, with room for a wheel above it when loading, and leaves
 * showing and removal to Overlay. Both kinds share the constructor; they differ in whether a timer
 * dismisses them and whether they take clicks.
 */
#include "ui/overlays/Hud.h"

#include <algorithm>

#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Text.h"

namespace ui {
namespace {

constexpr int padding = 18;
constexpr int wheelSide = 36;
constexpr int gap = 8;
constexpr int maxTextWidth = 260;
constexpr int maxLines = 8;

}  // namespace

Hud* Hud::showText(QWidget* host, const QString& text, platform::Duration duration) {
    auto* hud = new Hud(host, text, false);
    // Comes before present(), which ends text editing in the host unless the overlay is
    // transparent for mouse events.
    hud->setInteractive(false);
    hud->present();
    after(hud, duration, [hud] { hud->dismiss(); });
    return hud;
}

Hud* Hud::showLoading(QWidget* host, const QString& detail) {
    auto* hud = new Hud(host, detail, true);
    hud->present();
    return hud;
}

void Hud::hideAll(QWidget* host) {
    for (QObject* child : host->children()) {
        if (auto* hud = dynamic_cast<Hud*>(child)) {
            hud->dismiss();
        }
    }
}

Hud::Hud(QWidget* host, const QString& text, bool spins) : Overlay(host, Placement::center) {
    setObjectName(spins ? "loadingHud" : "textHud");
    backdrop()->setBackgroundColor(Qt::transparent);
    panel()->setBackgroundColor(theme::bezel);
    panel()->setCornerRadius(10);

    auto* label = new Label(panel(), text, ui::font(spins ? 13 : 15), Qt::white, Qt::AlignHCenter);
    label->setMaxLines(maxLines);
    // A host 300 wide leaves 300 - 54 = 246 for the text, one 400 wide is held to 260, and a very
    // narrow one still gets 36.
    const int room = std::clamp(width() - 3 * padding, wheelSide, maxTextWidth);
    const QSize needed = textSize(text, label->font(), room, maxLines);
    const int wheelHeight = spins ? wheelSide + (text.isEmpty() ? 0 : gap) : 0;
    // The label is at least as wide as the wheel, so the panel can hold the wheel even without a
    // text.
    label->setGeometry(padding, padding + wheelHeight, std::max(needed.width(), wheelSide), needed.height());
    panel()->resize(label->width() + 2 * padding, label->y() + label->height() + padding);
    if (spins) {
        (new ActivityIndicator(panel(), Qt::white, wheelSide))
            ->move((panel()->width() - wheelSide) / 2, padding);
    }
}

}  // namespace ui

/*
 * Lays out an explanation, a text field and a button in a popup and passes on what the user
 * answers. Both outcomes leave through the popup's onDismissed: it starts out reporting nothing
 * typed, and confirming swaps in the text before closing.
 */
#include "app/Kits/Social/SocialDialog.h"

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/TextField.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Popup.h"
#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr int margin = 16;
constexpr int innerWidth = 256;
constexpr int controlHeight = 42;

}  // namespace

void SocialDialog::open(std::function<void(const std::optional<QString>& text)> answered) const {
    auto* page = new ui::Page;
    page->setTitle(title);
    int bottom = margin;
    // Leaves a margin below each widget, so the last value of bottom is the page's full height. A
    // label 40 high gives 16, 72, 130 and finally 188.
    const auto stack = [&bottom](QWidget* widget, int height) {
        widget->setGeometry(margin, bottom, innerWidth, height);
        bottom += height + margin;
    };

    auto* label = new ui::Label(page, explanation, ui::font(14));
    label->setMaxLines(5);
    stack(label, label->heightForWidth(innerWidth));
    auto* field = new ui::TextField(page, placeholder);
    field->setRoundedStyle();
    stack(field, controlHeight);
    auto* button = new ui::Button(page, actionTitle);
    button->setBackgroundColor(ui::theme::accent);
    button->setCornerRadius(5);
    stack(button, controlHeight);

    auto* popup = new ui::Popup(ui::Window::current(), page, {innerWidth + 2 * margin, bottom});
    ui::layer(popup->panel()).setClipRadius(8);
    popup->onDismissed = [answered] { answered(std::nullopt); };
    // needsText is copied, as the dialog object may be gone by the time of the click.
    button->onClick = [popup, field, answered, needsText = needsText] {
        if (!needsText || !field->text().isEmpty()) {
            // Replaced before dismiss(), or closing would report a cancellation.
            popup->onDismissed = [answered, text = field->text()] { answered(text); };
            popup->dismiss();
        }
    };
    // Copies the handler, so it must follow the assignment above.
    field->onReturn = button->onClick;
    popup->present();
    field->beginEditing();
}

}  // namespace kx

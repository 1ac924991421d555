/*
 * Borrows a page: the constructor moves it into the panel, present() and the Overlay hooks report
 * its appearance in begin and end pairs, and didDismiss() gives it back. Since another popup may
 * take the page meanwhile, the hooks go through content().
 */
#include "ui/overlays/Popup.h"

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace ui {

Popup::Popup(QWidget* host, Page* content, const QSize& contentSize, Placement placement)
    : Overlay(host, placement),
      content_(content),
      contentOwner_(content->parentWidget()),
      contentSize_(contentSize),
      bar_(new View(panel(), theme::groupedBackground)),
      title_(new Label(bar_, {}, boldFont(17), theme::text, Qt::AlignHCenter)),
      close_(Button::withPicture(bar_, "ui_close", [this] { dismiss(); })) {
    // The page's parent is then the earlier popup's panel, so the real owner is taken from that
    // popup. It is dismissed before the page moves, while its willDismiss() can still reach the
    // page.
    if (Popup* earlier = of(content); earlier && earlier->content() == content) {
        contentOwner_ = earlier->contentOwner_;
        earlier->dismiss();
    }
    content->setParent(panel());
    panel()->setBackgroundColor(Qt::white);
    bar_->show();
    onTap(backdrop(), [this] {
        if (closesOnBackdropTap_) {
            dismiss();
        }
    });
}

Page* Popup::content() const {
    return content_ && content_->parentWidget() == panel() ? content_.data() : nullptr;
}

void Popup::present() {
    // The page has its size before it begins to appear. Its title is read afterwards, as loading
    // may set it.
    layoutSubviews();
    content_->beginAppearance(true);
    title_->setText(content_->title());
    content_->show();
    // The page may have dismissed the popup while loading.
    if (!isDismissing()) {
        Overlay::present();
    }
}

void Popup::setContentSize(const QSize& size) {
    contentSize_ = size;
    layoutSubviews();
}

void Popup::setBarHidden(bool hidden) {
    bar_->setHidden(hidden);
    layoutSubviews();
}

void Popup::layoutSubviews() {
    const int barHeight = bar_->isHidden() ? 0 : theme::barHeight;
    bar_->resize(contentSize_.width(), theme::barHeight);
    title_->setGeometry(bar_->rect().adjusted(close_->width(), 0, -close_->width(), 0));
    panel()->resize(contentSize_ + QSize(0, barHeight));
    if (content()) {
        content()->setGeometry({QPoint(0, barHeight), contentSize_});
    }
    // Comes last, because it places the panel by the size set above.
    Overlay::layoutSubviews();
}

void Popup::didPresent() {
    if (content()) {
        content()->endAppearance();
    }
}

void Popup::willDismiss() {
    if (content()) {
        content()->beginAppearance(false);
    }
}

void Popup::didDismiss() {
    if (Page* page = content()) {
        page->hide();
        page->endAppearance();
        if (contentOwner_) {
            // Without a living owner the page stays in the panel and is deleted with it.
            page->setParent(contentOwner_);
        }
    }
    call(onDismissed);
}

}  // namespace ui

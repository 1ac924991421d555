#include "app/Classes/Live/LinkMic/MPPreview.h"

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"

namespace kx {
namespace {

constexpr QColor borderColor(18, 183, 245);
constexpr double borderWidth = 2;
constexpr QSize loadingSize(40, 20);
constexpr int loadingFontSize = 12;
constexpr QSize closeSize(16, 16);
constexpr int closeInset = 2;
constexpr int nameInset = 4;
constexpr int nameHeight = 12;
constexpr int nameFontSize = 10;
/// A long name shrinks this far before it is cut short.
constexpr double nameMinimumScale = 0.8;
/// Under the white name, dark enough that it reads at 4.5:1 or more over any picture, white included.
constexpr QColor nameBackingColor = ui::rgb(0x000000, 0.6);

}  // namespace

MPPreview::MPPreview(QWidget* parent, const QRect& frame)
    : VideoView(parent, Qt::black),
      loading_(new ui::Label(this, {}, ui::font(loadingFontSize), Qt::white, Qt::AlignCenter)),
      nameBacking_(new ui::View(this, nameBackingColor)),
      nameLabel_(new ui::Label(this, {}, ui::font(nameFontSize), Qt::white)),
      closeBtn_(new ui::Button(this)) {
    setBorder(borderColor, borderWidth);
    setInteractive(true);
    loading_->resize(loadingSize);
    nameLabel_->setTextShadow({Qt::black, {0, 0}, 1});
    nameLabel_->setMinimumScale(nameMinimumScale);
    closeBtn_->setPicture("ic_linkmic_close");
    closeBtn_->setPicture("ic_linkmic_close", ui::Button::State::highlighted);
    closeBtn_->resize(closeSize);
    closeBtn_->onClick = [this] { onPreviewClose(); };
    setGeometry(frame);
    setState(stateNew);
}

void MPPreview::setState(qint64 state) {
    state_ = state;
    switch (state) {
    case stateNew:
    case stateLoading: loading_->setText("加载中"); break;
    case stateDisconnected: loading_->setText("已断开"); break;
    case statePlaying: loading_->hide(); return;
    default: return;
    }
    loading_->show();
    // The last picture of the stream would stay under the label otherwise.
    handle()->clear();
}

void MPPreview::setShowCloseBtn(bool show) {
    showCloseBtn_ = show;
    closeBtn_->setVisible(show);
}

void MPPreview::onPreviewClose() {
    if (delegate) {
        delegate->onPreviewClose(viewInfo_);
    }
}

void MPPreview::onPreviewTouched() {
    if (delegate) {
        delegate->onPreviewTouched(viewInfo_);
    }
}

void MPPreview::layoutSubviews() {
    // The rectangle's own centre lies half a point up and left of the middle.
    loading_->setCenter({width() / 2, height() / 2});
    closeBtn_->move(width() - closeInset - closeSize.width(), closeInset);
    // Along the whole bottom edge, which nothing else takes: 60 points hold five characters of a name.
    nameLabel_->setGeometry(nameInset, height() - nameInset - nameHeight, width() - 2 * nameInset,
                            nameHeight);
    // The co-host's picture may be as light as the name: the strip keeps it readable on any.
    nameBacking_->setGeometry(0, height() - 2 * nameInset - nameHeight, width(), nameHeight + 2 * nameInset);
}

}  // namespace kx

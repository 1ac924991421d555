/*
 * Covers a room with the duration, viewer count and traffic of its live, and leaves the closing to
 * the delegate when the button is tapped. setLiveDetail only fills in texts. setBroadcast chooses
 * between the viewers' column and the notice and then lays out again, as the place of the traffic
 * depends on that choice. The two may be called in either order.
 */
#include "app/Classes/Live/Overlays/Room/MPLiveDetailView.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Classes/Live/Overlays/Room/KXBlurView.h"
#include "ui/controls/Button.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

constexpr QColor titleColor = ui::rgb(0xDCDCDC, 0.5);
constexpr int lineHeight = 24;
constexpr int lineGap = 10;
constexpr int blockGap = 40;
constexpr int columnMargin = 20;

ui::Label* makeLabel(QWidget* parent, const QString& text, const QColor& color = Qt::white, int size = 18) {
    return makeOverlayLabel(parent, text, ui::boldFont(size), color, Qt::AlignHCenter);
}

QString durationText(qint64 seconds) {
    return "直播时长 : " + clockText(seconds);
}

int below(const QWidget* view, int gap) {
    return view->y() + view->height() + gap;
}

}  // namespace

// The children are created in the order of the members, and later siblings lie on top. blurView_
// has to stay the first, or it would cover the texts.
MPLiveDetailView::MPLiveDetailView(QWidget* parent, const QRect& frame)
    : View(parent),
      blurView_(new KXBlurView(this, KXBlurView::Style::dark)),
      liveState_(makeLabel(this, "直播结束", titleColor, 40)),
      seperatorLine_(new ui::View(this, ui::rgb(0xFFFFFF, 0.05))),
      liveTime_(makeLabel(this, durationText(0))),
      notBroadcast_(makeLabel(this, "没有连上服务器，直播没有播出", titleColor, 15)),
      cntLabel_(makeLabel(this, "0")),
      cntTitle_(makeLabel(this, "观看人数", titleColor)),
      trafficUseLabel_(makeLabel(this, "0")),
      trafficUseTitle_(makeLabel(this, "消耗流量", titleColor)),
      backBtn_(new ui::Button(this, "完成", ui::boldFont(18))) {
    backBtn_->setBackgroundColor(QColor(18, 183, 245));
    backBtn_->setBackgroundColor(QColor(28, 193, 255), ui::Button::State::highlighted);
    backBtn_->setBorder(QColor(0, 136, 229), 0.5);
    backBtn_->setCornerRadius(2);
    backBtn_->onClick = [this] { closeView(); };
    notBroadcast_->hide();
    ui::keepGestures(this);
    // Comes last, when all the children that layoutSubviews places exist.
    setGeometry(frame);
}

void MPLiveDetailView::layoutSubviews() {
    const int middle = width() / 2;
    blurView_->setGeometry(rect());
    // Each row hangs on the one above, so the order of these calls matters: below() reads the
    // geometry just set. At a height of 640 the state stands at 200, the time at 250 and the
    // separator at 314.
    liveState_->setGeometry(middle - 100, height() / 2 - 120, 200, 40);
    liveTime_->setGeometry(middle - 100, below(liveState_, lineGap), 200, lineHeight);
    // The notice takes 10 + 24 of the 40 pixels between the time and the separator, so showing it
    // moves no other row.
    notBroadcast_->setGeometry(columnMargin, below(liveTime_, lineGap), width() - 2 * columnMargin,
                               lineHeight);
    seperatorLine_->setGeometry(middle, below(liveTime_, blockGap), 1, 60);

    // Hangs on the separator, which is placed even while hidden. In a width of 320 this column is
    // 120 wide at x 20; the traffic goes to x 180 beside it, or to x 100 when it stands alone.
    const QRect value(columnMargin, seperatorLine_->y() + lineGap, middle - 2 * columnMargin, lineHeight);
    cntLabel_->setGeometry(value);
    cntTitle_->setGeometry(value.translated(0, lineHeight + lineGap));
    // Without the viewers' column, the traffic's stands in the middle.
    const QRect traffic =
        cntLabel_->isHidden() ? value.translated(middle / 2, 0) : value.translated(middle, 0);
    trafficUseLabel_->setGeometry(traffic);
    trafficUseTitle_->setGeometry(traffic.translated(0, lineHeight + lineGap));
    backBtn_->setGeometry(blockGap, below(seperatorLine_, blockGap), width() - 2 * blockGap, 50);
}

// The traffic is shown as it comes, while a negative duration reads as zero.
void MPLiveDetailView::setLiveDetail(qint64 seconds, qint64 viewerCount, const QString& traffic) {
    liveTime_->setText(durationText(seconds));
    cntLabel_->setText(QString::number(viewerCount));
    trafficUseLabel_->setText(traffic);
}

void MPLiveDetailView::setBroadcast(bool broadcast) {
    notBroadcast_->setVisible(!broadcast);
    // The casts give the braced list one element type; from a mix of View and Label pointers it
    // could not be deduced.
    for (ui::View* view : {static_cast<ui::View*>(seperatorLine_), static_cast<ui::View*>(cntLabel_),
                           static_cast<ui::View*>(cntTitle_)}) {
        view->setVisible(broadcast);
    }
    // The size has not changed, so the layout is asked for here. It reads isHidden, which tells
    // what was set above even while the summary itself is not on screen; isVisible would be false
    // then.
    layoutSubviews();
}

void MPLiveDetailView::closeView() {
    if (delegate) {
        delegate->closeLiveView();
    }
}

}  // namespace kx

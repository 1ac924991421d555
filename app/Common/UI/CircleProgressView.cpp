#include "app/Common/UI/CircleProgressView.h"

#include "app/Common/Extension/Text.h"
#include "ui/controls/RichLabel.h"

namespace kx {
namespace {

constexpr int numberSize = 39;
constexpr int signSize = 22;

QFont gaugeFont(int size) {
    QFont font = ui::font(size);
    font.setFamilies(QStringList{"HelveticaNeue"} + font.families());
    return font;
}

}  // namespace

CircleProgressView::CircleProgressView(QWidget* parent)
    : View(parent),
      progressLayer_(new CircleShapeLayer(this)),
      progressLabel_(new ui::RichLabel(this, {}, Qt::AlignCenter)) {
    progressLabel_->hide();
}

void CircleProgressView::setElapsedTime(double elapsed) {
    progressLayer_->setElapsedTime(elapsed);
    progressLabel_->setHidden(elapsed == 0);
    progressLabel_->setText(formatProgressString());
}

void CircleProgressView::setTintColor(const QColor& color) {
    textColor_ = color;
    progressLayer_->setProgressColor(color);
    progressLabel_->setText(formatProgressString());
}

ui::RichText CircleProgressView::formatProgressString() const {
    return ui::RichText()
        .append(fixedPoint(percent() * 100, 0), gaugeFont(numberSize), textColor_)
        .append("%", gaugeFont(signSize), textColor_);
}

void CircleProgressView::layoutSubviews() {
    progressLayer_->setGeometry(rect());
    progressLabel_->setGeometry(rect());
}

}  // namespace kx

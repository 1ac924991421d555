/*
 * Shows a filter's picture over its name and marks the selected cell with the accent colour.
 * setFilter needs a filter that is not null, since it reads from it at once. setState only
 * restyles the cell and keeps no record, so whoever owns the cells must track which one is
 * selected.
 */
#include "app/Classes/Live/Views/MPFilterChooserCell.h"

#include "app/LiveKit/Image/ImageFilter.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"

namespace kx {
namespace {

constexpr QColor titleColor = ui::rgb(0xA5A7AA);

}  // namespace

MPFilterChooserCell::MPFilterChooserCell(QWidget* parent, const QRect& frame)
    : View(parent),
      previewView_(new ui::ImageView(this)),
      titleLabel_(new ui::Label(this, {}, ui::font(14), titleColor, Qt::AlignHCenter)) {
    setGeometry(frame);
    previewView_->setGeometry(6, 10, 90, 90);
    titleLabel_->setGeometry(0, 96, width(), 30);
}

void MPFilterChooserCell::setFilter(std::shared_ptr<ImageFilter> filter) {
    filter_ = std::move(filter);
    const QString picture = filter_->effectImage();
    previewView_->setPicture(picture.isEmpty() ? "filter_preview_normal" : picture);
    titleLabel_->setText(filter_->name().isEmpty() ? "原图" : filter_->name());
}

void MPFilterChooserCell::setState(State state) {
    const bool isSelected = state == State::selected;
    // A width of 0 takes the border away again when the cell is deselected.
    previewView_->setBorder(ui::theme::accent, isSelected ? 3 : 0);
    titleLabel_->setTextColor(isSelected ? ui::theme::accent : titleColor);
}

}  // namespace kx

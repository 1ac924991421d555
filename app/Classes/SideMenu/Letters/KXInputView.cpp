#include "app/Classes/SideMenu/Letters/KXInputView.h"

namespace kx {
namespace {

constexpr auto defaultHint = "请描述您遇到的问题或建议，并注明设备与网络情况。如有紧急问题，请联系客服群。";

}  // namespace

KXInputView::KXInputView(QWidget* parent, const QRect& frame)
    : TextView(parent, QString(), ui::font(14)),
      placeHolderLabel_(new KXTopLeftLabel(this, defaultHint, ui::font(14), ui::rgb(0x808080))) {
    setContentsMargins(5, 10, 10, 10);
    setGeometry(frame);
    placeHolderLabel_->setGeometry(rect().adjusted(10, 10, -10, -10));
    placeHolderLabel_->setVerticalAlignment(KXTopLeftLabel::VerticalAlignment::top);
    placeHolderLabel_->setMaxLines(0);
    onChange = [this](const QString& text) { placeHolderLabel_->setVisible(text.isEmpty()); };
}

}  // namespace kx

#include "app/Classes/Login/Controllers/Phone/KXProtocolViewController.h"

#include <QFile>
#include <QLabel>

#include "platform/storage/Folders.h"
#include "ui/lists/ScrollView.h"

namespace kx {

void KXProtocolViewController::viewDidLoad() {
    addBaseNavigation("用户协议");
    QFile file(platform::folders::resources() / "account/privacy-frame.html");
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    auto* scroller = new ui::ScrollView(containerView());
    scroller->setGeometry(containerView()->rect());

    auto* document = new QLabel(QString::fromUtf8(file.readAll()), scroller->content());
    document->setTextFormat(Qt::RichText);
    document->setFont(ui::font(14));
    document->setWordWrap(true);
    document->setMargin(15);
    document->resize(width(), document->heightForWidth(width()));
    scroller->setContentSize(document->size());
}

}  // namespace kx

/*
 * Collects a picture and an uploaded URL for three photo slots, then passes the completed model to
 * one of two reviews. A tap on a slot leads from uploadCellClick through the picker to saveImage,
 * which fills the slot's `url`; nextClick reads the three and refuses to go on while one is empty.
 * Separately, checkReviewMode asks the server when the page loads whether the automatic review is
 * open, and sets the flag by which nextClick chooses.
 */
#include "app/Classes/Login/Controllers/Apply/MPIDCardController.h"

#include <QBuffer>
#include <algorithm>

#include "app/Classes/Login/Controllers/Apply/MPLivenessReviewController.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Endpoints/Uploads.h"
#include "ui/controls/RichLabel.h"
#include "ui/core/Calls.h"
#include "ui/lists/ScrollView.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/pages/ImagePicker.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

struct PhotoKind {
    const char* caption;
    const char* placeholder;
    const char* example;
    const char* missingText;
};

// Indexed by Photo, so the entries must stand in the order front, back, hold.
constexpr std::array photoKinds{
    PhotoKind{"身份证正面", "ic_idcardfront_normal", "mp_idcard1.png", "请重新选择-身份证正面照"},
    PhotoKind{"身份证反面", "ic_idcardback_normal", "mp_idcard2.png", "请重新选择-身份证反面照"},
    PhotoKind{"手持身份证", "ic_idcardhold_normal", "mp_idcard3.png", "请重新选择-手持身份证正面照"}};

/// With these the server says that the automatic review is not for this user, which needs no alert.
constexpr std::array<qint64, 3> manualReviewCodes{-1013, -1002, -1001};
constexpr QColor cardColor = ui::rgb(0x00B5FC);
constexpr int margin = 20;
constexpr int photoSide = 84;
constexpr int jpegQuality = 75;
// saveImage waits this long after the choice, so that its message or alert does not come up while
// the picker is still closing.
constexpr std::chrono::milliseconds pickerClosingTime{500};

void addCaption(QWidget* card, const QString& text, const QRect& frame) {
    labelWithText(card, text, 12, Qt::white, Qt::AlignHCenter)->setGeometry(frame);
}

// `row` is the strip that the card lies in: a strip of height 300 at 0 gives a card of height 285
// at 10.
ui::View* addCard(QWidget* parent, const QString& title, const QRect& row) {
    auto* card = new ui::View(parent, cardColor);
    card->setGeometry(row.adjusted(margin, 10, -margin, -5));
    card->setCornerRadius(5);
    addCaption(card, title, {0, 10, card->width(), 30});
    return card;
}

}  // namespace

void MPIDCardController::viewDidLoad() {
    setBackgroundColor(ui::rgb(0xF8F8F8));
    addBaseNavigation("实名认证");
    setupUI();
    checkReviewMode();
}

void MPIDCardController::setupUI() {
    auto* scroller = new ui::ScrollView(containerView());
    scroller->setGeometry(containerView()->rect());
    auto* rows = new ui::View(scroller->content(), Qt::white);
    rows->resize(width(), 540);

    ui::View* sides = addCard(rows, " 1.身份证正反面照片+手写“Varnix直播+申请日期”", {0, 0, width(), 300});
    // A slot takes 84 for the button and 20 for its caption: the front one ends at 154, above the
    // line at 166, and the back one runs from 174 to 278, inside the card's 285.
    addSlot(front, sides, 50);
    createSeperatorLine(sides, ui::rgb(0x54CCFA))->setGeometry(0, 166, sides->width(), 1);
    addSlot(back, sides, 174);
    addSlot(hold, addCard(rows, " 2.手持身份证正面照片+手写“Varnix直播+申请日期”", {0, 300, width(), 180}),
            50);

    ui::RichText requirements;
    requirements.append("拍摄时，需保证身份证", ui::font(14), Qt::black)
        .append("边框完整、字体清晰、亮度均匀、本人面部清晰。", ui::font(14), ui::rgb(0xED7975));
    (new ui::RichLabel(rows, requirements))->setGeometry(margin, 480, width() - 2 * margin, 60);

    addFilledButton(scroller->content(), "下一步", {10, bottom(rows) + 10, width() - 20, 40}, [this] {
        nextClick();
    })->setBackgroundColor(cardColor);
    scroller->setContentSize({width(), bottom(rows) + 70});
}

void MPIDCardController::addSlot(Photo photo, QWidget* card, int top) {
    const PhotoKind& kind = photoKinds[photo];
    auto* button = new ui::Button(card);
    button->setObjectName(kind.placeholder);
    // The button's centre lies 20 left of the first third, the example's 20 right of the second:
    // on a card 335 wide, at 91 and 243.
    button->setGeometry(card->width() / 3 - margin - photoSide / 2, top, photoSide, photoSide);
    button->onClick = [this, photo] { uploadCellClick(photo); };
    slots_[photo] = {.button = button, .picture = ui::picture(kind.placeholder)};
    button->setBackgroundImage(slots_[photo].picture);
    addCaption(card, kind.caption, {left(button), bottom(button), photoSide, 20});

    auto* example = new ui::ImageView(card, kind.example);
    example->setCenter({card->width() * 2 / 3 + margin, centerY(button)});
    addCaption(card, "拍摄示例", {left(example), bottom(button), example->width(), 20});
}

// manuallyMode_ starts as true and only a success clears it, so a refusal, a lost connection or a
// tap on "下一步" before the reply leads to the review by hand.
void MPIDCardController::checkReviewMode() {
    const auto refused = [](const ApiReply& reply) {
        if (std::ranges::count(manualReviewCodes, reply.code()) == 0) {
            CommonFunc::showAlert(reply.message());
        }
    };
    KXAPITool::applyfaceCheck(
        {.owner = this, .success = [this](const ApiReply&) { manuallyMode_ = false; }, .error = refused});
}

void MPIDCardController::uploadCellClick(Photo photo) {
    const auto picked = [this, photo](const QImage& image) {
        if (!image.isNull()) {
            ui::after(this, pickerClosingTime, [this, photo, image] { saveImage(slots_[photo], image); });
        }
    };
    // Uncut: a square would lose both ends of the card, whose whole border must show.
    ui::ActionSheet::open(
        this, "请上传对应的照片", {{"拍照"}, {"从手机相册上传"}}, [this, picked](int index) {
            ui::pickImage(this, index == 0 ? ui::ImageSource::camera : ui::ImageSource::library,
                          ui::ImageEditing::none, picked);
        });
}

// The slot shows the photo at once, before the upload has ended. Only this preview is cut to a
// square; the JPEG is made from the whole image. The callbacks may hold `slot` by reference,
// because it lives in the page's fixed array and the page is their owner.
void MPIDCardController::saveImage(Slot& slot, const QImage& image) {
    if (!KXGlobalObject::sharedKXGlobalObject().isLogin) {
        return CommonFunc::showAlert("您还未登录");
    }
    const QPixmap picture = QPixmap::fromImage(ui::middleSquare(image));
    slot.button->setBackgroundImage(picture);
    QBuffer jpeg;
    image.save(&jpeg, "JPEG", jpegQuality);

    // Generic, as it serves ApiReply and RequestFailure alike. If a second photo fails after a
    // first has succeeded, the first comes back, still matching `url`.
    const auto failed = [this, &slot](const auto&) {
        CommonFunc::clearAllMessages(this);
        slot.button->setBackgroundImage(slot.picture);
        CommonFunc::showAlert("上传失败");
    };
    const auto uploaded = [this, &slot, picture, failed](const ApiReply& reply) {
        const QString url = safeStringValueForKey(reply.data(), "file");
        // A success without a URL counts as a failure, for nextClick could not use it.
        if (isEmptyString(url)) {
            return failed(reply);
        }
        slot.url = url;
        slot.picture = picture;
        CommonFunc::clearAllMessages(this);
    };
    CommonFunc::showLoadingMessage("上传中...", this);
    KXAPITool::uploadImageData(jpeg.data(),
                               {.owner = this, .success = uploaded, .error = failed, .failure = failed});
}

// Names just the first missing photo, in the order front, back, hold.
void MPIDCardController::nextClick() {
    for (const Photo photo : {front, back, hold}) {
        if (slots_[photo].url.isEmpty()) {
            return CommonFunc::showTip(photoKinds[photo].missingText, this);
        }
    }
    model_.idcardFront = slots_[front].url;
    model_.idcardBack = slots_[back].url;
    model_.idcardHold = slots_[hold].url;
    if (manuallyMode_) {
        submitForManualReview(model_, "请稍后...");
    } else {
        pushStep(new MPLivenessReviewController(model_));
    }
}

}  // namespace kx

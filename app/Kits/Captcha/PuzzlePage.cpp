/*
 * Cuts the piece out of the scene where the gap lies and moves it in step with the knob.
 * showPuzzle() places the gap and unlocks the slider; the end of a drag locks it and reports the
 * position, so each try needs another showPuzzle(). The page does not judge the position.
 */
#include "app/Kits/Captcha/PuzzlePage.h"

#include <algorithm>

#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

constexpr QRect sceneFrame{16, 16, 260, 150};
// As wide as the scene, so one x fits both knob and piece: from 0 to 260 - 44 = 216.
constexpr QRect trackFrame{16, 180, 260, 44};
constexpr int pieceSide = 44;
constexpr int pieceTop = 62;
constexpr int cornerRadius = 6;

}  // namespace

PuzzlePage::PuzzlePage() : scene_(new ui::ImageView(this, "captcha_scene")) {
    setTitle("安全验证");
    scene_->setGeometry(sceneFrame);
    scene_->setCornerRadius(cornerRadius);

    gap_ = new ui::View(scene_, ui::rgb(0x000000, 0.55));
    gap_->setObjectName("captcha-gap");
    piece_ = new ui::ImageView(scene_);
    piece_->setObjectName("captcha-piece");
    for (ui::View* square : {gap_, static_cast<ui::View*>(piece_)}) {
        square->setGeometry(0, pieceTop, pieceSide, pieceSide);
        square->setCornerRadius(cornerRadius);
        square->setBorder(Qt::white, 1.5);
        square->hide();
    }

    auto* track = new ui::View(this, ui::theme::groupedBackground);
    track->setGeometry(trackFrame);
    track->setCornerRadius(trackFrame.height() / 2);
    hint_ = new ui::Label(track, "加载中...", ui::font(13), ui::theme::secondaryText, Qt::AlignHCenter);
    hint_->setGeometry(track->rect().adjusted(pieceSide, 0, 0, 0));
    knob_ = new ui::ImageView(track, "captcha_knob");
    ui::onPan(knob_, [this](const ui::Pan& pan) { drag(pan); });
    knob_->setInteractive(false);
}

void PuzzlePage::showPuzzle(int gapPosition, const QString& hint) {
    gap_->move(std::clamp(gapPosition, 0, sceneFrame.width() - pieceSide), pieceTop);
    const QPixmap scene = scene_->image();
    const double ratio = scene.devicePixelRatio();
    // QPixmap::copy() counts in device pixels: at a ratio of 2, a gap at (100, 62) is cut from
    // (200, 124) with 88 by 88 pixels.
    piece_->setImage(scene.copy({gap_->pos() * ratio, gap_->size() * ratio}));
    gap_->show();
    piece_->show();
    hint_->setText(hint);
    slideTo(0);
    knob_->setInteractive(true);
}

void PuzzlePage::drag(const ui::Pan& pan) {
    // The translation serves as the position because showPuzzle() has put the knob at 0 before
    // each drag.
    slideTo(std::clamp(pan.translation.x(), 0, sceneFrame.width() - pieceSide));
    if (pan.phase == ui::GesturePhase::ended) {
        // Locked before the report, so that a handler which calls showPuzzle() at once does not
        // have its unlocking undone.
        knob_->setInteractive(false);
        ui::call(onRelease, piece_->x());
    }
}

void PuzzlePage::slideTo(int position) {
    knob_->move(position, 0);
    piece_->move(position, pieceTop);
}

}  // namespace kx

/*
 * Keeps two lists: `fireworks_`, which are counting down, and `explodeFireworks_`, which have
 * reached zero and wait to be removed by uid. One repeating timer lowers the pending ones each
 * second, and `current_` says which of them is on show. The timer starts with the first firework
 * and stops, hiding the badge, when the last pending one goes. Painting is separate: the child
 * widgets are kept from painting to the window, and are rendered into `face_` when their look
 * differs from the one remembered.
 */
#include "app/Classes/Live/Overlays/Firework/MPFireworkTip.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "app/Classes/Live/Overlays/Chat/ShownText.h"
#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

constexpr int iconSide = 36;
constexpr int nameHeight = 18;
constexpr int typeHeight = 18;
constexpr int typeGap = 8;
constexpr int typeLabelWidth = 60;
constexpr QSize timeSize(36, 13);
constexpr int timeDrop = 5;
constexpr QColor brown(153, 102, 51);
/// Of each list, as in the gift area's queue: every sender adds one, and a room may have any number of them.
constexpr std::size_t mostFireworks = 20;

// Gives the end iterator of the same list when the user has none, so callers compare with that
// list's end().
auto findByUid(auto& models, const QString& uid) {
    return std::ranges::find(models, uid, &KXFireWorkModel::uid);
}

}  // namespace

MPFireworkTip::MPFireworkTip(QWidget* parent, const QRect& frame)
    : View(parent),
      fireworkIcon_(new ui::ImageView(this, "firework_2")),
      fireworkUserBg_(new ui::ImageView(this, "bg_name")),
      fireworkUserLabel_(new ui::Label(this, {}, ui::font(14), Qt::white, Qt::AlignHCenter)),
      fireworkTimeBg_(new ui::ImageView(this, "ic_firework_time_bg")),
      fireworkTimeLabel_(new ui::Label(fireworkTimeBg_, "300s", ui::font(10), brown, Qt::AlignHCenter)),
      fireworkTypeBg_(new ui::View(this, ui::rgb(0x000000, 0.8))),
      fireworkTypeLabel_(
          new ui::Label(this, "白银烟花", ui::font(12), QColor(156, 156, 156), Qt::AlignHCenter)) {
    fireworkUserLabel_->setMinimumScale(0.75);
    fireworkTypeBg_->setCornerRadius(8);
    fireworkUserLabel_->setTextShadow(overlayOutline);
    fireworkTypeLabel_->setTextShadow(overlayOutline);
    setGeometry(frame);
    hide();
    ui::onTap(this, [this] { handleTap(); });
    // This must come after all the parts are made. The search is recursive and so includes the
    // time label, which is a child of its background; a widget added later would be neither
    // filtered nor compared.
    for (QWidget* part : findChildren<QWidget*>()) {
        parts_.push_back(part);
        part->installEventFilter(this);
    }
}

void MPFireworkTip::layoutSubviews() {
    const auto centred = [this](int top, const QSize& size) {
        return QRect(QPoint((width() - size.width()) / 2, top), size);
    };
    // In the default height of 80 the rows fill the badge exactly: 18 + 36 + 8 + 18 = 80, so `top`
    // is 0 and the icon ends at 54. The time plate then spans 46 to 59, hanging 5 below the icon,
    // and the type begins at 62.
    const int top = (height() - nameHeight - iconSide - typeGap - typeHeight) / 2;
    const int iconBottom = top + nameHeight + iconSide;
    fireworkUserBg_->setGeometry(centred(top, {width(), nameHeight}));
    fireworkUserLabel_->setGeometry(centred(top, {width() - 8, nameHeight}));
    fireworkIcon_->setGeometry(centred(top + nameHeight, {iconSide, iconSide}));
    fireworkTimeBg_->setGeometry(centred(iconBottom + timeDrop - timeSize.height(), timeSize));
    fireworkTimeLabel_->resize(timeSize);
    fireworkTypeBg_->setGeometry(centred(iconBottom + typeGap, {typeLabelWidth + 10, typeHeight}));
    fireworkTypeLabel_->setGeometry(centred(iconBottom + typeGap, {typeLabelWidth, typeHeight}));
}

// The parts paint only into the badge's picture of them; the window's paints of the badge copy it. A part
// that changes asks for a paint of where it lies, which reaches the badge too, and so draws the picture anew.
void MPFireworkTip::paint(QPainter& painter) {
    const double ratio = painter.device()->devicePixelRatioF();
    if (!looksAsBefore(ratio)) {
        // The pixmap is sized in device pixels and told its ratio, so that it stays sharp on a
        // dense screen while the drawing below uses the badge's own coordinates.
        face_ = QPixmap((QSizeF(size()) * ratio).toSize());
        face_.setDevicePixelRatio(ratio);
        face_.fill(Qt::transparent);
        // While this is set, eventFilter() lets paint events through; without it the parts would
        // render as nothing.
        drawingFace_ = true;
        // Only direct children are visited, because DrawChildren brings their own children along.
        // Visiting the time label as well would draw it twice, and at the wrong place.
        for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isHidden()) {
                part->render(&face_, part->pos(), QRegion(), QWidget::DrawChildren);
            }
        }
        drawingFace_ = false;
    }
    painter.drawPixmap(0, 0, face_);
}

// Called on every paint: it compares in place, and allocates only once the look has changed.
bool MPFireworkTip::looksAsBefore(double pixelRatio) {
    bool same = !face_.isNull() && face_.size() == (QSizeF(size()) * pixelRatio).toSize() &&
                face_.devicePixelRatio() == pixelRatio && faceLooks_.size() == parts_.size();
    faceLooks_.resize(parts_.size());
    // The loop runs to its end even when `same` is already false, since it also stores the new
    // looks. Stopping early would leave old ones behind and cause a needless redraw at the next
    // paint.
    for (std::size_t index = 0; index < parts_.size(); ++index) {
        const QWidget* part = parts_[index];
        if (!part) {
            continue;
        }
        Look look{.hidden = part->isHidden(), .geometry = part->geometry()};
        if (const auto* picture = dynamic_cast<const ui::ImageView*>(part)) {
            // The cache key changes with the picture's content, so pictures are compared without
            // looking at their pixels.
            look.picture = picture->image().cacheKey();
        } else if (const auto* label = dynamic_cast<const ui::Label*>(part)) {
            look.text = label->text();
            look.color = label->textColor().rgba();
        }
        if (!(look == faceLooks_[index])) {
            same = false;
            faceLooks_[index] = std::move(look);
        }
    }
    return same;
}

bool MPFireworkTip::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event before the part sees it. Events other than paints go on as
    // usual.
    return (event->type() == QEvent::Paint && !drawingFace_) || View::eventFilter(watched, event);
}

void MPFireworkTip::addFirework(const KXFireWorkModel& model) {
    if (findByUid(fireworks_, model.uid) != fireworks_.end()) {
        return;
    }
    fireworks_.push_back(model);
    // The lowest tier, or else the oldest, gives way; the new one's banner still shows.
    if (fireworks_.size() > mostFireworks) {
        // min_element gives the first of equal tiers, and the list is in order of arrival, which
        // makes that the oldest. The new firework itself goes if its tier is below all the others.
        removePending(std::ranges::min_element(fireworks_, {}, &KXFireWorkModel::bp) - fireworks_.begin());
    }
    // The order matters. startTimer() counts down at once, reading `current_`, and may empty the
    // list and hide the badge again, so show() must not come after it.
    if (isHidden()) {
        show();
        current_ = fireworks_.size() - 1;
        startTimer();
    }
    updateFireworkTip();
}

std::optional<KXFireWorkModel> MPFireworkTip::getFireworkModelByUid(const QString& uid) const {
    for (const auto* models : {&fireworks_, &explodeFireworks_}) {
        if (const auto found = findByUid(*models, uid); found != models->end()) {
            return *found;
        }
    }
    return std::nullopt;
}

void MPFireworkTip::removeFireworkByUid(const QString& uid) {
    if (const auto exploded = findByUid(explodeFireworks_, uid); exploded != explodeFireworks_.end()) {
        explodeFireworks_.erase(exploded);
    }
    if (const auto pending = findByUid(fireworks_, uid); pending != fireworks_.end()) {
        removePending(pending - fireworks_.begin());
        updateFireworkTip();
    }
}

void MPFireworkTip::removePending(std::size_t index) {
    fireworks_.erase(fireworks_.begin() + static_cast<std::ptrdiff_t>(index));
    // Entries behind the removed one move down by one, and so does `current_`: with 2 on show,
    // removing 0 makes it 1. If the one on show was removed, the same index now means the next, or
    // wraps to 0 past the end.
    current_ -= index < current_ ? 1 : 0;
    current_ = current_ < fireworks_.size() ? current_ : 0;
    if (fireworks_.empty()) {
        stopTimer();
    }
}

void MPFireworkTip::startTimer() {
    if (!timer_.isActive()) {
        timer_.startRepeating(1s, [this] { countDown(); });
        // The first second is taken off immediately: a firework added to an empty badge with 300
        // left shows 299.
        countDown();
    }
}

void MPFireworkTip::stopTimer() {
    timer_.cancel();
    hide();
}

void MPFireworkTip::countDown() {
    for (std::size_t index = fireworks_.size(); index-- > 0;) {
        KXFireWorkModel& firework = fireworks_[index];
        // A time of 0 or less ends at 0 rather than going further down: max(0, 1) - 1 = 0, while 5
        // becomes 4.
        firework.lefttime = std::max<qint64>(firework.lefttime, 1) - 1;
        if (firework.lefttime == 0) {
            // This and the copy below must be taken before removePending(), which may change
            // `current_` and leaves the reference `firework` invalid.
            const bool wasOnShow = index == current_;
            explodeFireworks_.push_back(firework);
            // The server's report of the oldest is the one most likely lost.
            if (explodeFireworks_.size() > mostFireworks) {
                explodeFireworks_.erase(explodeFireworks_.begin());
            }
            removePending(index);
            if (!wasOnShow) {
                handleTap();
            }
            break;
        }
    }
    updateFireworkTip();
}

void MPFireworkTip::handleTap() {
    // Steps round the list: with three pending, 2 is followed by 0. An empty list also gives 0.
    current_ = current_ + 1 < fireworks_.size() ? current_ + 1 : 0;
    updateFireworkTip();
}

void MPFireworkTip::updateFireworkTip() {
    if (fireworks_.empty()) {
        return;
    }
    // removePending() and handleTap() keep `current_` below the size of a list that is not empty,
    // which this access relies on.
    const KXFireWorkModel& model = fireworks_[current_];
    showPictureIfKnown(fireworkIcon_, QString("firework_%1").arg(model.bp));
    fireworkUserLabel_->setText(shownName(model.name));
    fireworkTypeLabel_->setText(KXFireWorkModel::getFireworkName(model.bp) + "烟花");
    fireworkTimeLabel_->setText(QString("%1s").arg(model.lefttime));
}

}  // namespace kx

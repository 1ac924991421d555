// The badge that counts down the room's pending fireworks; a tap steps through them. It shows itself while
// there are any. A name shows as far as a chat row shows it. It lies under the hearts, which repaint it on
// every frame: it paints a picture of its parts, drawn again only when what they show has changed. Main
// thread.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/Network/Barrage/KXFireWorkModel.h"
#include "platform/core/Timer.h"
#include "ui/core/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class MPFireworkTip : public ui::View {
public:
    /// Hidden at first.
    explicit MPFireworkTip(QWidget* parent, const QRect& frame = {0, 0, 80, 80});

    /// Ignored while the same user has one pending.
    void addFirework(const KXFireWorkModel& model);
    /// Also finds one whose time has run out, until it is removed.
    std::optional<KXFireWorkModel> getFireworkModelByUid(const QString& uid) const;
    void removeFireworkByUid(const QString& uid);

    void startTimer();
    /// Also hides the badge.
    void stopTimer();

protected:
    void layoutSubviews() override;
    void paint(QPainter& painter) override;
    /// Keeps its parts' own paints out of the window's: the badge paints their picture.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countDown();
    void handleTap();
    /// Takes a pending firework out. The one on show stays on show, or gives way to the next.
    void removePending(std::size_t index);
    void updateFireworkTip();
    /// All that a part's picture depends on: whether and where it shows, its picture, text and colour.
    struct Look {
        bool hidden = false;
        QRect geometry;
        qint64 picture = 0;
        QString text;
        QRgb color = 0;

        bool operator==(const Look&) const = default;
    };
    /// Whether its parts look as they did when their picture was drawn at `pixelRatio`; keeps how they look.
    bool looksAsBefore(double pixelRatio);

    std::vector<KXFireWorkModel> fireworks_;
    std::vector<KXFireWorkModel> explodeFireworks_;  ///< Run out here, not yet reported by the server.
    std::size_t current_ = 0;
    platform::Timer timer_;

    ui::ImageView* fireworkIcon_;
    ui::ImageView* fireworkUserBg_;
    ui::Label* fireworkUserLabel_;
    ui::ImageView* fireworkTimeBg_;
    ui::Label* fireworkTimeLabel_;
    ui::View* fireworkTypeBg_;
    ui::Label* fireworkTypeLabel_;

    std::vector<QPointer<QWidget>> parts_;  ///< Its children and theirs.
    QPixmap face_;                          ///< Its parts, drawn as they were when it last painted.
    std::vector<Look> faceLooks_;           ///< Of each part, in the order of `parts_`.
    bool drawingFace_ = false;
};

}  // namespace kx

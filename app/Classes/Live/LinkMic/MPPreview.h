// The tile in which a co-host's stream plays over the camera's picture, with its name and a close button.
// The framework draws into its handle from any thread; the rest is main thread.
#pragma once

#include <QJsonObject>

#include "ui/controls/VideoView.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace kx {

/// The room. Both get the tile's stream record.
class MPPreviewDelegate {
public:
    virtual ~MPPreviewDelegate() = default;

    virtual void onPreviewClose(const QJsonObject& /*viewInfo*/) {}
    virtual void onPreviewTouched(const QJsonObject& /*viewInfo*/) {}
};

class MPPreview : public ui::VideoView {
public:
    // The states, as the room counts them.
    static constexpr qint64 stateNew = 0;
    static constexpr qint64 stateLoading = 1;
    static constexpr qint64 statePlaying = 2;
    static constexpr qint64 stateDisconnected = 3;

    /// In state 0.
    MPPreview(QWidget* parent, const QRect& frame);

    ui::WeakDelegate<MPPreviewDelegate> delegate;

    qint64 state() const { return state_; }
    /// An unknown state is stored, and changes nothing that shows.
    void setState(qint64 state);
    bool showCloseBtn() const { return showCloseBtn_; }
    void setShowCloseBtn(bool show);
    const QJsonObject& viewInfo() const { return viewInfo_; }
    void setViewInfo(const QJsonObject& info) { viewInfo_ = info; }
    ui::Label* nameLabel() const { return nameLabel_; }

    /// The close button's action.
    void onPreviewClose();
    /// Nothing in the tile calls it.
    void onPreviewTouched();

protected:
    void layoutSubviews() override;

private:
    qint64 state_ = stateNew;
    bool showCloseBtn_ = true;
    QJsonObject viewInfo_;
    ui::Label* loading_;
    ui::View* nameBacking_;
    ui::Label* nameLabel_;
    ui::Button* closeBtn_;
};

}  // namespace kx

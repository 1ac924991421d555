// The summary that covers a room when its live has ended. Main thread.
#pragma once

#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace kx {

class KXBlurView;

class MPLiveDetailDelegate {
public:
    virtual ~MPLiveDetailDelegate() = default;

    virtual void closeLiveView() {}
};

class MPLiveDetailView : public ui::View {
public:
    explicit MPLiveDetailView(QWidget* parent, const QRect& frame = {});

    ui::WeakDelegate<MPLiveDetailDelegate> delegate;

    void setLiveDetail(qint64 seconds, qint64 viewerCount, const QString& traffic);
    /// A live that never reached the server says so, in place of its viewers: nobody could watch it.
    void setBroadcast(bool broadcast);

protected:
    void layoutSubviews() override;

private:
    void closeView();

    KXBlurView* blurView_;
    ui::Label* liveState_;
    ui::View* seperatorLine_;
    ui::Label* liveTime_;
    ui::Label* notBroadcast_;
    ui::Label* cntLabel_;
    ui::Label* cntTitle_;
    ui::Label* trafficUseLabel_;
    ui::Label* trafficUseTitle_;
    ui::Button* backBtn_;
};

}  // namespace kx

// The room of a live from the screen. The host works in other programs meanwhile, so the chat also comes as
// notifications while the window is minimised. It is pushed, and pops itself. Main thread.
#pragma once

#include "app/Classes/Live/Controllers/LiveRoomPage.h"
#include "platform/core/Timer.h"

namespace kx {

class MPBarrageView;

class ScreenLiveController : public LiveRoomPage {
public:
    ~ScreenLiveController() override;

    void confirmStopLive() override;
    void stopScreenLive();

    void didRecivedBarrage(const QJsonObject& command, const QString& text, const QColor& color) override;
    void didRecivedGift(const QJsonObject& command, const QString& text) override;
    void didRecivedWelcome(const QJsonObject& command, const QString& text) override;
    void didLoginBarrageServer(const QJsonObject& answer) override;

    bool isShowGift = true;  ///< Gifts and welcomes are shown.
    bool isShowPush = true;  ///< The chat is raised as notifications in the background.

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void showCloseRoomAlert() override;

private:
    enum class Mode { opened = 1, started = 2, stopped };

    void startScreenLive();
    void stopRecording();
    void showBarrageBtnClick();
    void showNotification(const QString& text) const;

    Mode mode_ = Mode::opened;
    ui::ImageView* loadImageView_ = nullptr;
    ui::Button* hideBtn_ = nullptr;
    MPBarrageView* barrageView_ = nullptr;
    platform::Timer nextStep_;  ///< The start, and later the way out.
};

}  // namespace kx

// A short text near the bottom of a widget that goes by itself and takes no clicks. Main thread.
#pragma once

#include "ui/overlays/Overlay.h"

namespace ui {

class Toast : public Overlay {
public:
    enum class Timing { atOnce, queued };

    /// At once, it replaces the host's toast; queued, it waits until the earlier ones have gone.
    static void open(QWidget* host, const QString& text, platform::Duration duration,
                     Timing timing = Timing::atOnce);
    /// For all toasts that open afterwards.
    static void setFontSize(int size);

protected:
    void layoutSubviews() override;
    void didDismiss() override;

private:
    Toast(QWidget* host, const QString& text, platform::Duration duration);

    /// The host's toasts that are showing or waiting, oldest first.
    static QList<Toast*> pending(QWidget* host);
    void begin();

    platform::Duration duration_;
    bool begun_ = false;
};

}  // namespace ui

// A dark panel in the middle of a widget, with a text or a spinning wheel. Main thread.
#pragma once

#include "ui/overlays/Overlay.h"

namespace ui {

class Hud : public Overlay {
public:
    /// Goes by itself, and lets clicks through meanwhile.
    static Hud* showText(QWidget* host, const QString& text, platform::Duration duration);
    /// Stays, and keeps clicks from the host, until it is dismissed.
    static Hud* showLoading(QWidget* host, const QString& detail = {});

    /// Those of `host` itself, not those of its children.
    static void hideAll(QWidget* host);

private:
    Hud(QWidget* host, const QString& text, bool spins);
};

}  // namespace ui

// A row of the mute list, with the button that lifts the mute. It shows the name and the line as far as a
// chat row does, and lifts the mute of the viewer as the server named them. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Mute/KXBlockUserModel.h"
#include "ui/core/WeakDelegate.h"
#include "ui/lists/ListCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace kx {

class KXUnBlockUserDelegate {
public:
    virtual ~KXUnBlockUserDelegate() = default;

    virtual void unBlockUser(const KXBlockUserModel& model) = 0;
};

class KXBlockUserCell : public ui::ListCell {
public:
    static constexpr int getCellHeight() { return 60; }

    KXBlockUserCell();

    ui::WeakDelegate<KXUnBlockUserDelegate> delegate;

    void setModel(const KXBlockUserModel& model);

protected:
    void layoutSubviews() override;

private:
    KXBlockUserModel model_;
    ui::Label* name_;
    ui::Label* time_;
    ui::Label* message_;
    ui::Button* unblock_;
};

}  // namespace kx

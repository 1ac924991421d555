// The real-name step: it uploads three photos of the ID card, each as soon as it is chosen, and sends the
// application to the automatic review if that is open to the user, else to a review by hand. Main thread.
#pragma once

#include <QPixmap>
#include <array>

#include "app/Classes/Login/Controllers/Apply/ApplicationPage.h"

namespace kx {

class MPIDCardController : public ApplicationPage {
public:
    explicit MPIDCardController(MPRegisterModel model) : model_(std::move(model)) {}

protected:
    void viewDidLoad() override;

private:
    enum Photo { front, back, hold, photoCount };
    struct Slot {
        ui::Button* button = nullptr;
        QPixmap picture;  ///< What belongs to `url`: the placeholder until an upload has succeeded.
        QString url;
    };

    void setupUI();
    void addSlot(Photo photo, QWidget* card, int top);
    void checkReviewMode();
    void uploadCellClick(Photo photo);
    void saveImage(Slot& slot, const QImage& image);
    void nextClick();

    MPRegisterModel model_;
    bool manuallyMode_ = true;
    std::array<Slot, photoCount> slots_;
};

}  // namespace kx

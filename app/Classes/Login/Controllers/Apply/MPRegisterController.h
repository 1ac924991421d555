// The application form. "下一步" checks it, runs the liveness check and opens the ID-card step. Main thread.
#pragma once

#include "app/Classes/Live/Models/KXGameItem.h"
#include "app/Classes/Login/Controllers/Apply/ApplicationPage.h"
#include "app/Kits/Liveness/LivenessKit.h"

namespace ui {
class TextField;
}

namespace kx {

class MPRegisterController : public ApplicationPage, public LivenessKit::Receiver {
public:
    /// Whether it is a resident ID number of 18 characters with the right check character (GB 11643-1999).
    static bool validIDCard(const QString& number);

protected:
    void viewDidLoad() override;

private:
    /// Each adds a row below the last.
    ui::View* addRow(const QString& title);
    ui::TextField* addTextRow(const QString& title, const QString& placeholder, QString& value);
    /// Starts with the first option chosen.
    void addOptionRow(const QString& title, const QString& first, const QString& second,
                      const std::function<void(bool isSecond)>& radioClick);
    void addCategoryRow();

    void loadGameList();
    /// Absent when the form is complete.
    QString firstComplaint() const;
    void nextClick();
    void openIDCardStep();

    void livenessDidSucceed(const QByteArray& verificationData) override;
    void livenessDidFail() override;
    void livenessDidCancel() override;

    MPRegisterModel registerModel_{.gameId = "65", .gameName = "综合娱乐"};
    std::vector<KXGameItem> gameList_;
    int nextRowTop_ = 0;
};

}  // namespace kx

// The popup page that asks for an image code, and signs the user in with it. Main thread.
#pragma once

#include <functional>

#include "ui/core/WeakDelegate.h"
#include "ui/pages/Page.h"

namespace ui {
class ImageView;
class TextField;
}  // namespace ui

namespace kx {

class KXVericodeDelegate {
public:
    virtual ~KXVericodeDelegate() = default;
    /// The user is signed in and saved by now.
    virtual void vericodeSuccess() {}
};

class KXVericodeController : public ui::Page {
public:
    static constexpr QSize contentSizeInPopup{256, 160};
    using Finish = std::function<void(const QString& key, const QString& code)>;

    /// With `finish`, "确定" hands key and code to it and signs nobody in.
    explicit KXVericodeController(QWidget* parent = nullptr, Finish finish = {})
        : Page(parent), finish_(std::move(finish)) {}

    ui::WeakDelegate<KXVericodeDelegate> delegate;
    QString account;
    QString password;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void setupUI();
    /// Loads a new image and its key.
    void veriedImg();
    void submitClick();
    void gotoLogin();
    void loginAccepted();

    Finish finish_;
    ui::ImageView* veryCodeBtn_ = nullptr;
    ui::TextField* verifyCodeTF_ = nullptr;
    QString veriftyCodeKey_;
};

}  // namespace kx

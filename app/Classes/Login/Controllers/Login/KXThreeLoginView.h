// The row of the three social networks on the sign-in page. Main thread.
#pragma once

#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace kx {

class KXThreeLoginViewDelegate {
public:
    virtual ~KXThreeLoginViewDelegate() = default;
    /// With "weixin", "sina" or "qq".
    virtual void didSelectPlatform(const QString& /*name*/) {}
};

class KXThreeLoginView : public ui::View {
public:
    static constexpr QColor lineColor{233, 236, 235};

    explicit KXThreeLoginView(QWidget* parent);

    ui::WeakDelegate<KXThreeLoginViewDelegate> delegate;

protected:
    void layoutSubviews() override;

private:
    ui::View* addCell(const QString& name, const QString& title, const QString& iconName);
    void quickLoginEvent(const QString& name);

    ui::View* splitLine_;
    ui::View* viewTitle_;
    ui::View* wbCell_;
    ui::View* wxCell_;
    ui::View* qqCell_;
};

}  // namespace kx

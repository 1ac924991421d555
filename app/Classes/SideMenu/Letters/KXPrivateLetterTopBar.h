// Two tabs, for the inbox and the outbox, with a line under the selected one. Main thread.
#pragma once

#include "ui/controls/Button.h"
#include "ui/core/WeakDelegate.h"

namespace kx {

class KXPrivateLetterTopBar;

class KXPrivateLetterTopBarDelegate {
public:
    virtual ~KXPrivateLetterTopBarDelegate() = default;
    virtual void topBarSelectedWithIndex(KXPrivateLetterTopBar* /*topBar*/, int /*index*/) {}
};

class KXPrivateLetterTopBar : public ui::View {
public:
    KXPrivateLetterTopBar(QWidget* parent, const QRect& frame);

    ui::WeakDelegate<KXPrivateLetterTopBarDelegate> delegate;

private:
    ui::Button* addTab(int index, const QString& title);
    void select(ui::Button* tab);

    ui::View* line_;
    ui::Button* lastBtn_ = nullptr;
};

}  // namespace kx

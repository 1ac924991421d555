// What covers a locked set on the emoji keyboard. Main thread.
#pragma once

#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace kx {

class KXEmojiUnlockDelegate {
public:
    virtual ~KXEmojiUnlockDelegate() = default;

    virtual void goUnlockGirlEmotion() {}
    virtual void goGirlIntroduce() {}
};

class KXEmojiUnlockView : public ui::View {
public:
    KXEmojiUnlockView(QWidget* parent, const QRect& frame);

    ui::WeakDelegate<KXEmojiUnlockDelegate> delegate;
};

}  // namespace kx

// The emoji keyboard: the catalogue's sets in pages, with a tab for each set below them. Main thread.
#pragma once

#include <vector>

#include "app/Vendor/Emoji/KXEmojiM.h"
#include "app/Vendor/Emoji/Keyboard/KXEmojiUnlockView.h"

namespace ui {
class Button;
class PageDots;
class ScrollView;
}  // namespace ui

namespace kx {

class KXEmojiButton;

enum class EmojiGoType { introduce = 0, unlock = 1 };

class KXEmojiViewDelegate {
public:
    virtual ~KXEmojiViewDelegate() = default;

    virtual void emojiSelected(const KXEmoji& /*emoji*/) {}
    virtual void emojiDeleted() {}
    /// The user wants to know about a locked set, or to unlock it.
    virtual void emojiGoType(EmojiGoType /*type*/) {}
};

class KXEmojiView : public ui::View, public KXEmojiUnlockDelegate {
public:
    static constexpr int keyboardHeight = 216;

    KXEmojiView(QWidget* parent, int width);

    ui::WeakDelegate<KXEmojiViewDelegate> delegate;

    /// Opens each unlockable set of which the user's permission allows any emoji, and locks the others.
    void setUnlockCode(qint64 code);

    void goUnlockGirlEmotion() override { go(EmojiGoType::unlock); }
    void goGirlIntroduce() override { go(EmojiGoType::introduce); }

private:
    struct Section {
        KXEmojiM* set;
        int firstPage = 0;
        int pageCount = 0;
        ui::Button* tab = nullptr;
        KXEmojiUnlockView* cover = nullptr;
        std::vector<KXEmojiButton*> keys;
    };

    void addSection(KXEmojiM& set, int firstPage);
    void addKeys(Section& section);
    QRect keyFrame(const Section& section, int page, int place) const;
    void showLock(const Section& section);
    void showPosition();
    void go(EmojiGoType type);

    ui::ScrollView* pages_;
    ui::PageDots* dots_;
    std::vector<Section> sections_;
    qint64 unlockCode_ = 0;
};

}  // namespace kx

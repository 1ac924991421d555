#include "app/Vendor/Emoji/Keyboard/KXEmojiView.h"

#include <algorithm>

#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "app/Vendor/Emoji/Keyboard/KXEmojiButton.h"
#include "ui/controls/PageDots.h"
#include "ui/lists/ScrollView.h"

namespace kx {
namespace {

constexpr int pageHeight = 156;
constexpr int dotsHeight = 20;
constexpr QSize tabSize(56, KXEmojiView::keyboardHeight - pageHeight - dotsHeight);

}  // namespace

KXEmojiView::KXEmojiView(QWidget* parent, int width)
    : View(parent, Qt::white), pages_(new ui::ScrollView(this)), dots_(new ui::PageDots(this)) {
    resize(width, keyboardHeight);
    pages_->resize(width, pageHeight);
    dots_->setGeometry(0, pageHeight, width, dotsHeight);

    int pageCount = 0;
    for (KXEmojiM& set : KXEmojiFile::sharedKXEmojiFile().emojiModels()) {
        addSection(set, pageCount);
        pageCount += sections_.back().pageCount;
    }
    pages_->setContentSize({pageCount * width, pageHeight});
    pages_->setPagingEnabled(true);
    pages_->setIndicatorEnabled(false);
    pages_->onScroll = [this] { showPosition(); };
    showPosition();
}

void KXEmojiView::addSection(KXEmojiM& set, int firstPage) {
    const QPoint origin(firstPage * width(), 0);
    Section section{.set = &set, .firstPage = firstPage, .pageCount = set.countPageAll(width())};
    section.tab =
        ui::Button::withPicture(this, set.image, [this, origin] { pages_->setContentOffset(origin); });
    section.tab->setGeometry(
        {QPoint(static_cast<int>(sections_.size()) * tabSize.width(), pageHeight + dotsHeight), tabSize});
    section.tab->setBackgroundColor(ui::theme::groupedBackground, ui::Button::State::selected);
    addKeys(section);
    section.cover = new KXEmojiUnlockView(pages_->content(), {origin, pages_->size()});
    section.cover->delegate = this;
    showLock(section);
    sections_.push_back(std::move(section));
}

void KXEmojiView::addKeys(Section& section) {
    const int perPage = section.set->countOnePage(width());
    for (int page = 0; page < section.pageCount; ++page) {
        for (int place = 0; place < section.set->countPageIndex(page, width()); ++place) {
            auto* key = section.keys.emplace_back(new KXEmojiButton(pages_->content()));
            key->setGeometry(keyFrame(section, page, place));
            key->onClick = [this, key] {
                if (delegate) {
                    delegate->emojiSelected(key->emoji());
                }
            };
        }
        if (section.set->hasDeleteKey()) {
            auto* key = ui::Button::withPicture(pages_->content(), "emoji_delete", [this] {
                if (delegate) {
                    delegate->emojiDeleted();
                }
            });
            key->setGeometry(keyFrame(section, page, perPage));
        }
    }
}

QRect KXEmojiView::keyFrame(const Section& section, int page, int place) const {
    const KXEmojiNorms norms = section.set->norms();
    const int columns = section.set->countOneLine(width());
    const int row = place / columns;
    const double pitch = (width() - 2 * norms.spaceBoard - norms.boardWH) / std::max(1, columns - 1);
    const QPointF corner((section.firstPage + page) * width() + norms.spaceBoard + place % columns * pitch,
                         norms.spaceBoard + row * (norms.boardWH + norms.spaceVerticalityMin));
    return QRectF(corner, QSizeF(norms.boardWH, norms.boardWH)).toRect();
}

void KXEmojiView::setUnlockCode(qint64 code) {
    unlockCode_ = code;
    for (const Section& section : sections_) {
        if (section.set->type == EmojiSetType::unlockable) {
            section.set->isLocked = std::ranges::none_of(
                section.set->icons, [code](const KXEmoji& emoji) { return emoji.isAllowedBy(code); });
            showLock(section);
        }
    }
}

void KXEmojiView::showLock(const Section& section) {
    section.cover->setVisible(section.set->isLocked);
    for (std::size_t index = 0; index < section.keys.size(); ++index) {
        KXEmoji emoji = section.set->icons[index];
        const bool isAllowed = emoji.isAllowedBy(unlockCode_);
        if (isAllowed && section.set->type == EmojiSetType::unlockable) {
            emoji.emojiImage += "_unlock";
        }
        section.keys[index]->setEmoji(emoji);
        section.keys[index]->setEnabled(isAllowed);
    }
}

void KXEmojiView::showPosition() {
    for (const Section& section : sections_) {
        const int page = pages_->currentPage() - section.firstPage;
        section.tab->setSelected(page >= 0 && page < section.pageCount);
        if (section.tab->isSelected()) {
            dots_->setPage(page, section.pageCount);
        }
    }
}

void KXEmojiView::go(EmojiGoType type) {
    if (delegate) {
        delegate->emojiGoType(type);
    }
}

}  // namespace kx

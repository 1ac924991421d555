#include "ui/controls/RichText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "ui/controls/ImageView.h"

namespace ui {
namespace {

QStringList split(const QString& text, QTextBoundaryFinder::BoundaryType boundary) {
    QStringList pieces;
    QTextBoundaryFinder finder(boundary, text);
    for (qsizetype start = 0; finder.toNextBoundary() > 0; start = finder.position()) {
        pieces.append(text.mid(start, finder.position() - start));
    }
    return pieces;
}

/// Each character alone, a surrogate pair kept whole.
QStringList characters(const QString& text) {
    QStringList pieces;
    for (qsizetype start = 0; start < text.size();) {
        const bool isPair =
            text[start].isHighSurrogate() && start + 1 < text.size() && text[start + 1].isLowSurrogate();
        const qsizetype length = isPair ? 2 : 1;
        pieces.append(text.mid(start, length));
        start += length;
    }
    return pieces;
}

/// How wide pieces of text are in one font. Lines of chat repeat their characters, names and words, so each
/// piece is shaped once. Text from outside may hold any number of pieces of any length: long ones are not
/// kept, and a table that reaches its bound is emptied.
class Advances {
public:
    explicit Advances(const QFont& font) : metrics_(font) {
        const QString key = font.key();
        if (!tables().contains(key) && tables().size() >= maxFonts) {
            tables().clear();
        }
        table_ = &tables()[key];
    }

    double of(const QString& piece) {
        if (piece.size() > maxPieceLength) {
            return metrics_.horizontalAdvance(piece);
        }
        if (const auto known = table_->constFind(piece); known != table_->cend()) {
            return *known;
        }
        if (table_->size() >= maxPieces) {
            table_->clear();
        }
        return *table_->insert(piece, metrics_.horizontalAdvance(piece));
    }

private:
    // A few megabytes at most, whatever the text.
    static constexpr qsizetype maxPieces = 4096;
    static constexpr qsizetype maxPieceLength = 64;
    static constexpr qsizetype maxFonts = 16;

    using Table = QHash<QString, double>;
    static QHash<QString, Table>& tables() {
        static auto* all = new QHash<QString, Table>;
        return *all;
    }

    QFontMetricsF metrics_;
    Table* table_ = nullptr;
};

// Fills lines from the left, and breaks before whatever no longer fits.
class LineFiller {
public:
    LineFiller(int width, int lineSpacing) : width_(width), lineSpacing_(lineSpacing) {}

    void addText(std::size_t run, const QString& text, const QFont& font) {
        Advances advances(font);
        const auto addPiece = [&](const QString& piece, double advance) {
            add(run, piece, QSizeF(advance, lineHeight(font)));
        };
        for (QString word : split(text, QTextBoundaryFinder::Line)) {
            const bool endsLine = word.endsWith('\n');
            word.remove('\n').remove('\r');
            if (const double advance = advances.of(word); advance <= width_) {
                addPiece(word, advance);
                endsWithWord_ = !word.isEmpty() && !word.back().isSpace();
            } else {
                for (const QString& grapheme : split(word, QTextBoundaryFinder::Grapheme)) {
                    if (const double graphemeAdvance = advances.of(grapheme); graphemeAdvance <= width_) {
                        addPiece(grapheme, graphemeAdvance);
                        continue;
                    }
                    // A cluster of any number of marks or joined pictures may be wider than the line. Its
                    // characters are drawn each where it was measured: shaped together they could take
                    // another width.
                    for (const QString& character : characters(grapheme)) {
                        add(run, character, QSizeF(advances.of(character), lineHeight(font)), false);
                    }
                }
                endsWithWord_ = true;
            }
            if (endsLine) {
                endLine();
            }
        }
    }

    /// A picture that no longer fits after a word takes the word along to the next line rather than stand
    /// there alone: a badge or an emoji belongs to the text before it.
    void addPicture(std::size_t run, const QSizeF& size) {
        if (x_ > 0 && x_ + size.width() > width_ && endsWithWord_ && lastPiece_.x > 0 &&
            x_ - lastPiece_.x + size.width() <= width_) {
            carryLastPieceOver();
        }
        add(run, {}, size);
        endsWithWord_ = false;
    }

    /// A piece that is not `joinable` keeps a fragment of its own.
    void add(std::size_t run, const QString& text, const QSizeF& size, bool joinable = true) {
        if (x_ > 0 && x_ + size.width() > width_) {
            endLine();
        }
        auto& fragments = layout_.fragments;
        const bool joins = joinable && lastJoinable_;
        lastJoinable_ = joinable;
        lastPiece_.x = x_;
        if (joins && fragments.size() > lineStart_ && fragments.back().run == run) {
            lastPiece_.offset = fragments.back().text.size();
            fragments.back().text += text;
            fragments.back().rect.setRight(x_ + size.width());
        } else {
            lastPiece_.offset = 0;
            fragments.push_back({run, text, QRectF(QPointF(x_, 0), size)});
        }
        x_ += size.width();
        lineHeight_ = std::max(lineHeight_, size.height());
    }

    RichText::Layout finish() {
        endLine();
        return std::move(layout_);
    }

private:
    /// Where the last piece begins: at `x` on its line, at `offset` in the text of the line's last fragment.
    struct PieceStart {
        double x = 0;
        qsizetype offset = 0;
    };

    /// Takes the line's last piece off it and puts it at the start of a new line.
    void carryLastPieceOver() {
        RichText::Fragment& last = layout_.fragments.back();
        RichText::Fragment piece{last.run, last.text.mid(lastPiece_.offset), last.rect};
        piece.rect.setLeft(lastPiece_.x);
        if (lastPiece_.offset == 0) {
            layout_.fragments.pop_back();
        } else {
            last.text.truncate(lastPiece_.offset);
            last.rect.setRight(lastPiece_.x);
        }
        x_ = lastPiece_.x;
        lineHeight_ = 0;
        for (std::size_t index = lineStart_; index < layout_.fragments.size(); ++index) {
            lineHeight_ = std::max(lineHeight_, layout_.fragments[index].rect.height());
        }
        endLine();
        add(piece.run, piece.text, piece.rect.size());
    }

    void endLine() {
        if (lineStart_ == layout_.fragments.size()) {
            return;
        }
        const int top = layout_.size.height() + (lineStart_ > 0 ? lineSpacing_ : 0);
        for (; lineStart_ < layout_.fragments.size(); ++lineStart_) {
            QRectF& rect = layout_.fragments[lineStart_].rect;
            rect.moveTop(top + (lineHeight_ - rect.height()) / 2);
        }
        layout_.size = layout_.size.expandedTo({static_cast<int>(std::ceil(x_)), top + qRound(lineHeight_)});
        x_ = lineHeight_ = 0;
    }

    int width_;
    int lineSpacing_;
    RichText::Layout layout_;
    std::size_t lineStart_ = 0;
    double x_ = 0;
    double lineHeight_ = 0;
    bool lastJoinable_ = true;
    PieceStart lastPiece_;
    /// Whether the last piece is a word's end, with no space after it.
    bool endsWithWord_ = false;
};

}  // namespace

RichText& RichText::append(const QString& text, const QFont& font, const QColor& color,
                           const Shadow& shadow) {
    runs_.push_back({text, font, color, shadow});
    return *this;
}

RichText& RichText::append(const RichText& other) {
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
    return *this;
}

RichText& RichText::appendPicture(const QPixmap& picture, const QSize& size) {
    const auto make = [picture](QWidget* parent) {
        auto* view = new ImageView(parent, {}, ContentMode::aspectFit);
        view->setImage(picture);
        return view;
    };
    return appendWidget(make, size);
}

RichText& RichText::appendWidget(MakeWidget make, const QSize& size, const QString& meaning) {
    runs_.push_back({.text = meaning, .makeWidget = std::move(make), .widgetSize = size});
    return *this;
}

QString RichText::plainText() const {
    QString text;
    for (const Run& run : runs_) {
        text += run.text;
    }
    return text;
}

RichText::Layout RichText::layout(int width) const {
    LineFiller filler(width, lineSpacing_);
    for (std::size_t index = 0; index < runs_.size(); ++index) {
        if (const Run& run = runs_[index]; run.makeWidget) {
            filler.addPicture(index, run.widgetSize);
        } else {
            filler.addText(index, run.text, run.font);
        }
    }
    return filler.finish();
}

}  // namespace ui

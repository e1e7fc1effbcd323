#include "editor/CodeHighlighter.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

#include "editor/core/PageLines.h"

namespace zentiro {

namespace {

// A block's user state packs the state its line was read from, the state after it, and whether its
// layout holds the colours of that reading; -1 (the default) is a block not read yet.
constexpr int kFormatted = 1 << 6;

int packState(HtmlState start, HtmlState end, bool formatted)
{
    return static_cast<int>(end) | (static_cast<int>(start) << 3) | (formatted ? kFormatted : 0);
}
HtmlState endOf(int packed) { return static_cast<HtmlState>(packed & 7); }
HtmlState startOf(int packed) { return static_cast<HtmlState>((packed >> 3) & 7); }
bool formattedIn(int packed) { return packed >= 0 && (packed & kFormatted); }

// How long a paint may spend reading the lines above the screen before it guesses instead.
constexpr int kPaintBudgetMs = 8;
// One slice of the reading that goes on while the program waits.
constexpr int kSliceBudgetMs = 6;

std::u16string_view view16(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}

}  // namespace

CodeHighlighter::CodeHighlighter(QPlainTextEdit* view, const PageLines& page) : QObject(view), view_(view), page_(page)
{
    dark_ = view->palette().color(QPalette::Base).lightness() < 128;
    fill_.setSingleShot(true);
    fill_.setInterval(0);
    connect(&fill_, &QTimer::timeout, this, &CodeHighlighter::fillSlice);
}

CodeHighlighter::~CodeHighlighter() = default;

QColor CodeHighlighter::colour(HtmlToken kind, bool darkBackground)
{
    // Each at least 4.5 : 1 against its background (white, or the dark base of a dark theme).
    switch (kind) {
    case HtmlToken::Tag: return darkBackground ? QColor(0x8c, 0xb4, 0xff) : QColor(0x1a, 0x3d, 0x9c);
    case HtmlToken::AttributeName: return darkBackground ? QColor(0xf0, 0xb0, 0x60) : QColor(0x8a, 0x45, 0x00);
    case HtmlToken::AttributeValue: return darkBackground ? QColor(0x8f, 0xd4, 0x8f) : QColor(0x0a, 0x6e, 0x28);
    case HtmlToken::Comment: return darkBackground ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x66, 0x66, 0x66);
    case HtmlToken::CharacterReference: return darkBackground ? QColor(0xff, 0x8f, 0xd0) : QColor(0xa3, 0x12, 0x7a);
    }
    return {};
}

HtmlState CodeHighlighter::stateBefore(int block) const
{
    if (block <= 0)
        return HtmlState::Text;
    const int packed = view_->document()->findBlockByNumber(block - 1).userState();
    return packed >= 0 ? endOf(packed) : HtmlState::Text;
}

bool CodeHighlighter::advanceExact(int target, int budgetMs)
{
    QTextDocument* doc = view_->document();
    target = std::min(target, doc->blockCount());
    if (exact_ >= target)
        return true;
    QElapsedTimer clock;
    clock.start();
    const bool mirrored = page_.pieceCount() == static_cast<std::size_t>(doc->blockCount());
    HtmlState start = stateBefore(exact_);
    QTextBlock b = doc->findBlockByNumber(exact_);
    for (; b.isValid() && exact_ < target; b = b.next()) {
        const int packed = b.userState();
        if (packed >= 0 && startOf(packed) == start) {
            start = endOf(packed);  // read from the right state already
        } else {
            const HtmlState end = mirrored
                ? htmlTokens(std::string_view(page_.piece(static_cast<std::size_t>(exact_))), start, nullptr)
                : htmlTokens(view16(b.text()), start, nullptr);
            // Colours read from another start are stale: the block is coloured again when painted.
            b.setUserState(packState(start, end, false));
            start = end;
        }
        ++exact_;
        if ((exact_ & 1023) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    return exact_ >= target;
}

void CodeHighlighter::fillSlice()
{
    if (advanceExact(fillTarget_, kSliceBudgetMs))
        view_->viewport()->update();
    else
        fill_.start();
}

void CodeHighlighter::highlight(QTextBlock first, int count)
{
    if (!first.isValid())
        return;
    const int n = first.blockNumber();
    if (n > exact_ && !advanceExact(n, kPaintBudgetMs)) {
        fillTarget_ = n + count;
        fill_.start();
    }
    HtmlState start = stateBefore(n);  // sure when n <= exact_, else the guess of the last reading
    for (QTextBlock b = first; b.isValid() && count-- > 0; b = b.next()) {
        const int packed = b.userState();
        const int number = b.blockNumber();
        if (!(formattedIn(packed) && startOf(packed) == start))
            apply(b, start);
        start = endOf(b.userState());
        if (number == exact_)
            ++exact_;
    }
}

void CodeHighlighter::apply(QTextBlock block, HtmlState start)
{
    ++coloured_;
    const QString text = block.text();
    spans_.clear();
    const HtmlState end = htmlTokens(view16(text), start, &spans_);
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(static_cast<qsizetype>(spans_.size()));
    for (const HtmlSpan& s : spans_) {
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(s.start);
        r.length = static_cast<int>(s.length);
        r.format.setForeground(colour(s.kind, dark_));
        if (s.kind == HtmlToken::Comment)
            r.format.setFontItalic(true);
        ranges.push_back(r);
    }
    QTextLayout* layout = block.layout();
    const bool changed = layout->formats() != ranges;
    if (changed)
        layout->setFormats(ranges);
    block.setUserState(packState(start, end, true));
    if (changed)
        view_->document()->markContentsDirty(block.position(), block.length());  // lay the block out again
}

void CodeHighlighter::contentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    QTextDocument* doc = view_->document();
    QTextBlock first = doc->findBlock(position);
    if (!first.isValid())
        first = doc->lastBlock();
    exact_ = std::min(exact_, first.blockNumber());
    if (position == 0 && added >= doc->characterCount() - 1) {
        // A new text throughout: every block but the first is new and unread.
        doc->firstBlock().setUserState(-1);
        return;
    }
    const QTextBlock last = doc->findBlock(std::min(position + added, doc->characterCount() - 1));
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (formattedIn(b.userState()))
            b.layout()->clearFormats();  // their places no longer fit the text
        b.setUserState(-1);
        if (b == last)
            break;
    }
}

void CodeHighlighter::clearAll()
{
    fill_.stop();
    QTextDocument* doc = view_->document();
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        if (formattedIn(b.userState())) {
            b.layout()->clearFormats();
            doc->markContentsDirty(b.position(), b.length());
        }
        b.setUserState(-1);
    }
    exact_ = 0;
}

}  // namespace zentiro

#include "editor/CodeView.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "editor/CodeHighlighter.h"
#include "editor/core/Cp1251.h"

namespace zentiro {

namespace {

QString pieceToQString(const std::string& piece)
{
    QString out(static_cast<qsizetype>(piece.size()), Qt::Uninitialized);
    decodeCp1251(piece, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

std::string blockToPiece(const QString& text)
{
    return encodeCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                            static_cast<std::size_t>(text.size())));
}

bool fitsPage(const QString& text)
{
    return fitsCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                          static_cast<std::size_t>(text.size())));
}

// The text of pieces [first, first + n) as the document holds it: joined by line breaks.
QString joinedPieces(const PageLines& page, std::size_t first, std::size_t n)
{
    std::size_t size = n ? n - 1 : 0;
    for (std::size_t i = first; i < first + n; ++i)
        size += page.piece(i).size();
    QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
    auto* at = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = first; i < first + n; ++i) {
        if (i != first)
            *at++ = u'\n';
        const std::string& p = page.piece(i);
        decodeCp1251(p, at);
        at += p.size();
    }
    return out;
}

}  // namespace

// The line numbers beside the text; CodeView paints them, since it knows where each block stands.
class LineNumberGutter : public QWidget {
public:
    explicit LineNumberGutter(CodeView* view) : QWidget(view), view_(view)
    {
        setObjectName(QStringLiteral("LineNumbers"));
    }
    QSize sizeHint() const override { return {view_->lineNumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { view_->paintGutter(event); }

private:
    CodeView* view_;
};

QString typedTextForPage(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    out.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (fitsPage(out))
        return out;
    const std::u16string refs = withCharacterReferences(
        std::u16string_view(reinterpret_cast<const char16_t*>(out.constData()), static_cast<std::size_t>(out.size())));
    return QString::fromUtf16(refs.data(), static_cast<qsizetype>(refs.size()));
}

CodeView::CodeView(PageLines& page, QWidget* parent) : QPlainTextEdit(parent), page_(page)
{
    setObjectName(QStringLiteral("Memo1"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);

    applyingPage_ = true;
    setPlainText(joinedPieces(page_, 0, page_.pieceCount()));
    applyingPage_ = false;
    blockCount_ = document()->blockCount();

    connect(document(), &QTextDocument::contentsChange, this, &CodeView::documentChanged);
    page_.addListener(this);

    gutter_ = new LineNumberGutter(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeView::updateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeView::updateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeView::markCurrentLine);
    updateGutterWidth();
    markCurrentLine();
    setHighlighting(true);
}

CodeView::~CodeView()
{
    disconnect(document(), nullptr, this, nullptr);
    page_.removeListener(this);
}

std::size_t CodeView::cursorPiece() const
{
    return static_cast<std::size_t>(textCursor().blockNumber());
}

void CodeView::setHighlighting(bool on)
{
    if (on == (highlighter_ != nullptr))
        return;
    if (on) {
        highlighter_ = new CodeHighlighter(this, page_);
    } else {
        highlighter_->clearAll();
        delete highlighter_;
        highlighter_ = nullptr;
    }
    viewport()->update();
}

int CodeView::numberedLines() const
{
    const int blocks = document()->blockCount();
    return document()->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

int CodeView::lineNumberWidth() const
{
    int digits = 1;
    for (int n = numberedLines(); n >= 10; n /= 10)
        ++digits;
    digits = std::max(digits, 2);
    const int pad = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return 2 * pad + digits * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void CodeView::updateGutterWidth()
{
    if (!gutter_)
        return;  // still being built
    const int width = lineNumberWidth();
    if (width == gutterWidth_)
        return;
    gutterWidth_ = width;
    setViewportMargins(width, 0, 0, 0);
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), width, cr.height());
}

void CodeView::updateGutter(const QRect& rect, int dy)
{
    if (dy)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void CodeView::paintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    painter.fillRect(event->rect(), dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xf0, 0xf0, 0xf0));
    const QColor number = dark ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x6b, 0x6b, 0x6b);
    const QColor current = palette().color(QPalette::Text);
    const int lines = numberedLines();
    const int cursorBlock = textCursor().blockNumber();
    const int pad = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const int height = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    // Only the blocks on screen: the walk stops below the gutter's visible part.
    for (; block.isValid(); block = block.next()) {
        const QRectF r = blockBoundingGeometry(block).translated(offset);
        if (r.top() > event->rect().bottom())
            break;
        const int n = block.blockNumber();
        if (n >= lines)
            break;
        if (r.bottom() < event->rect().top() || !block.isVisible())
            continue;
        painter.setPen(n == cursorBlock ? current : number);
        painter.drawText(QRect(0, qRound(r.top()), gutter_->width() - pad, height), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(n + 1));
    }
}

void CodeView::markCurrentLine()
{
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    QTextEdit::ExtraSelection line;
    line.format.setBackground(dark ? QColor(0x33, 0x38, 0x48) : QColor(0xee, 0xf3, 0xfb));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
    gutter_->update();  // the current number stands out
}

void CodeView::paintEvent(QPaintEvent* event)
{
    if (highlighter_) {
        // Every block is one line (no wrapping): the screen holds at most this many of them.
        const int lines = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 2;
        highlighter_->highlight(firstVisibleBlock(), lines);
    }
    QPlainTextEdit::paintEvent(event);
}

void CodeView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (!gutter_)
        return;
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), gutterWidth_, cr.height());
}

void CodeView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        gutterWidth_ = 0;
        updateGutterWidth();
    }
}

void CodeView::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (pushingToPage_)
        return;  // the page heard of the user's edit from us: the document already shows it
    QTextDocument* doc = document();
    applyingPage_ = true;
    if (first == 0 && removed >= static_cast<std::size_t>(doc->blockCount())) {
        // The whole page was replaced (load, clear): one new text, laid out once.
        setPlainText(joinedPieces(page_, 0, page_.pieceCount()));
    } else {
        QTextCursor cursor(doc);
        const int blocks = doc->blockCount();
        const int f = static_cast<int>(first);
        const int r = static_cast<int>(removed);
        if (r > 0 && inserted > 0) {
            cursor.setPosition(doc->findBlockByNumber(f).position());
            const QTextBlock last = doc->findBlockByNumber(f + r - 1);
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(joinedPieces(page_, first, inserted));
        } else if (r == 0 && inserted > 0) {
            if (f < blocks) {
                cursor.setPosition(doc->findBlockByNumber(f).position());
                cursor.insertText(joinedPieces(page_, first, inserted) + QLatin1Char('\n'));
            } else {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(QLatin1Char('\n') + joinedPieces(page_, first, inserted));
            }
        } else if (r > 0) {
            if (f + r < blocks) {
                cursor.setPosition(doc->findBlockByNumber(f).position());
                cursor.setPosition(doc->findBlockByNumber(f + r).position(), QTextCursor::KeepAnchor);
            } else {
                const QTextBlock before = doc->findBlockByNumber(f - 1);
                cursor.setPosition(before.position() + before.length() - 1);
                cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            }
            cursor.removeSelectedText();
        }
    }
    applyingPage_ = false;
    blockCount_ = doc->blockCount();
}

void CodeView::documentChanged(int position, int removed, int added)
{
    if (highlighter_)
        highlighter_->contentsChange(position, removed, added);
    updateGutterWidth();  // the last line may have become a numbered one
    if (applyingPage_)
        return;
    QTextDocument* doc = document();
    const int end = doc->characterCount() - 1;
    const QTextBlock firstBlock = doc->findBlock(std::clamp(position, 0, end));
    const QTextBlock lastBlock = doc->findBlock(std::clamp(position + added, 0, end));
    const int first = firstBlock.blockNumber();
    const int last = lastBlock.blockNumber();
    const int newCount = doc->blockCount();
    const int newSpan = last - first + 1;
    const int oldSpan = newSpan - (newCount - blockCount_);
    blockCount_ = newCount;

    std::vector<std::string> pieces;
    pieces.reserve(static_cast<std::size_t>(newSpan));
    bool needsRepair = false;
    for (QTextBlock b = firstBlock; b.isValid() && b.blockNumber() <= last; b = b.next()) {
        const QString text = b.text();
        needsRepair = needsRepair || !fitsPage(text);
        pieces.push_back(blockToPiece(text));
    }
    pushingToPage_ = true;
    page_.replacePieces(static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(oldSpan, 0)),
                        std::move(pieces));
    pushingToPage_ = false;
    if (needsRepair) {
        // A character the code page lacks slipped past the input filters (drag and drop, an input
        // method): the page already holds its reference; show the same in the view.
        QTimer::singleShot(0, this, [this, first, last] { repairBlocks(first, last); });
    }
}

void CodeView::repairBlocks(int first, int last)
{
    QTextDocument* doc = document();
    applyingPage_ = true;
    for (int i = first; i <= last && i < doc->blockCount() && static_cast<std::size_t>(i) < page_.pieceCount(); ++i) {
        const QTextBlock b = doc->findBlockByNumber(i);
        const QString wanted = pieceToQString(page_.piece(static_cast<std::size_t>(i)));
        if (b.text() == wanted)
            continue;
        QTextCursor cursor(b);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(wanted);
    }
    applyingPage_ = false;
    blockCount_ = doc->blockCount();
}

void CodeView::insertTyped(const QString& text)
{
    textCursor().insertText(typedTextForPage(text));
    ensureCursorVisible();
}

void CodeView::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        // Shift+Enter would put a soft break inside a line; every Enter makes a real line break.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & Qt::ShiftModifier)) {
            insertTyped(QStringLiteral("\n"));
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !fitsPage(text)) {
            insertTyped(text);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !fitsPage(event->commitString())) {
        QInputMethodEvent changed(event->preeditString(), event->attributes());
        changed.setCommitString(typedTextForPage(event->commitString()), event->replacementStart(),
                                event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&changed);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CodeView::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        insertTyped(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace zentiro

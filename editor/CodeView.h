#pragma once
// The code view: paints the page lines straight from the model and edits them in place. It keeps
// no copy of the text: a line is decoded from its bytes, in the page's charset, only while it is
// painted, so a million-line page costs the view nothing but the lines on screen. Bytes that are
// no character of the charset are shown as marked replacement characters and keep their bytes
// until the user edits them away.
//
// Beside the text a gutter numbers the page lines from 1; the lines on screen are coloured as
// HTML, reading the state a line starts in (inside a comment or a quoted value) from checkpoints
// kept every few hundred lines; the line that holds the cursor is marked.
//
// What the user types reaches the page lines as one replacement of the text between two places; a
// change of the page lines made by the program moves the cursor along. Undo and redo are the page's
// own (its history keeps every change, the program's and the user's), in every mode: after either
// the cursor stands where the change was, on a line of the page.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/page/EditHistory.h"
#include "core/page/HtmlTokens.h"
#include "core/page/PageCodec.h"
#include "core/page/PageLines.h"
#include "core/page/PagePlace.h"

class QPainter;

namespace zentiro {

class CodeView : public QAbstractScrollArea, private PageLines::Listener {
    Q_OBJECT
public:
    // A place in the page: a piece (line) and a byte of it, 0 to the piece's length, always at
    // the start of a character (in a single-byte charset, any byte), never inside the byte-order
    // mark that may open a UTF-8 page.
    using Position = PagePlace;

    explicit CodeView(PageLines& page, QWidget* parent = nullptr);
    ~CodeView() override;

    // The piece that holds the text cursor; the empty piece after a final line break is no line.
    std::size_t cursorPiece() const { return cursor_.line; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    // The text cursor; keepAnchor extends the selection from where it began.
    Position position() const { return cursor_; }
    Position anchor() const { return anchor_; }
    void setPosition(std::size_t line, std::size_t column, bool keepAnchor = false);
    void selectAll();
    bool hasSelection() const { return !(cursor_ == anchor_); }
    QString selectedText() const;  // Unicode, lines joined by '\n'
    void ensureCursorVisible();
    void centerCursor();

    // The pieces joined by '\n' (for tests and small pages: it decodes the whole page).
    QString toPlainText() const;

    // The editing commands, as the keys and the context menu run them. Undo and redo work in the
    // read-only state too: what a dialog added can be taken back.
    void insertText(const QString& text);
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const { return page_.history().canUndo(); }
    bool canRedo() const { return page_.history().canRedo(); }

    // HTML colours, on from the start; off paints plain text (the page text is the same either way).
    void setHighlighting(bool on);
    bool highlighting() const { return highlighting_; }

    // The line-number gutter (objectName "LineNumbers"): its width follows the digits of the
    // highest number; the empty piece after the final line break is no line and has no number.
    QWidget* lineNumbers() const { return gutter_; }
    int lineNumberWidth() const;
    std::size_t numberedLines() const { return page_.count(); }

    // The first piece on screen and how many whole lines the screen holds.
    std::size_t firstVisibleLine() const;
    std::size_t visibleLines() const;
    // The widest line in columns (tabs counted to their stops), as the horizontal range knows it.
    std::size_t widestLine() const { return widest_; }

    // What the last paint showed, for tests: whether a piece was on screen, and the colour a
    // token gave its byte there, or the colour of an invalid character starting there (invalid
    // for plain text or a piece not painted).
    bool linePainted(std::size_t line) const;
    QColor colourAt(std::size_t line, std::size_t column) const;
    long long paintCount() const { return paints_; }
    // The leading lines whose start state is read for sure; reading is on while more are due.
    std::size_t highlightKnownLines() const { return known_; }
    bool highlightReading() const { return fill_.isActive(); }
    bool cursorBlinking() const { return blink_.isActive(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    static QColor colour(HtmlToken kind, bool darkBackground);
    bool darkBackground() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class LineNumberGutter;

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    Position movedByChange(Position p, std::size_t first, std::size_t removed, std::size_t inserted) const;
    void replaceRange(Position from, Position to, const QString& text, bool typing);
    void placeAfterHistory(std::optional<EditHistory::Span> span);
    void deleteSelection();
    void moveTo(Position p, bool keepAnchor, bool keepColumn = false);
    Position clamped(Position p) const;
    Position wordLeft(Position p) const;
    Position wordRight(Position p) const;

    // The page's characters in a line: the first byte shown (after a UTF-8 page's byte-order
    // mark), the columns before a byte, the byte nearest to a point, the neighbouring starts.
    std::size_t lineFloor(std::size_t line) const;
    std::size_t columnOf(std::size_t line, std::size_t byte) const;
    std::size_t byteAtX(std::size_t line, qreal x) const;  // x from the text's left edge
    std::size_t nextStart(std::size_t line, std::size_t byte) const;
    std::size_t previousStart(std::size_t line, std::size_t byte) const;
    int classAt(std::size_t line, std::size_t byte) const;  // for words
    std::size_t utf16Column(Position p) const;  // as the input method counts
    bool fitsCell(char32_t code) const;
    bool navigate(QKeyEvent* event);
    bool edit(QKeyEvent* event);

    // Geometry.
    void updateMetrics();
    void updateScrollRanges();
    void updateGutterWidth();
    Position positionAt(const QPoint& viewportPoint) const;
    QRect cursorRect() const;  // in viewport coordinates
    qreal xOfColumn(std::size_t visualColumn) const;
    void paintGutter(QPaintEvent* event);
    void paintLine(QPainter& painter, std::size_t line, int y, bool dark);
    void autoScroll();

    // The widest line.
    void noteWidth(std::size_t line);
    void rescanWidths();

    // Highlight states: states_[k] is the state line k * kStateStep starts in, for every such line
    // up to known_; knownState_ is the state line known_ starts in.
    HtmlState stateOf(std::size_t line, bool& sure);
    bool readStates(std::size_t target, int budgetMs);
    void invalidateStates(std::size_t first);
    void readSlice();

    // The cursor's blinking.
    void restartBlink();
    void stopBlink();

    PageLines& page_;
    QWidget* gutter_ = nullptr;
    int gutterWidth_ = 0;

    Position cursor_;
    Position anchor_;
    qreal wantedX_ = -1;  // the column that up and down keep to, in pixels from the line start
    bool readOnly_ = false;
    bool pushing_ = false;  // our own edit, undo or redo on its way through the page lines
    bool dragging_ = false;

    qreal charWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    int margin_ = 4;

    std::size_t widest_ = 0;
    std::size_t widestLine_ = 0;
    bool widthsStale_ = false;
    QTimer rescan_;

    bool highlighting_ = true;
    std::vector<HtmlState> states_;
    std::size_t known_ = 0;
    HtmlState knownState_ = HtmlState::Text;
    std::size_t fillTarget_ = 0;
    QTimer fill_;
    std::vector<HtmlSpan> spans_;
    std::vector<std::size_t> invalid_;  // the invalid characters of the line being painted
    mutable std::vector<std::uint8_t> cellFit_;  // per character: unknown, one column wide, other

    // What the last paint showed.
    struct PaintedLine {
        std::size_t line = 0;
        std::vector<HtmlSpan> spans;
        std::vector<std::size_t> invalid;
    };
    std::vector<PaintedLine> painted_;
    bool paintedDark_ = false;
    long long paints_ = 0;

    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
    bool cursorOn_ = true;
    QString preedit_;
    int wheelRemainder_ = 0;
    int hWheelRemainder_ = 0;
};

}  // namespace zentiro

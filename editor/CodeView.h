// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code view: paints the page lines straight from the model and edits them in place. It keeps
// no copy of the text: a line is decoded from its bytes, in the page's charset, only while it is
// painted, and only the part of it on screen, so that neither a million-line page nor a line of
// fifty megabytes costs the view more than what it shows. Bytes that are no character of the
// charset are shown as marked replacement characters and keep their bytes until the user edits
// them away.
//
// Beside the text a gutter numbers the page lines from 1; the lines on screen are coloured as
// HTML from the states their colours start in (HighlightStates), read from checkpoints; the line
// that holds the cursor is marked. Where a character stands comes from PageColumns, the widest
// line for the horizontal range from WidestLine: the view itself holds no logic of the page.
//
// What the user types reaches the page lines as one replacement of the text between two places; a
// change of the page lines made by the program moves the cursor along. Undo and redo are the page's
// own (its history keeps every change, the program's and the user's), in every mode: after either
// the cursor stands where the change was, on a line of the page.
//
// Where memory runs out the view degrades instead of failing: an edit, a paste, an undo or a copy
// that finds none is refused with a message and leaves the page as it was; a paint draws what it
// could lay out; what the view reads of the page (the columns' indexes, the colours' states) is
// given up and read again when next asked; the widest line is left unknown. A history the page
// lines had to forget is told in a note.
//
// The unit of the view is the grapheme cluster (GraphemeClusters.h): a letter with its marks or a
// joined emoji takes its columns whole, and every place the cursor reaches starts one. A line that
// holds text written right to left is drawn in the order of the bidirectional algorithm
// (BidiOrder.h), its places staying in the page's order.
//
// The class is written in five files: this one's .cpp (geometry, scrolling, the page's changes,
// the cursor), CodeViewEditing.cpp (keys and editing, and running out of memory),
// CodeViewInput.cpp (mouse, wheel, input methods, focus and the blinking), CodeViewPainting.cpp
// (what the screen shows and the paint of the view) and, for what it tells accessibility tools,
// CodeViewAccessible.cpp. The view owns the painter of its lines and gutter (CodeViewPainter)
// and the cell its cursor's blinks keep (BlinkCell).

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/search/PageSearch.h"
#include "core/search/SearchPattern.h"
#include "core/text/BidiOrder.h"
#include "core/page/EditHistory.h"
#include "core/view/HighlightStates.h"
#include "core/view/HtmlTokens.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"
#include "core/page/PagePlace.h"
#include "core/view/TextOffsets.h"
#include "core/view/WidestLine.h"
#include "editor/BlinkCell.h"

class QInputMethodEvent;
class QPainter;

namespace zentiro {

class CodeViewPainter;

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

    // Measures the view's font now; otherwise the view does so when it is first shown. The first
    // measuring of a font loads it (most of a millisecond a face).
    void measureFont();
    // Measures the font and loads its italic face (comments) too, which is otherwise loaded when a
    // character is first drawn: in the first screen of the first page.
    void loadFaces();

    // The text cursor; keepAnchor extends the selection from where it began.
    Position position() const { return cursor_; }
    Position anchor() const { return anchor_; }
    void setPosition(std::size_t line, std::size_t column, bool keepAnchor = false);
    void selectAll();
    bool hasSelection() const { return !(cursor_ == anchor_); }
    // The selection's start and end in the page's order.
    std::pair<Position, Position> selectionRange() const;
    QString selectedText() const;  // Unicode, lines joined by '\n'
    void ensureCursorVisible();
    void centerCursor();
    // Selects [from, to) (a match the find bar found), the cursor at its end, and brings it into
    // sight: in the middle of the screen when it was off it.
    void selectRange(Position from, Position to);

    // The pattern whose matches on screen are marked (the find bar's), or none.
    void setSearchHighlight(std::shared_ptr<const SearchPattern> pattern);
    const SearchPattern* searchHighlight() const { return highlight_.get(); }
    // The matches the last paint marked on a line (for tests).
    std::vector<TextSpan> markedMatches(std::size_t line) const;

    // The pieces joined by '\n' (for tests and small pages: it decodes the whole page).
    QString toPlainText() const;

    // The editing commands, as the keys and the context menu run them. Undo and redo work in the
    // read-only state too: what a dialog added can be taken back.
    void insertText(const QString& text);
    // A text of this many characters or more (a paste) is encoded on a worker while the window
    // keeps painting, and its bytes become the page's storage as they are.
    static constexpr qsizetype kLargeText = qsizetype(1) << 20;
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const { return page_.history().canUndo(); }
    bool canRedo() const { return page_.history().canRedo(); }

    // A line of hint painted at the top of the view, in grey, while the window has no page loaded:
    // where to start. It is no page text (the page lines never hold it); empty for none.
    void setHint(const QString& hint);
    QString hint() const { return hint_; }
    bool hintPainted() const { return hintPainted_; }  // by the last paint of the whole view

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
    // A large page just opened is measured right after its first screen (see measureWidest);
    // asking measures it now.
    std::size_t widestLine();
    bool widestPending() const { return widest_.pending(); }

    // What the last paint showed, for tests: whether a piece was on screen, and the colour a
    // token gave its byte there, or the colour of an invalid character starting there (invalid
    // for plain text or a piece not painted).
    bool linePainted(std::size_t line) const;
    QColor colourAt(std::size_t line, std::size_t column) const;
    long long paintCount() const { return paints_; }
    // How many times the lines on screen were read for their colours and places.
    long long layoutCount() const { return layouts_; }
    // The leading lines whose start state is read for sure; reading is on while more are due.
    std::size_t highlightKnownLines() const { return states_.knownLines(); }
    std::size_t highlightBytesRead() const { return states_.bytesRead(); }  // by the states, so far
    bool highlightReading() const { return fill_.isActive(); }
    bool cursorBlinking() const { return blink_.isActive(); }
    bool cursorShown() const { return cursorOn_; }  // in the blink's phase now

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    static QColor colour(HtmlToken kind, bool darkBackground);
    // The face the view draws in: the desktop's fixed font where it is fixed-pitch, a fixed-pitch
    // face of its size where it is not.
    static QFont gridFont(const QFont& desktopFixed);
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
    friend class CodeViewPainter;
    friend class CodeViewAccessible;

    // For accessibility tools (CodeViewAccessible): the offsets of the page's text, made when a
    // tool first asks; the text between two places; where a place stands on screen.
    TextOffsets& textOffsets() const;
    QString textBetween(Position from, Position to) const;
    QRect placeRect(Position p) const;
    // What the tools are told while one listens: the cursor's move, and each change with the text
    // it took away (known for the lines kept from the screen and the cursor's line) and put in.
    void tellAccessibilityOfCursor();
    void tellAccessibilityOfChange(std::size_t first, std::size_t removed, std::size_t inserted);
    void tellAccessibilityOfEdit(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted);
    void keepLinesForAccessibility();
    struct KeptLine {
        std::size_t line = 0;
        std::size_t from = 0;  // the byte its bytes start at
        std::string bytes;
    };
    const KeptLine* keptLine(std::size_t line) const;
    static constexpr std::size_t kSurroundingKept = 4096;  // of a long line, each side of the cursor
    std::vector<KeptLine> keptLines_;
    mutable std::unique_ptr<TextOffsets> textOffsets_;

    // The page's changes.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override;
    void followChange(std::size_t first, std::size_t removed, std::size_t inserted);
    Position movedByChange(Position p, std::size_t first, std::size_t removed, std::size_t inserted) const;

    // Memory. withMemory runs `work` and gives false where it found no memory: the view's
    // readings of the page are given up then (the page is as the work left it). refuse() tells
    // the user why a command did nothing (for UndoCutShort, only part of it);
    // tellForgottenHistory() gives the note of a history the page lines forgot, once the command
    // that forgot it is done.
    template <typename Work>
    bool withMemory(Work&& work)
    {
        try {
            work();
            return true;
        } catch (const std::bad_alloc&) {
            forgetReadings();
            return false;
        }
    }
    void forgetReadings() noexcept;
    enum class Refusal { Edit, Undo, Redo, UndoCutShort, Copy, HistoryForgotten };
    void refuse(Refusal why) const;
    void tellForgottenHistory();
    bool historyNoteDue_ = false;

    // Editing (CodeViewEditing.cpp).
    void replaceRange(Position from, Position to, const QString& text, bool typing);
    std::optional<Position> replaceByLargeText(Position from, Position to, const QString& text);
    bool copySelection() const;
    void refuseStep(Refusal why);  // an undo or a redo that found no memory
    void placeAfterHistory(std::optional<EditHistory::Span> span);
    void deleteSelection();
    bool editCommand(QKeyEvent* event);
    bool deleteKey(QKeyEvent* event);
    bool typeKey(QKeyEvent* event);
    bool navigate(QKeyEvent* event);
    Position horizontalStep(int key, bool ctrl, bool shift) const;
    void verticalStep(int key, bool shift);
    Position wordLeft(Position p) const;
    Position wordRight(Position p) const;
    int classAt(std::size_t line, std::size_t byte) const;  // for words

    // The cursor and the selection.
    void moveTo(Position p, bool keepAnchor, bool keepColumn = false);
    Position clamped(Position p) const;
    std::size_t lineEnd(std::size_t line) const { return page_.pieceSize(line); }
    std::size_t lineFloor(std::size_t line) const { return columns_.floor(line); }
    std::size_t previousStart(std::size_t line, std::size_t byte) const;
    std::size_t nextStart(std::size_t line, std::size_t byte) const { return columns_.nextStart(line, byte); }
    std::size_t columnOf(std::size_t line, std::size_t byte) const { return columns_.columnOf(line, byte); }
    // The one hit test: the byte nearest to a point `x` from the text's left edge.
    std::size_t byteAtX(std::size_t line, qreal x) const;
    QString decodedBytes(std::size_t line, std::size_t from, std::size_t to) const;

    // Input methods (CodeViewInput.cpp): the stretch of the cursor's line they are shown.
    struct Surrounding {
        std::size_t from = 0;
        std::size_t to = 0;
    };
    Surrounding surrounding() const;
    QVariant inputMethodAnswer(Qt::InputMethodQuery query) const;
    std::pair<Position, Position> replacedByInputMethod(const QInputMethodEvent& event);
    std::size_t utf16Column(Position p) const;  // as the input method counts, in the surrounding
    void autoScroll();
    void selectWordAt(const QPoint& point);  // a double click's

    // Geometry.
    void keepScrollBarsInPlace();
    void restackScrollBars();
    void updateMetrics();
    // Whether the font is still to be measured: it is measured when the view is first shown or
    // measureFont() is called, not when the view is made.
    bool metricsDue_ = true;
    void updateScrollRanges();
    void measureWidest();
    void updateGutterWidth();
    Position positionAt(const QPoint& viewportPoint) const;
    QRect cursorRect() const;  // in viewport coordinates
    qreal xOfColumn(std::size_t visualColumn) const;

    // What the screen shows (CodeViewPainting.cpp): for each line on screen the characters from
    // the first one in sight, and the colours of its bytes there.
    struct ShownLine {
        std::size_t line = 0;
        PageColumns::Place first;  // the first character in sight and its column
        std::size_t end = 0;       // where the characters in sight end
        std::vector<HtmlSpan> spans;
        std::vector<TextSpan> matches;  // of the search, on these bytes
        // Where a line with text written right to left has its clusters drawn (BidiOrder.h), from
        // `first` to `end`; empty for a line drawn in its logical order.
        std::vector<ShownCluster> visual;
    };
    // The line's clusters as drawn, where the last paint laid it out so and the screen is still
    // the one it was laid out for; null elsewhere.
    const ShownLine* reorderedLine(std::size_t line) const;
    // Where a place of a line stands on screen: its column's, or where a reordered line draws it.
    qreal xOfPlace(std::size_t line, std::size_t byte) const;
    struct Screen {
        std::size_t top = 0, rows = 0;
        int scroll = 0, width = 0;
        qreal charWidth = 0;
        bool highlighting = false;
        bool operator==(const Screen&) const = default;
    };
    Screen screen() const;
    void layOut();
    // The state the line above a shown line left, where it was read whole; `sure` where it was
    // read from a state known for sure, so that it is the state this line starts in.
    struct Carried {
        std::optional<HtmlState> state;
        bool sure = false;
    };
    void colourLine(ShownLine& shown, HighlightStates::Budget& budget, Carried& carried, bool& guessed);
    void reorderIfRightToLeft(ShownLine& shown);
    void readSlice();
    void readOnSoon();
    void paintHint(QPainter& painter);
    void paintGutter(QPaintEvent* event);

    // The cursor's blinking.
    void restartBlink();
    void stopBlink();
    QRect cursorCell() const;
    void updateCursor();

    PageLines& page_;
    mutable PageColumns columns_;
    WidestLine widest_;
    HighlightStates states_;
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

    bool highlighting_ = true;
    Position fillTarget_;  // what the reading goes on towards while the program waits
    QTimer fill_;
    QElapsedTimer lastKey_;  // since the last key pressed in the view
    // The painting of the lines and the gutter, with the faces it draws in.
    std::unique_ptr<CodeViewPainter> painting_;

    std::vector<ShownLine> shown_;
    Screen shownFor_;
    bool shownStale_ = true;
    bool paintedDark_ = false;
    long long paints_ = 0;
    long long layouts_ = 0;
    QString hint_;
    bool hintPainted_ = false;

    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
    bool cursorOn_ = true;
    BlinkCell blinkCell_;  // the cursor's cell as blinks have left it
    bool blinking_ = false;  // the paint under way is a blink's
    QString preedit_;
    std::shared_ptr<const SearchPattern> highlight_;
    std::unique_ptr<PageSearch> highlightSearch_;  // the window thread's own, for the screen
    int wheelRemainder_ = 0;
    int hWheelRemainder_ = 0;
};

}  // namespace zentiro

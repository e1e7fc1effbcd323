#pragma once
// The code view: the page lines shown block for block in a plain text view, both ways.
// A change of the page lines replaces only the blocks it touches; what the user types reaches the
// page lines as a replacement of the lines it touched, as it is typed.
// Beside the text, a gutter numbers the page lines from 1; the blocks on screen are coloured as
// HTML (CodeHighlighter), and the line that holds the cursor is marked.

#include <QPlainTextEdit>

#include "editor/core/PageLines.h"

namespace zentiro {

class CodeHighlighter;

class CodeView : public QPlainTextEdit, private PageLines::Listener {
    Q_OBJECT
public:
    explicit CodeView(PageLines& page, QWidget* parent = nullptr);
    ~CodeView() override;

    // The page line (block) that holds the text cursor.
    std::size_t cursorPiece() const;

    // HTML colours, on from the start; off removes them (the page text is the same either way).
    void setHighlighting(bool on);
    CodeHighlighter* highlighter() const { return highlighter_; }

    // The line-number gutter (objectName "LineNumbers"): its width follows the digits of the
    // highest number; the empty piece after the final line break is no line and has no number.
    QWidget* lineNumbers() const { return gutter_; }
    int lineNumberWidth() const;
    int numberedLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void documentChanged(int position, int removed, int added);
    void insertTyped(const QString& text);
    void repairBlocks(int first, int last);
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);
    void paintGutter(QPaintEvent* event);
    void markCurrentLine();
    friend class LineNumberGutter;

    PageLines& page_;
    bool applyingPage_ = false;  // our own edits of the document, not the user's
    bool pushingToPage_ = false;  // the user's edit on its way to the page
    int blockCount_ = 1;
    CodeHighlighter* highlighter_ = nullptr;
    QWidget* gutter_ = nullptr;
    int gutterWidth_ = 0;
};

// Text handed to the page as the user typed or pasted it: line breaks of every kind become one
// break, and characters outside the code page become character references.
QString typedTextForPage(const QString& text);

}  // namespace zentiro

#pragma once
// HTML colours for the code view, given to the blocks on screen only. QSyntaxHighlighter would
// colour every block of a newly loaded page at once (seconds for a million lines); here a block is
// coloured when it is about to be painted, and the state a line starts in (inside a comment, a tag
// or a quoted value) is read from the lines above it without colouring them. Colours are formats
// of the blocks' layouts only: the text of the document, and so the page, never changes.

#include <QColor>
#include <QObject>
#include <QTextBlock>
#include <QTimer>

#include "editor/core/HtmlTokens.h"

class QPlainTextEdit;

namespace zentiro {

class PageLines;

class CodeHighlighter : public QObject {
    Q_OBJECT
public:
    // `page` mirrors the view block for block; its bytes are the cheaper read for the state walk.
    CodeHighlighter(QPlainTextEdit* view, const PageLines& page);
    ~CodeHighlighter() override;

    // Colours up to `count` blocks from `first` on (the blocks about to be painted). Where the
    // lines above are too many to read now, the first block's state is guessed and the reading
    // goes on in slices while the program waits; the blocks are recoloured when it is done.
    void highlight(QTextBlock first, int count);

    // Every change of the document, as QTextDocument::contentsChange reports it.
    void contentsChange(int position, int removed, int added);

    // Removes every colour this highlighter gave.
    void clearAll();

    // Colours for a light or a dark background.
    static QColor colour(HtmlToken kind, bool darkBackground);
    bool darkBackground() const { return dark_; }

    // The number of leading blocks whose start state is known for sure (for tests).
    int exactBlocks() const { return exact_; }
    bool reading() const { return fill_.isActive(); }
    // How many times a block was coloured, to show that a change colours only what it touched.
    long long blocksColoured() const { return coloured_; }

private:
    HtmlState stateBefore(int block) const;
    // Reads the states of blocks [exact_, target) until `budgetMs` runs out; true when done.
    bool advanceExact(int target, int budgetMs);
    void fillSlice();
    void apply(QTextBlock block, HtmlState start);

    QPlainTextEdit* view_;
    const PageLines& page_;
    bool dark_ = false;
    int exact_ = 0;
    int fillTarget_ = 0;
    long long coloured_ = 0;
    QTimer fill_;
    std::vector<HtmlSpan> spans_;
};

}  // namespace zentiro

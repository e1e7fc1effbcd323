// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The painter of the code view's lines and gutter, which the view owns: it draws a line the view
// laid out (CodeView::ShownLine) with the cursor on it, and the numbers of the lines on screen,
// reading the view's geometry, cursor and selection. It keeps the view's faces as it draws glyphs
// of them directly, plain and italic (comments), the emoji face, and what it learnt of them: which
// characters take one column in both, and the texts the toolkit shaped.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <vector>

#include "editor/CodeView.h"

class QPainter;
class QRect;

namespace zentiro {

class CodeViewPainter {
public:
    explicit CodeViewPainter(CodeView& view);

    // The view's font changed: its faces are made again, and what was learnt of them forgotten.
    void fontChanged();
    // The italic face, loaded when first asked for.
    const QRawFont& italicFont();

    // Draws one line laid out at `y`, the columns `clip` asks for (the cursor's cell, when it
    // blinks), and the cursor where it stands on the line.
    void paintLine(QPainter& painter, const CodeView::ShownLine& shown, int y, bool dark, const QRect& clip);
    // Draws the numbers of the lines on screen in `rect` of the gutter.
    void paintNumbers(QPainter& painter, const QRect& rect);

private:
    class LinePainter;

    void paintCursor(QPainter& painter, int y);
    const QFont& emojiFont();
    // A text drawn alone in its columns (a cluster, a character the view's face lacks), as the
    // toolkit shapes it in the plain (0), italic (1) or emoji (2) face; kept for the next paints.
    struct Shaped {
        QList<QGlyphRun> runs;
        qreal width = 0;
        qreal ascent = 0;
    };
    const Shaped& shaped(const QString& text, int face);
    bool fitsCell(char32_t code);
    bool fitsPlainCell(QChar ch) const;  // one column wide in the plain face, which has it

    CodeView& view_;
    QHash<QString, Shaped> shaped_[3];
    QFont emojiFont_;
    QFont emojiFontFor_;  // the view's font it was made for
    QRawFont rawFont_;
    QRawFont rawItalic_;
    std::vector<std::uint8_t> cellFit_;  // per character: unknown, one column wide, other
    bool digitGlyphs_ = false;           // the line numbers are drawn as glyph runs of rawFont_
};

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
// The code view's keys and editing: every change the user makes is one replacement of the text
// between two places, handed to the page lines; undo and redo are the page's own. Where memory
// runs out, the view's readings are given up and the user told why a command did nothing.

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "editor/CodeView.h"

#include "core/text/PageCodec.h"
#include "editor/BusyWork.h"
#include "widgets/Seams.h"

namespace zentiro {

namespace {

std::u16string_view view16(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}

// Text as the user typed or pasted it, with line breaks of every kind made one break.
QString withNewlines(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    out.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return out;
}

// Characters for words (Ctrl+arrows, double-click): letters, digits and "_"; blanks; the rest.
int classOf(const PageCharacter& ch)
{
    if (ch.code == ' ' || ch.code == '\t')
        return 0;
    if (!ch.valid())
        return 2;
    return QChar::isLetterOrNumber(ch.code) || ch.code == '_' ? 1 : 2;
}

}  // namespace

// --- Editing -----------------------------------------------------------------------------------

void CodeView::replaceRange(Position from, Position to, const QString& text, bool typing)
{
    if (readOnly_)
        return;
    // Where the memory for the edit is gone (the page lines then leave the page as it was), the
    // edit is refused.
    std::optional<Position> end;
    const bool made = withMemory([&] {
        from = clamped(from);
        to = clamped(to);
        if (to < from)
            std::swap(from, to);
        if (from == to && text.isEmpty())
            return;
        if (text.size() >= kLargeText) {
            end = replaceByLargeText(from, to, text);
            return;
        }
        // In the page's charset; a character it cannot hold becomes a character reference.
        const std::string bytes = page_.codec().encode(view16(withNewlines(text)));

        // The text's breaks cut it into the lines that take the place of the range.
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at; (at = bytes.find('\n', start)) != std::string::npos; start = at + 1)
            lines.emplace_back(bytes, start, at - start);
        lines.emplace_back(bytes, start);
        pushing_ = true;
        end = page_.replaceText(from, to, lines, typing && from == to && lines.size() == 1);
        pushing_ = false;
    });
    if (!made) {
        refuse(Refusal::Edit);
        return;
    }
    if (!end)
        return;
    moveTo(*end, false);
    tellForgottenHistory();
}

std::optional<CodeView::Position> CodeView::replaceByLargeText(Position from, Position to, const QString& text)
{
    // Encoded and cut into its lines on a worker while the window keeps painting (the toolkit's
    // decoders of multi-byte charsets keep a state: those pages encode here); its bytes become
    // the page's storage as they are.
    const PageCodec& codec = page_.codec();
    auto encode = [&]() -> std::optional<PageLines::TakenText> {
        try {
            return PageLines::takeLines(codec.encode(view16(withNewlines(text))));
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    std::optional<PageLines::TakenText> taken;
    if (codec.kind() == PageCodec::Kind::MultiByte) {
        taken = encode();
    } else {
        page_.closeGap();
        taken = whilePainting(encode);
    }
    if (!taken)
        throw std::bad_alloc();
    pushing_ = true;
    const Position end = page_.replaceTextTaking(from, to, std::move(*taken));
    pushing_ = false;
    return end;
}

void CodeView::insertText(const QString& text)
{
    replaceRange(anchor_, cursor_, text, false);
}

void CodeView::deleteSelection()
{
    replaceRange(anchor_, cursor_, QString(), false);
}

void CodeView::copy() const
{
    copySelection();
}

bool CodeView::copySelection() const
{
    if (!hasSelection())
        return true;
    // The selection's text takes two bytes a character: where that memory is gone, the
    // clipboard keeps what it had.
    const auto text = [this]() -> std::optional<QString> {
        try {
            return selectedText();
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    // A large selection is decoded on a worker while the window keeps painting; the toolkit's
    // decoders of multi-byte charsets keep a state, so those pages copy here.
    std::optional<QString> copied;
    if (page_.codec().kind() == PageCodec::Kind::MultiByte) {
        copied = text();
    } else {
        page_.closeGap();
        copied = whilePainting(text);
    }
    if (!copied) {
        refuse(Refusal::Copy);
        return false;
    }
    QGuiApplication::clipboard()->setText(*copied);
    return true;
}

void CodeView::cut()
{
    if (readOnly_ || !hasSelection())
        return;
    // What could not be copied is not taken away either.
    if (copySelection())
        deleteSelection();
}

void CodeView::paste()
{
    if (readOnly_)
        return;
    QString text;
    if (!withMemory([&] { text = QGuiApplication::clipboard()->text(); })) {
        refuse(Refusal::Edit);
        return;
    }
    if (!text.isEmpty())
        insertText(text);
}

void CodeView::undo()
{
    std::optional<EditHistory::Span> span;
    if (!withMemory([&] {
            pushing_ = true;
            span = page_.undo();
            pushing_ = false;
        })) {
        refuseStep(Refusal::Undo);
        return;
    }
    placeAfterHistory(span);
    tellForgottenHistory();
}

void CodeView::redo()
{
    std::optional<EditHistory::Span> span;
    if (!withMemory([&] {
            pushing_ = true;
            span = page_.redo();
            pushing_ = false;
        })) {
        refuseStep(Refusal::Redo);
        return;
    }
    placeAfterHistory(span);
    tellForgottenHistory();
}

void CodeView::refuseStep(Refusal why)
{
    // The step stays where it was and the page as it was; only where even taking back the part
    // of the step made is impossible, the page stands between two steps and the history is gone.
    if (page_.history().takeForgotten()) {
        moveTo(cursor_, false);  // kept on the page as it now is
        refuse(Refusal::UndoCutShort);
        return;
    }
    refuse(why);
}

void CodeView::placeAfterHistory(std::optional<EditHistory::Span> span)
{
    if (!span)
        return;
    preedit_.clear();
    Position p = clamped(span->to);
    // The cursor stays on a line of the page: the empty piece after the final break is none.
    const std::size_t last = page_.pieceCount() - 1;
    if (p.line == last && last > 0 && lineEnd(last) == 0)
        p = {last - 1, lineEnd(last - 1)};
    moveTo(p, false);
}

// --- Words -----------------------------------------------------------------------------------

int CodeView::classAt(std::size_t line, std::size_t byte) const
{
    return classOf(columns_.characterAt(line, byte));
}

CodeView::Position CodeView::wordRight(Position p) const
{
    const std::size_t end = lineEnd(p.line);
    if (p.column >= end)
        return p.line + 1 < page_.pieceCount() ? Position{p.line + 1, 0} : p;
    std::size_t b = p.column;
    const int cls = classAt(p.line, b);
    if (cls != 0)
        while (b < end && classAt(p.line, b) == cls)
            b = nextStart(p.line, b);
    while (b < end && classAt(p.line, b) == 0)
        b = nextStart(p.line, b);
    return {p.line, b};
}

CodeView::Position CodeView::wordLeft(Position p) const
{
    const std::size_t floor = lineFloor(p.line);
    if (p.column <= floor)
        return p.line > 0 ? Position{p.line - 1, lineEnd(p.line - 1)} : p;
    std::size_t b = std::min(p.column, lineEnd(p.line));
    // The class of the character before b, stepping back over those of one class.
    auto before = [&] { return classAt(p.line, previousStart(p.line, b)); };
    while (b > floor && before() == 0)
        b = previousStart(p.line, b);
    if (b > floor) {
        const int cls = before();
        while (b > floor && before() == cls)
            b = previousStart(p.line, b);
    }
    return {p.line, b};
}

// --- Keys --------------------------------------------------------------------------------------

CodeView::Position CodeView::horizontalStep(int key, bool ctrl, bool shift) const
{
    const auto [s, e] = selectionRange();
    Position p = cursor_;
    const bool collapse = hasSelection() && !shift && !ctrl;
    if (key == Qt::Key_Left) {
        if (collapse)
            return s;
        if (ctrl)
            return wordLeft(p);
        if (p.column > lineFloor(p.line))
            return {p.line, previousStart(p.line, p.column)};
        return p.line > 0 ? Position{p.line - 1, lineEnd(p.line - 1)} : p;
    }
    if (collapse)
        return e;
    if (ctrl)
        return wordRight(p);
    if (p.column < lineEnd(p.line))
        return {p.line, nextStart(p.line, p.column)};
    return p.line + 1 < page_.pieceCount() ? Position{p.line + 1, 0} : p;
}

void CodeView::verticalStep(int key, bool shift)
{
    // Up, down and the page keys keep to the column the cursor started from.
    Position p = cursor_;
    const std::size_t last = page_.pieceCount() - 1;
    if (wantedX_ < 0)
        wantedX_ = static_cast<qreal>(columnOf(p.line, p.column)) * charWidth_;
    const bool single = key == Qt::Key_Up || key == Qt::Key_Down;
    const std::size_t step = single ? 1 : std::max<std::size_t>(1, visibleLines() - 1);
    const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
    if (up && p.line == 0) {
        p = {0, 0};
    } else if (!up && p.line == last) {
        p = {last, lineEnd(last)};
    } else {
        p.line = up ? (p.line > step ? p.line - step : 0) : std::min(last, p.line + step);
        if (step > 1) {
            QScrollBar* v = verticalScrollBar();
            v->setValue(v->value() + (up ? -1 : 1) * static_cast<int>(step));
        }
        p.column = byteAtX(p.line, wantedX_);
    }
    moveTo(p, shift, true);
}

bool CodeView::navigate(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t last = page_.pieceCount() - 1;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveTo(horizontalStep(key, ctrl, shift), shift);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (ctrl) {
            // Ctrl+Up and Ctrl+Down scroll by a line and leave the cursor.
            QScrollBar* v = verticalScrollBar();
            v->setValue(v->value() + (key == Qt::Key_Up ? -1 : 1));
            return true;
        }
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        verticalStep(key, shift);
        return true;
    case Qt::Key_Home:
        moveTo(ctrl ? Position{} : Position{cursor_.line, 0}, shift);
        return true;
    case Qt::Key_End:
        moveTo(ctrl ? Position{last, lineEnd(last)} : Position{cursor_.line, lineEnd(cursor_.line)}, shift);
        return true;
    default:
        return false;
    }
}

bool CodeView::editCommand(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y) ||
               (ctrl && shift && event->key() == Qt::Key_Z)) {
        redo();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else {
        return false;
    }
    return true;
}

bool CodeView::deleteKey(QKeyEvent* event)
{
    const Position c = cursor_;
    Position from = c, to = c;
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        from = wordLeft(c);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        to = wordRight(c);
    } else if (event->key() == Qt::Key_Backspace) {
        if (c.column > lineFloor(c.line))
            from = {c.line, previousStart(c.line, c.column)};
        else if (c.line > 0)
            from = {c.line - 1, lineEnd(c.line - 1)};
    } else if (event->key() == Qt::Key_Delete) {
        if (c.column < lineEnd(c.line))
            to = {c.line, nextStart(c.line, c.column)};
        else if (c.line + 1 < page_.pieceCount())
            to = {c.line + 1, 0};
    } else {
        return false;
    }
    if (hasSelection())
        deleteSelection();
    else
        replaceRange(from, to, QString(), false);
    return true;
}

bool CodeView::typeKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Every Enter, Shift+Enter too, is a real line break of the page.
        insertText(QStringLiteral("\n"));
        return true;
    case Qt::Key_Tab:
        if (ctrl)
            return false;
        replaceRange(anchor_, cursor_, QStringLiteral("\t"), !hasSelection());
        return true;
    default:
        break;
    }
    const QString text = event->text();
    const bool alt = mods & Qt::AltModifier;
    if (text.isEmpty() || (ctrl && !alt) || (mods & Qt::MetaModifier))
        return false;
    // By characters, so that one beyond the first plane (a surrogate pair) is typed as well.
    for (const char32_t ch : text.toUcs4())
        if (!QChar::isPrint(ch) && ch != '\t')
            return false;
    replaceRange(anchor_, cursor_, text, !hasSelection());
    return true;
}

void CodeView::keyPressEvent(QKeyEvent* event)
{
    // A modifier pressed alone is no key of a run of keys, and a jump to the page's start or end
    // goes to the same place however long it is held: neither holds the reading up.
    const int key = event->key();
    if (event->matches(QKeySequence::MoveToStartOfDocument) || event->matches(QKeySequence::MoveToEndOfDocument) ||
        event->matches(QKeySequence::SelectStartOfDocument) || event->matches(QKeySequence::SelectEndOfDocument))
        lastKey_.invalidate();
    else if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta &&
             key != Qt::Key_AltGr)
        lastKey_.start();
    if (fill_.isActive())
        readOnSoon();  // after the keys
    bool handled = true;
    // A key that finds no memory where the edits do not refuse it themselves (a step of the
    // cursor through a long line's index, say) does nothing.
    withMemory([&] {
        if (event->matches(QKeySequence::Copy))
            copy();
        else if (event->matches(QKeySequence::SelectAll))
            selectAll();
        else
            handled = navigate(event) || editCommand(event) || (!readOnly_ && (deleteKey(event) || typeKey(event)));
    });
    if (handled)
        event->accept();
    else
        event->ignore();
}

bool CodeView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the view handles itself win over shortcuts of the window around it.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || (ctrl && (key->key() == Qt::Key_Y || key->key() == Qt::Key_Z)) ||
            key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
            (plain && !key->text().isEmpty() && QChar::isPrint(key->text().toUcs4().value(0)))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CodeView::focusNextPrevChild(bool next)
{
    // Tab is a character of the page while the view takes typing.
    if (!readOnly_)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// --- Memory ----------------------------------------------------------------------------------

void CodeView::forgetReadings() noexcept
{
    pushing_ = false;
    columns_.clear();
    states_.clear();
    if (textOffsets_)
        textOffsets_->clear();
    keptLines_.clear();
    shownStale_ = true;
    blinkCell_.forget();
}

void CodeView::refuse(Refusal why) const
{
    QString text;
    switch (why) {
    case Refusal::Edit:
        text = QStringLiteral("Не хватает памяти для этой правки. Страничка осталась прежней.");
        break;
    case Refusal::Undo:
        text = QStringLiteral("Не хватает памяти, чтобы отменить правку. Страничка осталась прежней.");
        break;
    case Refusal::Redo:
        text = QStringLiteral("Не хватает памяти, чтобы повторить правку. Страничка осталась прежней.");
        break;
    case Refusal::UndoCutShort:
        text = QStringLiteral("Не хватает памяти: правка отменена не до конца, и прежние правки больше не отменить.");
        break;
    case Refusal::Copy:
        text = QStringLiteral("Не хватает памяти, чтобы скопировать выделенный текст.");
        break;
    case Refusal::HistoryForgotten:
        text = QStringLiteral("Не хватает памяти для истории правок: прежние правки больше не отменить.");
        break;
    }
    try {
        messageBoxes().error(window(), QCoreApplication::applicationName(), text);
    } catch (const std::bad_alloc&) {
        // Not even the message: the command stays undone all the same.
    }
}

void CodeView::tellForgottenHistory()
{
    historyNoteDue_ = false;
    if (page_.history().takeForgotten())
        refuse(Refusal::HistoryForgotten);
}

}  // namespace zentiro

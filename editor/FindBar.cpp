// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FindBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <new>

#include "core/search/PageReplace.h"
#include "editor/CodeView.h"
#include "widgets/Look.h"

namespace zentiro {

namespace {

// Turns the pattern field and its options into searches on a worker thread and shows their results
// in the code view and the status label. A key or button leads through search() and
// preparePattern() to startJob(); the worker posts back showMatch() and then showCount(), which
// drop results whose number is no longer job_. A change of the page cancels the worker and queues
// recount(), except while editing_ marks the bar's own replacing. A match counts as current only
// while hasMatch_ is set and the selection equals match_.
std::u16string_view view16(const QString& s)
{
    // The view borrows the string's storage: the QString must outlive it unchanged. A temporary
    // lasts only to the end of the expression that makes it.
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the fields and is handled in eventFilter(), so no button may claim it as a
    // dialog's default.
    button->setAutoDefault(false);
    // A click leaves the focus in the text field, while Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QCheckBox* makeOption(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

FindBar::FindBar(PageLines& page, CodeView& view, QWidget* parent) : QWidget(parent), page_(page), view_(view)
{
    setObjectName(QStringLiteral("FindBar"));
    setFont(uiFont());
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    // The rows come first: the fields connected below are null until these calls make them.
    rows->addLayout(makeFindRow());
    rows->addLayout(makeOptionRow());
    rows->addWidget(makeReplaceRow());
    replaceRow_->hide();

    // textEdited tells of the user's typing only; code that calls setText() has to call
    // patternChanged() itself, as openFind() does.
    connect(findText_, &QLineEdit::textEdited, this, &FindBar::patternChanged);
    for (QCheckBox* box : {matchCase_, wholeWords_, regex_})
        connect(box, &QCheckBox::toggled, this, &FindBar::patternChanged);
    connect(replaceOne_, &QPushButton::clicked, this, &FindBar::replaceOne);
    connect(replaceAll_, &QPushButton::clicked, this, &FindBar::replaceAllMatches);
    findText_->installEventFilter(this);
    replaceText_->installEventFilter(this);
    page_.addListener(this);
    // Whatever changes the page stops a search first: it reads the page on its own thread.
    page_.setBeforeChange([this] { stopForChange(); });
    hide();
}

// The row of the pattern: its field, the steps back and on, and the close button.
QHBoxLayout* FindBar::makeFindRow()
{
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    auto* findLabel = new QLabel(QStringLiteral("Найти:"), this);
    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("FindText"));
    findLabel->setBuddy(findText_);
    QPushButton* previous = makeButton("FindPrevious", QStringLiteral("Назад"), this);
    previous->setToolTip(QStringLiteral("Предыдущее совпадение (Shift+F3, Shift+Enter)"));
    QPushButton* next = makeButton("FindNext", QStringLiteral("Далее"), this);
    next->setToolTip(QStringLiteral("Следующее совпадение (F3, Enter)"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Закрыть (Esc)"));
    close->setAutoRaise(true);
    findRow->addWidget(findLabel);
    findRow->addWidget(findText_, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(close);
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    return findRow;
}

// The row of the options and the count of the matches.
QHBoxLayout* FindBar::makeOptionRow()
{
    auto* optionRow = new QHBoxLayout;
    optionRow->setSpacing(8);
    matchCase_ = makeOption("MatchCase", QStringLiteral("С учётом регистра"), this);
    wholeWords_ = makeOption("WholeWords", QStringLiteral("Слова целиком"), this);
    regex_ = makeOption("RegularExpression", QStringLiteral("Регулярное выражение"), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus"));
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    optionRow->addWidget(matchCase_);
    optionRow->addWidget(wholeWords_);
    optionRow->addWidget(regex_);
    optionRow->addWidget(status_, 1);
    return optionRow;
}

// The row of the replacement, shown only for replacing.
QWidget* FindBar::makeReplaceRow()
{
    // The label, field and buttons are children of this widget, so hiding or showing it does the
    // same to them all.
    replaceRow_ = new QWidget(this);
    auto* replaceRow = new QHBoxLayout(replaceRow_);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(4);
    auto* replaceLabel = new QLabel(QStringLiteral("Заменить на:"), replaceRow_);
    replaceText_ = new QLineEdit(replaceRow_);
    replaceText_->setObjectName(QStringLiteral("ReplaceText"));
    replaceText_->setToolTip(QStringLiteral("В регулярном выражении \\1 … \\9 — его группы, \\0 — всё совпадение"));
    replaceLabel->setBuddy(replaceText_);
    replaceOne_ = makeButton("ReplaceOne", QStringLiteral("Заменить"), replaceRow_);
    replaceAll_ = makeButton("ReplaceAll", QStringLiteral("Заменить все"), replaceRow_);
    replaceRow->addWidget(replaceLabel);
    replaceRow->addWidget(replaceText_, 1);
    replaceRow->addWidget(replaceOne_);
    replaceRow->addWidget(replaceAll_);
    return replaceRow_;
}

FindBar::~FindBar()
{
    // The page outlives the bar, and its callback holds this bar's pointer, so it is taken away
    // before anything else.
    page_.setBeforeChange({});
    stopSearch();
    page_.removeListener(this);
}

void FindBar::stopForChange()
{
    if (!worker_.busy())
        return;
    worker_.cancel();
    // The number is not raised here. If job 7 is stopped and a change follows, piecesReplaced()
    // raises it to 8 and recount(7) does nothing; if no change follows, recount(7) restarts the
    // count. Being queued, it runs only after the present input is dealt with.
    const std::uint64_t job = job_;
    QMetaObject::invokeMethod(this, [this, job] { recount(job); }, Qt::QueuedConnection);
}

void FindBar::addKeysTo(QWidget* window)
{
    auto key = [&](const char* name, const QKeySequence& keys, void (FindBar::*slot)()) {
        // The window owns the action, while the connection ends with the bar, its receiver.
        auto* action = new QAction(window);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        window->addAction(action);
        return action;
    };
    key("FindNextKey", QKeySequence(Qt::Key_F3), &FindBar::findNext);
    key("FindPreviousKey", QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious);
}

// --- Opening and closing -------------------------------------------------------------------------

void FindBar::openFind()
{
    // Read before show(), which would make it true; the bar must be visible before
    // patternChanged(), which otherwise returns at once.
    const bool wasShown = isVisible();
    show();
    // A selection within one line is what the user means to look for.
    if (view_.hasSelection()) {
        const auto [from, to] = view_.selectionRange();
        // The bar's own match is not taken as new text: after a+ has found «aaa», opening the bar
        // again would otherwise replace the expression with «aaa».
        const bool isMatch = hasMatch_ && from == match_.from && to == match_.to;
        if (from.line == to.line && to.column - from.column <= 256 && !isMatch) {
            findText_->setText(view_.selectedText());
            patternChanged();
        }
    }
    // Closing ended the job of the old text, so a reopened bar searches for it again.
    if (!wasShown && !findText_->text().isEmpty())
        patternChanged();
    findText_->selectAll();
    findText_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::openReplace()
{
    openFind();
    if (replaceAllowed_)
        replaceRow_->show();
}

bool FindBar::replaceShown() const
{
    return replaceRow_->isVisible();
}

void FindBar::closeBar()
{
    stopSearch();
    // Results already posted would otherwise still select a match after the bar is closed.
    ++job_;
    view_.setSearchHighlight(nullptr);
    replaceRow_->hide();
    hide();
    view_.setFocus(Qt::OtherFocusReason);
}

void FindBar::setReplaceAllowed(bool allowed)
{
    replaceAllowed_ = allowed;
    updateReplaceRow();
}

void FindBar::updateReplaceRow()
{
    // The view's read-only state is read at this moment only, so the replacing methods test it
    // again themselves.
    const bool can = replaceAllowed_ && !view_.isReadOnly();
    replaceText_->setEnabled(can);
    replaceOne_->setEnabled(can);
    replaceAll_->setEnabled(can);
}

QString FindBar::statusText() const
{
    return status_->text();
}

void FindBar::setStatus(const QString& text, bool error)
{
    status_->setText(text);
    // An empty style sheet takes back the red of an earlier error.
    status_->setStyleSheet(error ? QStringLiteral("color: #b00020;") : QString());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched != findText_ && watched != replaceText_) || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Escape) {
        closeBar();
        return true;
    }
    // Tested before the find field's Enter, so Shift makes no difference here.
    if (enter && watched == replaceText_) {
        replaceOne();
        return true;
    }
    if (enter) {
        if (key->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        return true;
    }
    return false;
}

// --- Searching -----------------------------------------------------------------------------------

bool FindBar::preparePattern()
{
    // Made again when the text, an option or the page's charset changed.
    SearchOptions options;
    options.matchCase = matchCase_->isChecked();
    options.wholeWords = wholeWords_->isChecked();
    options.regularExpression = regex_->isChecked();
    const QString text = findText_->text();
    // Codecs are compared by address, so another codec object makes a new pattern even for the
    // same text and options.
    if (!pattern_ || &pattern_->codec() != &page_.codec() || !(pattern_->options() == options) || text != patternText_) {
        stopSearch();
        pattern_ = std::make_shared<SearchPattern>(view16(text), options, page_.codec());
        patternText_ = text;
        // match_ belonged to the old pattern and must not be replaced or numbered under the new
        // one.
        hasMatch_ = false;
        view_.setSearchHighlight(pattern_->valid() && !pattern_->empty() ? pattern_ : nullptr);
    }
    // Emptiness is tested before validity, so that a cleared field shows no message rather than an
    // error.
    if (pattern_->empty()) {
        setStatus(QString());
        return false;
    }
    if (!pattern_->valid()) {
        setStatus(QString::fromStdU16String(pattern_->error()), true);
        return false;
    }
    return true;
}

void FindBar::patternChanged()
{
    if (!isVisible())
        return;
    search(Step::FromSelection);
}

void FindBar::findNext()
{
    if (!isVisible() || findText_->text().isEmpty()) {
        openFind();
        if (findText_->text().isEmpty())
            return;
    }
    search(Step::Next);
}

void FindBar::findPrevious()
{
    if (!isVisible() || findText_->text().isEmpty()) {
        openFind();
        if (findText_->text().isEmpty())
            return;
    }
    search(Step::Previous);
}

void FindBar::search(Step step)
{
    if (!preparePattern()) {
        stopSearch();
        // Results of the former pattern may already be posted; the new number keeps them from
        // overwriting the status just set.
        ++job_;
        return;
    }
    const auto [from, to] = view_.selectionRange();
    // Searching from the selection's start lets a match grow while typing: with «ta» selected from
    // column 4 to 6, adding «b» tries column 4 again and can select «tab».
    PagePlace origin = from;
    bool forward = true;
    if (step == Step::Next) {
        origin = to;
        if (from == to && hasMatch_ && match_.from == from && match_.to == to) {
            // An empty match is not found again where it stands.
            origin.column = to.column + 1;
        }
    } else if (step == Step::Previous) {
        forward = false;
    }
    startJob(origin, forward, true);
}

void FindBar::startJob(PagePlace origin, bool forward, bool locate)
{
    stopSearch();
    const std::uint64_t job = ++job_;
    forward_ = forward;
    // A recount queued earlier carries an older number and will do nothing, so a later change must
    // be free to queue its own.
    recountDue_ = false;
    // A mere recount leaves the old number on show until the new one is ready.
    if (locate)
        setStatus(QStringLiteral("Поиск…"));
    // The worker reads the line being typed in as one run of bytes.
    page_.closeGap();
    // The job shares ownership, so the pattern lives on for the worker even when preparePattern()
    // puts another in pattern_.
    const std::shared_ptr<const SearchPattern> pattern = pattern_;
    const PageLines* page = &page_;
    // Copied here because the window's thread may change match_ and hasMatch_ while the worker
    // runs.
    const PageSearch::Match shown = match_;
    const bool shownValid = hasMatch_ && !locate;
    worker_.start([this, job, pattern, page, origin, forward, locate, shown, shownValid](const std::atomic<bool>& cancelled) {
        PageSearch search(*page, *pattern);
        PagePlace counted = origin;
        if (locate) {
            PageSearch::Match found;
            bool wrapped = false;
            const PagePlace end = search.end();
            PageSearch::Status status = forward ? search.next(origin, end, found, &cancelled)
                                                : search.previous(origin, {0, 0}, found, &cancelled);
            if (status == PageSearch::Status::None) {
                wrapped = true;
                status = forward ? search.next({0, 0}, origin, found, &cancelled)
                                 : search.previous(end, origin, found, &cancelled);
            }
            if (status == PageSearch::Status::Cancelled)
                return;
            // Widgets may be touched only on the window's thread, so the result is posted. With
            // this as the context, Qt discards the call if the bar is destroyed first.
            QMetaObject::invokeMethod(this, [this, job, status, found, wrapped] { showMatch(job, status, found, wrapped); },
                                      Qt::QueuedConnection);
            if (status != PageSearch::Status::Found)
                return;
            counted = found.from;
        } else if (shownValid) {
            // The match is still selected, so only its number is wanted. Without one, counting
            // starts from origin, but showCount() then shows the total alone.
            counted = shown.from;
        }
        std::size_t total = 0, before = 0;
        const PageSearch::Status status = search.count(counted, total, before, &cancelled);
        if (status == PageSearch::Status::Cancelled)
            return;
        QMetaObject::invokeMethod(this, [this, job, status, total, before] { showCount(job, status, total, before); },
                                  Qt::QueuedConnection);
    });
}

void FindBar::showMatch(std::uint64_t job, PageSearch::Status status, PageSearch::Match match, bool wrapped)
{
    // The user may have started another job between the posting and this call.
    if (job != job_)
        return;
    if (status == PageSearch::Status::TooComplex) {
        setStatus(QStringLiteral("Выражение слишком сложное: поиск остановлен."), true);
        return;
    }
    // Only None can arrive here, since a cancelled job posts nothing.
    if (status != PageSearch::Status::Found) {
        hasMatch_ = false;
        setStatus(QStringLiteral("Не найдено"));
        stopSearch();
        return;
    }
    // Set together with the selection below, on which openFind(), search(), recount() and
    // replaceOne() later test whether the match still stands.
    hasMatch_ = true;
    match_ = match;
    wrapped_ = wrapped;
    view_.selectRange(match.from, match.to);
    setStatus(QStringLiteral("Найдено, считаю…"));
}

void FindBar::showCount(std::uint64_t job, PageSearch::Status status, std::size_t total, std::size_t before)
{
    if (job != job_)
        return;
    if (status == PageSearch::Status::TooComplex) {
        setStatus(QStringLiteral("Выражение слишком сложное: поиск остановлен."), true);
        return;
    }
    // Reached when an edit has removed the last match and recount() asked for the count alone.
    if (total == 0) {
        hasMatch_ = false;
        setStatus(QStringLiteral("Не найдено"));
        return;
    }
    if (!hasMatch_) {
        setStatus(QStringLiteral("Совпадений: %1").arg(total));
        return;
    }
    // before leaves out the match shown: with 4 before it and 9 in all, the text is «5 из 9».
    QString text = QStringLiteral("%1 из %2").arg(before + 1).arg(total);
    if (wrapped_)
        text += forward_ ? QStringLiteral(", с начала") : QStringLiteral(", с конца");
    setStatus(text);
}

void FindBar::recount(std::uint64_t job)
{
    recountDue_ = false;
    // The bar may have been closed, or a newer job started, while this call stood in the queue.
    if (job != job_ || !isVisible() || !pattern_ || pattern_->empty() || !pattern_->valid())
        return;
    // The old pattern was made for another charset, so counting is not enough: search() makes it
    // again and looks for a match afresh.
    if (&pattern_->codec() != &page_.codec()) {
        search(Step::FromSelection);
        return;
    }
    // The match shown is still selected where it was: its number is counted again.
    const auto [from, to] = view_.selectionRange();
    // If the user has moved the selection, the match is given up and only the total is shown.
    hasMatch_ = hasMatch_ && from == match_.from && to == match_.to;
    wrapped_ = false;
    // Without locate the selection stays put, so typing in the code view is not thrown to another
    // match.
    startJob(from, forward_, false);
}

void FindBar::stopSearch()
{
    // job_ stays as it is: results already posted still get through unless the caller raises the
    // number too.
    worker_.cancel();
}

void FindBar::waitForSearch()
{
    worker_.wait();
    // The results are waiting as queued calls, which wait() does not run; they are delivered here
    // so that hasMatch_ and match_ are up to date on return. A queued recount() is delivered too
    // and may start a new job.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void FindBar::piecesReplaced(std::size_t, std::size_t, std::size_t)
{
    // The replacing methods search again or set the status themselves once they are done.
    if (editing_)
        return;
    // The input that changed the page stopped the search first; a change made otherwise stops it
    // as soon as it is told.
    if (worker_.busy())
        worker_.cancel();
    // Several changes before the event loop runs share one recount.
    if (recountDue_ || !isVisible() || !pattern_)
        return;
    recountDue_ = true;
    // The change may have moved the matches, so results posted for the older text are made void.
    const std::uint64_t job = ++job_;
    QMetaObject::invokeMethod(this, [this, job] { recount(job); }, Qt::QueuedConnection);
}

// --- Replacing -----------------------------------------------------------------------------------

void FindBar::replaceOne()
{
    if (!replaceAllowed_ || view_.isReadOnly() || !preparePattern())
        return;
    // Enter pressed right after typing must act on what that search finds, not on the match before
    // it.
    waitForSearch();
    const auto [from, to] = view_.selectionRange();
    // Only a match that is selected is replaced. Otherwise the first press selects one and the
    // next press replaces it.
    if (!hasMatch_ || from != match_.from || to != match_.to) {
        search(Step::FromSelection);  // nothing found selected: the next match first
        return;
    }
    // Delivering the queued calls may have started a recount, which must not read the page while
    // it is being changed.
    stopSearch();
    bool replaced = false;
    editing_ = true;
    PagePlace end = match_.to;
    try {
        end = replaceMatch(page_, *pattern_, match_, view16(replaceText_->text()), replaced);
    } catch (const std::bad_alloc&) {
        setStatus(QStringLiteral("Не хватило памяти для замены."), true);
    }
    editing_ = false;
    if (!replaced) {
        search(Step::FromSelection);
        return;
    }
    // The next search starts at the place replaceMatch() returned, so replacing «a» with «aa» goes
    // on behind the new text instead of matching inside it.
    view_.setPosition(end.line, end.column);
    hasMatch_ = false;
    search(Step::FromSelection);
}

void FindBar::replaceAllMatches()
{
    if (!replaceAllowed_ || view_.isReadOnly() || !preparePattern())
        return;
    stopSearch();
    // A count already posted would otherwise overwrite the report of the replacing.
    ++job_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps piecesReplaced() from queuing a recount, whose result would replace the report set at
    // the end.
    editing_ = true;
    ReplaceResult result;
    bool noMemory = false;
    try {
        // Runs on the window's own thread, hence the wait cursor; nothing else is handled until it
        // returns.
        result = replaceAll(page_, *pattern_, view16(replaceText_->text()));
    } catch (const std::bad_alloc&) {
        noMemory = true;  // what was replaced stays, as one step that undo takes back
    }
    editing_ = false;
    QApplication::restoreOverrideCursor();
    if (noMemory) {
        setStatus(QStringLiteral("Не хватило памяти: заменено не всё."), true);
        return;
    }
    hasMatch_ = false;
    // Tested before the zero count, so that a search given up before its first replacement is not
    // reported as finding nothing.
    if (result.status == PageSearch::Status::TooComplex)
        setStatus(QStringLiteral("Выражение слишком сложное: заменено %1, дальше поиск остановлен.").arg(result.replaced), true);
    else if (result.replaced == 0)
        setStatus(QStringLiteral("Не найдено"));
    else
        setStatus(QStringLiteral("Заменено: %1").arg(result.replaced));
}

}  // namespace zentiro

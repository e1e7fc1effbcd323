// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find bar under the code view (objectName "FindBar"): the text or regular expression to look
// for, its options, the count of matches, and a row to replace them. It searches the page as the
// code view shows it, in the page's charset (core/search), and owns no logic of its own beyond
// wiring: every search runs on the search worker, so that typing into the find field never waits
// for one; each key stops the search under way and starts the next. The first match found is
// selected in the code view at once, and its number among all («3 из 120») follows once they are
// counted. Every match on screen is marked by the code view itself while the bar is open.
//
// The worker reads the page while the window goes on; the page changes only in answer to the
// user's input (keys, the mouse, an input method, and the commands they start), so the bar stops
// the search before any such input reaches its window, and counts again afterwards.

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/search/PageSearch.h"
#include "core/search/SearchPattern.h"
#include "core/search/SearchWorker.h"
#include "core/page/PageLines.h"

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentiro {

class CodeView;

class FindBar : public QWidget, private PageLines::Listener {
    Q_OBJECT
public:
    FindBar(PageLines& page, CodeView& view, QWidget* parent = nullptr);
    ~FindBar() override;

    // Shows the bar with the find field in focus: the text selected in the code view (within a
    // line) becomes the text looked for. The replace row comes with openReplace(), where replacing
    // is allowed.
    void openFind();
    void openReplace();
    // The next match after the selection (Enter, F3), the one before it (Shift+Enter, Shift+F3);
    // with the bar closed, they open it.
    void findNext();
    void findPrevious();
    void replaceOne();
    void replaceAllMatches();
    // Closes the bar: the focus goes back to the code view, the match found stays selected.
    void closeBar();
    // Replacing changes the page: not in the programmatic mode.
    void setReplaceAllowed(bool allowed);
    bool replaceShown() const;

    // F3 and Shift+F3 as keys of the window, whether the bar is shown or not.
    void addKeysTo(QWidget* window);

    QString statusText() const;
    // Whether a search is under way; waitForSearch() waits for it and shows what it found.
    bool searching() const { return worker_.busy(); }
    void waitForSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Stops a search under way before the page changes, and counts again after.
    void stopForChange();

private:
    QHBoxLayout* makeFindRow();
    QHBoxLayout* makeOptionRow();
    QWidget* makeReplaceRow();
    enum class Step { FromSelection, Next, Previous };
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void patternChanged();
    bool preparePattern();
    void search(Step step);
    void startJob(PagePlace origin, bool forward, bool locate);
    void showMatch(std::uint64_t job, PageSearch::Status status, PageSearch::Match match, bool wrapped);
    void showCount(std::uint64_t job, PageSearch::Status status, std::size_t total, std::size_t before);
    void recount(std::uint64_t job);
    void stopSearch();
    void setStatus(const QString& text, bool error = false);
    void updateReplaceRow();

    PageLines& page_;
    CodeView& view_;
    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* replaceRow_ = nullptr;
    QPushButton* replaceOne_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
    bool replaceAllowed_ = true;

    std::shared_ptr<SearchPattern> pattern_;
    QString patternText_;           // what pattern_ was made of
    SearchWorker worker_;
    std::uint64_t job_ = 0;         // the newest job; results of older ones are dropped
    bool recountDue_ = false;
    bool editing_ = false;          // the bar's own replacing under way
    bool wrapped_ = false;          // the match shown was found past the page's end
    bool forward_ = true;
    bool hasMatch_ = false;
    PageSearch::Match match_;       // the match shown
};

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window beside the editor that shows the page as it stands in memory ("Просмотр рядом"):
// no file is read for the page or written, a page never saved is shown too (its relative
// pictures found in the folder it would be saved in), and the closing line is not added.
//
// It follows every change the page lines tell of, whatever made it: the changes are gathered
// until the page has been quiet for a moment, but never for longer than a set time while the
// user types on, and the page goes to the browser as one snapshot of its text, each start tag
// marked with its line (ElementSources). Each version loads off the screen, the one before
// staying in view, and comes on screen once the element that was at the top of the view (its
// line followed through the changes, LineShifts) stands there again. One version loads at a
// time; the changes made meanwhile go in the next one.
//
// A page whose scripts never return does not hold the window up: when the page has changed and
// its process does not answer, that process is ended and the new version starts in a new one;
// a version that has not finished loading after a while is shown as far as it got. While the
// page is unchanged, nothing runs. Closing the window ends its browser and its process.
//
// A click in the preview puts the code view's selection on the start tag that made the element
// clicked (a link is not followed: the window follows no link).

#include <QByteArray>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/preview/LineShifts.h"
#include "core/page/PageLines.h"

class QLabel;
class QTimer;

namespace zentiro {

class CodeView;
class PreviewPane;

class LivePreview : public QWidget, private PageLines::Listener {
    Q_OBJECT
public:
    // The page lines (and the code view, when there is one) outlive the window.
    LivePreview(PageLines& page, CodeView* codeView, QWidget* parent = nullptr);
    ~LivePreview() override;

    // Where the page stands, as an absolute path: its file, or where it would be saved; and the
    // name the window's title shows.
    void setPage(const QString& path, const QString& name);
    // Shows the window, with its browser started; false, with the reason, where the browser
    // cannot start.
    bool open(QString* error);
    // Puts the window beside `editor` on the screen, where there is room.
    void placeBeside(const QWidget& editor);

    // The browser, while the window is open.
    PreviewPane* browser() const { return pane_; }
    // The changes of the page (and of its place) so far, and how many of them the page on screen holds.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t shownChanges() const { return shownChanges_; }
    // The versions of the page handed to the browser since the window was made.
    std::uint64_t loads() const { return loads_; }

Q_SIGNALS:
    // A version of the page is on screen, holding this many changes.
    void pageShown(quint64 changes);
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void loadFinished(bool ok);

private:
    enum class Phase { Idle, Reading, Marking, Loading, Restoring };
    // Where the view stood: the element at its top, by the place of its start tag and how far
    // below the view's top it stood, and the scroll position.
    struct Anchor {
        std::optional<PagePlace> place;
        double top = 0, scrollX = 0, scrollY = 0;
    };

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    void changed();
    void schedule();
    void update();
    void anchorRead(const QVariant& result);
    void load();
    void marked();
    void restore();
    void finishUpdate();
    void endPageProcess();
    qint64 loadTimeLimit() const;
    void processEnded(bool endedHere);
    void clicked(QPointF at);
    void closeBrowser();

    PageLines& page_;
    CodeView* codeView_;
    PreviewPane* pane_ = nullptr;
    std::vector<QPointer<QWidget>> closedBrowsers_;  // closed, to be deleted once their calls are over
    QLabel* note_ = nullptr;
    QString path_;
    QTimer* gather_ = nullptr;                       // the changes gathered before a version goes to the browser
    QTimer* hold_ = nullptr;                         // how long a version may stay off the screen while it loads
    QTimer* answer_ = nullptr;                       // how long the page's process may take to answer
    QFutureWatcher<QByteArray>* marking_ = nullptr;  // the version's text marked on another thread
    bool processGone_ = false;                       // it has ended: the next version starts a new one
    bool loading_ = false;                           // the version handed to the browser last has not finished loading
    qint64 loadStartedAt_ = 0;
    qint64 lastLoadMs_ = 0;  // how long the last version that finished took to load
    Phase phase_ = Phase::Idle;
    std::uint64_t generation_ = 0;  // of the answers awaited: an answer of an older one is dropped
    std::uint64_t changes_ = 0;
    std::uint64_t loadingChanges_ = 0;
    std::uint64_t shownChanges_ = 0;
    std::uint64_t loads_ = 0;
    qint64 firstUnshownAt_ = -1;  // when the oldest change not handed to the browser was made
    LineShifts shifts_;           // from the version handed to the browser last to the page now
    Anchor anchor_;
};

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LivePreview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <QVariantList>

#include <algorithm>
#include <chrono>

#include "core/preview/ElementSources.h"
#include "core/text/PageCodec.h"
#include "editor/CodeView.h"
#include "editor/PreviewPane.h"
#include "widgets/Look.h"

namespace zentiro {

namespace {

// A version goes to the browser once the page has been quiet this long after a change...
constexpr int kQuietMs = 25;
// ...and at the latest this long after the oldest change it holds, while the user types on.
constexpr int kLongestGatherMs = 700;
// A version is given twice as long to load as the last one that finished took, and at least and
// at most these: then it is shown as far as it got, and a newer version, where there is one,
// replaces it (in a new process: the page's own may be stuck in a script).
constexpr qint64 kShortestLoadMs = 3000;
constexpr qint64 kLongestLoadMs = 30000;
// The page's process that has not answered after this long is taken to be stuck.
constexpr int kAnswerMs = 1500;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Run in a world of their own, beside the page's scripts (PreviewPane::runIsolatedScript).

// Where the view stands: [line, column, top, scrollX, scrollY] of the marked element at the top
// of the view (the smallest one there, of those at a few places along its top edge); line -1 at
// the page's top, or where no element is marked.
const char kReadAnchor[] = R"JS((() => {
  const mark = 'data-zentiro-source';
  const sx = window.scrollX, sy = window.scrollY;
  const none = [-1, -1, 0, sx, sy];
  const root = document.documentElement;
  if (!root || sy <= 0)
    return none;
  const width = root.clientWidth || window.innerWidth;
  let best = null, bestTop = -Infinity;
  for (const x of [8, width / 4, width / 2, 3 * width / 4]) {
    const hit = document.elementFromPoint(x, 1);
    const marked = hit && hit.closest('[' + mark + ']');
    if (!marked)
      continue;
    const top = marked.getBoundingClientRect().top;
    if (top > bestTop) {
      best = marked;
      bestTop = top;
    }
  }
  if (!best)
    return none;
  const place = best.getAttribute(mark).split(',');
  return [Number(place[0]), Number(place[1]), bestTop, sx, sy];
})())JS";

// Puts the element of the start tag at (line, column) where it stood, `top` below the view's
// top; failing that, the first element of the line or of a line after it; failing that, the
// scroll position as it was.
QString restoreScript(const std::optional<PagePlace>& place, double top, double scrollX, double scrollY)
{
    static const char kRestore[] = R"JS(((line, column, top, sx, sy) => {
  const mark = 'data-zentiro-source';
  let target = null;
  if (line >= 0) {
    target = document.querySelector('[' + mark + '="' + line + ',' + column + '"]') ||
             document.querySelector('[' + mark + '^="' + line + ',"]');
    if (!target) {
      let nearest = -1;
      for (const e of document.querySelectorAll('[' + mark + ']')) {
        const l = parseInt(e.getAttribute(mark), 10);
        if (l >= line && (nearest < 0 || l < nearest)) {
          nearest = l;
          target = e;
        }
      }
    }
  }
  if (target)
    window.scrollTo(sx, window.scrollY + target.getBoundingClientRect().top - top);
  else
    window.scrollTo(sx, sy);
  return [window.scrollX, window.scrollY];
})(%1, %2, %3, %4, %5))JS";
    return QString::fromLatin1(kRestore)
        .arg(place ? QString::number(place->line) : QStringLiteral("-1"))
        .arg(place ? QString::number(place->column) : QStringLiteral("-1"))
        .arg(top)
        .arg(scrollX)
        .arg(scrollY);
}

// The mark of the element at (x, y), or the nearest marked one around it; "" for none.
QString hitScript(QPointF at)
{
    return QStringLiteral(
               "((x, y) => { const e = document.elementFromPoint(x, y);"
               " const m = e && e.closest('[data-zentiro-source]');"
               " return m ? m.getAttribute('data-zentiro-source') : ''; })(%1, %2)")
        .arg(at.x())
        .arg(at.y());
}

}  // namespace

LivePreview::LivePreview(PageLines& page, CodeView* codeView, QWidget* parent)
    : QWidget(parent, Qt::Window), page_(page), codeView_(codeView)
{
    setObjectName(QStringLiteral("LivePreview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Просмотр рядом"));
    setFont(uiFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("LivePreviewNote"));
    note_->setWordWrap(true);
    note_->setContentsMargins(4, 2, 4, 2);
    note_->hide();
    layout->addWidget(note_);
    resize(640, 480);

    auto timer = [this](void (LivePreview::*handler)()) {
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    gather_ = timer(&LivePreview::update);
    hold_ = timer(&LivePreview::restore);
    marking_ = new QFutureWatcher<QByteArray>(this);
    connect(marking_, &QFutureWatcher<QByteArray>::finished, this, &LivePreview::marked);
    answer_ = new QTimer(this);
    answer_->setSingleShot(true);
    connect(answer_, &QTimer::timeout, this, [this] {
        // The page's process has not answered: a version on its way to the screen is shown as it
        // is, and one waiting to be loaded starts in a new process.
        if (phase_ == Phase::Restoring)
            finishUpdate();
        else if (phase_ == Phase::Reading)
            endPageProcess();
    });
}

LivePreview::~LivePreview()
{
    page_.removeListener(this);
    ++generation_;
    phase_ = Phase::Idle;
    // A browser calls back the answers it still owes as it goes: they must find this window whole,
    // so the browsers go first, while the window's own members stand.
    if (pane_) {
        QWidget* browser = pane_->widget();
        pane_ = nullptr;
        delete browser;
    }
    for (const QPointer<QWidget>& browser : closedBrowsers_)
        delete browser.data();
}

void LivePreview::setPage(const QString& path, const QString& name)
{
    setWindowTitle(QStringLiteral("Просмотр рядом — ") + name);
    if (path == path_)
        return;
    path_ = path;
    changed();
}

bool LivePreview::open(QString* error)
{
    if (!pane_) {
        pane_ = createLivePreviewPane(this, error);
        if (!pane_)
            return false;
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, pane_->widget(), 1);
        connect(pane_->widget(), SIGNAL(loadFinished(bool)), this, SLOT(loadFinished(bool)));
        pane_->setClickHandler([this](QPointF at) { clicked(at); });
        pane_->setProcessEndHandler([this](bool endedHere) { processEnded(endedHere); });
        page_.addListener(this);
        phase_ = Phase::Idle;
        processGone_ = true;  // no page yet: the first version needs no reading of the view
        anchor_ = Anchor();
        firstUnshownAt_ = -1;
        changed();
    }
    // The keyboard stays where the user types: in the editor.
    if (isVisible())
        raise();
    else
        show();
    return true;
}

void LivePreview::placeBeside(const QWidget& editor)
{
    const QRect frame = editor.frameGeometry();
    QScreen* screen = editor.screen() ? editor.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    const int height = std::min(std::max(frame.height(), 480), room.height()) - frameHeight;
    int width = std::min(720, room.width() / 2);
    QPoint at(frame.right() + 1, frame.top());
    if (room.right() - frame.right() >= 400) {
        width = std::min(width, room.right() - frame.right() - frameWidth);
    } else if (frame.left() - room.left() >= 400) {
        width = std::min(width, frame.left() - room.left() - frameWidth);
        at.setX(frame.left() - width - frameWidth);
    } else {
        at.setX(room.right() - width - frameWidth);
    }
    resize(width, std::max(height, 200));
    move(at.x(), std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - this->height() - frameHeight)));
}

void LivePreview::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    shifts_.replaced(first, removed, inserted);
    changed();
}

void LivePreview::changed()
{
    ++changes_;
    if (firstUnshownAt_ < 0)
        firstUnshownAt_ = nowMs();
    // A version on its way goes on; the changes since go in the next one.
    if (pane_ && phase_ == Phase::Idle)
        schedule();
}

void LivePreview::schedule()
{
    if (!pane_ || phase_ != Phase::Idle || changes_ == loadingChanges_ || isMinimized())
        return;
    const qint64 waited = firstUnshownAt_ < 0 ? 0 : nowMs() - firstUnshownAt_;
    gather_->start(static_cast<int>(std::clamp<qint64>(kLongestGatherMs - waited, 0, kQuietMs)));
}

void LivePreview::update()
{
    if (!pane_ || phase_ != Phase::Idle)
        return;
    if (processGone_) {
        load();
        return;
    }
    if (loading_) {
        // The version on screen has not finished loading: it goes on while it may, and is
        // replaced once its time is up.
        const qint64 left = loadStartedAt_ + loadTimeLimit() - nowMs();
        if (left > 0) {
            gather_->start(static_cast<int>(left));
            return;
        }
        endPageProcess();
        return;
    }
    // Where the view stands is read from the page on screen first.
    phase_ = Phase::Reading;
    const std::uint64_t generation = ++generation_;
    pane_->runIsolatedScript(QString::fromLatin1(kReadAnchor), [this, generation](const QVariant& result) {
        if (generation == generation_ && phase_ == Phase::Reading)
            anchorRead(result);
    });
    answer_->start(kAnswerMs);
}

void LivePreview::endPageProcess()
{
    // processEnded() follows, and loads the next version.
    if (!pane_ || !pane_->endPageProcess())
        load();
}

qint64 LivePreview::loadTimeLimit() const
{
    return std::clamp(2 * lastLoadMs_, kShortestLoadMs, kLongestLoadMs);
}

void LivePreview::anchorRead(const QVariant& result)
{
    answer_->stop();
    const QVariantList values = result.toList();
    if (values.size() == 5) {
        anchor_ = Anchor();
        const double line = values[0].toDouble(), column = values[1].toDouble();
        if (line >= 0 && column >= 0)
            anchor_.place = PagePlace{static_cast<std::size_t>(line), static_cast<std::size_t>(column)};
        anchor_.top = values[2].toDouble();
        anchor_.scrollX = values[3].toDouble();
        anchor_.scrollY = values[4].toDouble();
    }
    load();
}

void LivePreview::load()
{
    if (!pane_)
        return;
    answer_->stop();
    // The element at the top of the view stands where the changes since have moved its line.
    if (anchor_.place)
        anchor_.place = PagePlace{shifts_.follow(anchor_.place->line), anchor_.place->column};
    shifts_.restart();
    loadingChanges_ = changes_;
    firstUnshownAt_ = -1;
    ++generation_;
    processGone_ = false;
    // The page's text is copied here (7 ms for 50 MB) and marked on another thread (which takes
    // it several times as long), so that the user types on meanwhile.
    phase_ = Phase::Marking;
    marking_->setFuture(
        QtConcurrent::run([text = page_.text()] { return QByteArray::fromStdString(markElementSources(text)); }));
}

void LivePreview::marked()
{
    if (!pane_ || phase_ != Phase::Marking)
        return;
    QString error;
    phase_ = Phase::Loading;
    ++loads_;
    if (!pane_->showText(path_, marking_->result(), QByteArray::fromStdString(page_.codec().name()), &error)) {
        note_->setText(error);
        note_->show();
        phase_ = Phase::Idle;
        return;
    }
    loading_ = true;
    loadStartedAt_ = nowMs();
    hold_->start(static_cast<int>(loadTimeLimit()));
}

void LivePreview::loadFinished(bool ok)
{
    // A load that failed is the one a process that ended had begun, or one a newer load
    // stopped: the version loading now is waited for (at most as long as its time allows).
    if (!ok || !loading_)
        return;
    loading_ = false;
    lastLoadMs_ = nowMs() - loadStartedAt_;
    if (phase_ == Phase::Loading)
        restore();
    else if (phase_ == Phase::Idle)
        schedule();  // changes made while it loaded on, on screen
}

void LivePreview::restore()
{
    if (!pane_ || phase_ != Phase::Loading)
        return;
    hold_->stop();
    phase_ = Phase::Restoring;
    const std::uint64_t generation = ++generation_;
    pane_->runIsolatedScript(restoreScript(anchor_.place, anchor_.top, anchor_.scrollX, anchor_.scrollY),
                             [this, generation](const QVariant&) {
                                 if (generation == generation_ && phase_ == Phase::Restoring)
                                     finishUpdate();
                             });
    answer_->start(kAnswerMs);
}

void LivePreview::finishUpdate()
{
    answer_->stop();
    hold_->stop();
    ++generation_;
    phase_ = Phase::Idle;
    pane_->reveal();
    shownChanges_ = loadingChanges_;
    note_->hide();
    Q_EMIT pageShown(shownChanges_);
    schedule();
}

void LivePreview::processEnded(bool endedHere)
{
    hold_->stop();
    answer_->stop();
    processGone_ = true;
    loading_ = false;
    if (!pane_)
        return;
    if (endedHere) {
        // Ended because the page had changed and its process did not answer, or its version did
        // not load in its time: the new version starts in a new one.
        load();
        return;
    }
    note_->setText(
        QStringLiteral("Показ странички прервался: её сценариям не хватило памяти, или в браузере "
                       "произошла ошибка. Страничка покажется снова после следующего изменения."));
    note_->show();
    ++generation_;
    phase_ = Phase::Idle;
    schedule();  // only where the page has changed since the version that ended it
}

void LivePreview::clicked(QPointF at)
{
    if (!pane_ || !codeView_)
        return;
    pane_->runIsolatedScript(hitScript(at), [this](const QVariant& result) {
        std::optional<PagePlace> place = readSourceMark(result.toString().toStdString());
        if (!place || !codeView_ || page_.pieceCount() == 0)
            return;
        // The page on screen may be older than the page lines by a few changes.
        place->line = std::min(shifts_.follow(place->line), page_.pieceCount() - 1);
        if (const std::optional<PagePlace> end = startTagEnd(page_, *place)) {
            codeView_->selectRange(*place, *end);
        } else {
            codeView_->setPosition(place->line, 0);
            codeView_->centerCursor();
        }
    });
}

void LivePreview::closeBrowser()
{
    page_.removeListener(this);
    gather_->stop();
    hold_->stop();
    answer_->stop();
    loading_ = false;
    ++generation_;
    phase_ = Phase::Idle;
    if (pane_) {
        // The browser, its profile and its page's process go with the widget.
        QWidget* browser = pane_->widget();
        pane_ = nullptr;
        browser->hide();
        browser->deleteLater();
        closedBrowsers_.erase(std::remove_if(closedBrowsers_.begin(), closedBrowsers_.end(),
                                             [](const QPointer<QWidget>& gone) { return gone.isNull(); }),
                              closedBrowsers_.end());
        closedBrowsers_.emplace_back(browser);
    }
    note_->hide();
}

void LivePreview::closeEvent(QCloseEvent* event)
{
    closeBrowser();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void LivePreview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A minimised window waits with its versions until it is shown again.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        schedule();
}

}  // namespace zentiro

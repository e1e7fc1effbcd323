// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browsers for the tests that look into them: a script's result waited for, a picture to
// show, the tab's browser alone in a window of its own that shows page files, and the window
// beside the editor on page lines of its own, which shows pages that only memory holds.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

#include "GuiTestUtil.h"
#include "core/page/PageLines.h"
#include "editor/LivePreview.h"
#include "editor/PreviewPane.h"

namespace gui {

// Which of the two browsers a row runs in.
enum class Where { Tab, Window };

// The browser's result of a script, waited for; "<no answer>" when none comes.
inline QVariant evaluate(zentiro::PreviewPane* pane, const QString& script)
{
    // Shared, so that an answer coming after the wait has given up lands somewhere alive.
    auto answer = std::make_shared<std::optional<QVariant>>();
    pane->runScript(script, [answer](const QVariant& v) { *answer = v; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 30000))
        return QStringLiteral("<no answer>");
    return **answer;
}

// The text the browser shows of its page.
inline QString shownText(zentiro::PreviewPane* pane)
{
    return evaluate(pane, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

// Runs the event loop for `ms`, as the program runs it.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until the window beside the editor shows every change of its page made so far; whether it
// did within `ms`. The wait runs the event loop as the program does (QTest's waits poll it, with
// pauses between, and the web engine's work, a task at a time, waits through each pause).
inline bool waitForPage(zentiro::LivePreview* live, int ms = 60000)
{
    QElapsedTimer time;
    time.start();
    while (!live->browser() || live->shownChanges() != live->changes()) {
        const qint64 left = ms - time.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QObject::connect(live, &zentiro::LivePreview::pageShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::min<qint64>(left, 200), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The bytes of a PNG picture of one colour.
inline QByteArray pngPicture(int width, int height, QColor colour = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A test class's browsers: the tab's, alone in a window of the editor window's browser size
// (open() from its initTestCase slot, then show() the page files), and the window beside the
// editor (openWindow(), then showInWindow() pages from memory).
class BrowserFixture {
protected:
    QWidget window_;
    zentiro::PreviewPane* pane_ = nullptr;
    QWidget* view_ = nullptr;
    zentiro::PageLines livePage_;
    std::unique_ptr<zentiro::LivePreview> live_;

    void open()
    {
        window_.resize(537, 406);
        QString error;
        pane_ = zentiro::createPreviewPane(&window_, &error);
        QVERIFY2(pane_, qPrintable(error));
        view_ = pane_->widget();
        QVERIFY(view_);
        view_->setGeometry(window_.rect());
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
    }

    // Navigates to the page file and waits for it to load; whether it loaded.
    bool show(const QString& path)
    {
        QSignalSpy finished(view_, SIGNAL(loadFinished(bool)));
        QString error;
        if (!pane_->navigate(path, &error)) {
            qWarning() << "refused:" << error;
            return false;
        }
        if (!finished.wait(60000) && finished.isEmpty())
            return false;
        return finished.first().at(0).toBool();
    }

    void openWindow()
    {
        live_ = std::make_unique<zentiro::LivePreview>(livePage_, nullptr);
        live_->resize(537, 406);
        QString error;
        QVERIFY2(live_->open(&error), qPrintable(error));
        QVERIFY(QTest::qWaitForWindowExposed(live_.get()));
    }

    // The window shows the page at `path` from `text`, which the page lines hold and no file
    // need; whether it came on screen.
    bool showInWindow(const QString& path, const QByteArray& text)
    {
        live_->setPage(path, path.section(QLatin1Char('/'), -1));
        livePage_.setText(std::string_view(text.constData(), text.size()));
        return waitForPage(live_.get());
    }

    // Shows `text` as the page at `path`: in the tab written there and shown from the file, in
    // the window from memory, under a name beside it that no file has ("page-in-memory.htm").
    bool showPage(Where where, const QString& path, const QByteArray& text)
    {
        if (where == Where::Tab)
            return writeFile(path, text) && show(path);
        const QString name = path.section(QLatin1Char('/'), -1);
        const QString inMemory =
            path.left(path.size() - name.size()) + name.section(QLatin1Char('.'), 0, 0) + QStringLiteral("-in-memory") +
            (name.contains(QLatin1Char('.')) ? QLatin1Char('.') + name.section(QLatin1Char('.'), 1) : QString());
        return !QFile::exists(inMemory) && showInWindow(inMemory, text);
    }
    // The rows of a test, once for each browser.
    static void whereRows()
    {
        QTest::addColumn<Where>("where");
        QTest::newRow("in the tab") << Where::Tab;
        QTest::newRow("in the window") << Where::Window;
    }
    zentiro::PreviewPane* paneIn(Where where) const { return where == Where::Tab ? pane_ : live_->browser(); }
    QWidget* viewIn(Where where) const { return paneIn(where)->widget(); }
};

}  // namespace gui

Q_DECLARE_METATYPE(gui::Where)

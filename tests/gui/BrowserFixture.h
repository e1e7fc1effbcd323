// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser of the tab "Броузер" for the tests that look into it: a script's result waited for,
// a picture to show, and the browser alone in a window of its own that shows page files.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDebug>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

#include "editor/PreviewPane.h"

namespace gui {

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

// A test class's browser, alone in a window of the editor window's browser size: open() from its
// initTestCase slot, then show() the pages.
class BrowserFixture {
protected:
    QWidget window_;
    zentiro::PreviewPane* pane_ = nullptr;
    QWidget* view_ = nullptr;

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
};

}  // namespace gui

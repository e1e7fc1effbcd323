// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browsers of the tab "Броузер" and of the window beside the editor. The web engine is
// heavy (about 100 ms and 55 MB when created), so the editor starts without it and creates a
// browser at its first preview. Both browsers are one class behind one set of walls (see
// editor/preview/PageFileSchemeHandler.h); the window's page follows no link at all.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace zentiro {

class PreviewPane {
public:
    virtual ~PreviewPane() = default;
    // The browser widget (objectName "WebBrowser1"), to be placed on the browser tab.
    virtual QWidget* widget() = 0;
    // Starts loading and showing the page file at `path` and returns at once. Returns false, with
    // the engine's reason in `error`, only when the engine refuses the call itself. The file is
    // read in `charset` (the page's charset) when one is given, else in the one it declares.
    virtual bool navigate(const QString& path, QString* error, const QByteArray& charset = QByteArray()) = 0;
    // Runs `script` (JavaScript) in the page shown and later hands its result to `done`, on this
    // thread; lets tests read what is shown without the web engine's headers. The widget also
    // emits the signal loadFinished(bool) when a page has loaded (or failed to).
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;

    // What the window beside the editor uses.
    // Starts showing the page at `path` from `text`, its bytes in `charset`, and returns at once:
    // the page's own address is answered with these bytes, never with its file (which need not
    // exist), and every other file comes from the page's folder tree as for navigate(). Returns
    // false, with the reason in `error`, where the engine refuses the call.
    virtual bool showText(const QString& path, const QByteArray& text, const QByteArray& charset, QString* error) = 0;
    // A page loads off the screen, the view showing what it showed before; the tab's comes on
    // screen when it has loaded, the window's when this is called.
    virtual void reveal() = 0;
    // Runs `script` in a world of its own, beside the page's scripts: they cannot change the
    // functions it calls, nor see it. The result goes to `done` later, on this thread.
    virtual void runIsolatedScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Ends the process that runs the page (whose script may never return); the next page shown
    // starts a new one. False where there is none.
    virtual bool endPageProcess() = 0;
    // Told of each click of the left button on the page (pressed and released in one place),
    // where it was in the page's CSS pixels.
    virtual void setClickHandler(std::function<void(QPointF)> handler) = 0;
    // Told when the process that runs the page has ended: by endPageProcess (true), or of itself
    // (false: it crashed, or the memory it was allowed ran out).
    virtual void setProcessEndHandler(std::function<void(bool endedHere)> handler) = 0;
};

// Creates the browser inside `parent` the first time it is asked for and returns the same one
// after that (a new one only once the widget has been destroyed with its parent); nullptr with
// `error` set when the web engine cannot be loaded, or when the memory left would not hold it
// (the engine ends the program where it cannot start). The pane is its widget: it goes with it.
// The engine is loaded here, not at start-up.
PreviewPane* createPreviewPane(QWidget* parent, QString* error);

// A browser for the window beside the editor, a new one each time: it has a profile and a
// process of its own, which end when its widget goes. Fails as createPreviewPane does.
PreviewPane* createLivePreviewPane(QWidget* parent, QString* error);

}  // namespace zentiro

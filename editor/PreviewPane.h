// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser on the tab "Броузер". The web engine is heavy (about 100 ms and 55 MB when
// created), so the editor starts without it and creates the browser at its first preview.

#include <QByteArray>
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
};

// Creates the browser inside `parent` the first time it is asked for and returns the same one
// after that (a new one only once the widget has been destroyed with its parent); nullptr with
// `error` set when the web engine cannot be loaded, or when the memory left would not hold it
// (the engine ends the program where it cannot start). The pane is its widget: it goes with it.
// The engine is loaded here, not at start-up.
PreviewPane* createPreviewPane(QWidget* parent, QString* error);

}  // namespace zentiro

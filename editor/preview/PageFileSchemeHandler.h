// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serves the page file and the files beside it to the browser under a scheme of our own, so that
// each page is handed over with the encoding it is to be read in: the previewed page in the
// page's own charset, every other one in the one it declares, else Windows-1251. (Loaded by its
// file: address the engine guesses instead, often wrongly.)
//
// The scheme is also the preview's sandbox wall: it serves only what the page's scope allows
// (PreviewScope), gives every document an origin of its own, so that no frame's document is
// another's to read, and is the only scheme the preview loads anything from. What a request is
// for (a picture, a script, a style…) is told by the request interceptor, which labels each
// request of the scheme before the handler sees it: a script is served only a JavaScript file, a
// style only a CSS file, a request for reading a file (fetch, XMLHttpRequest) nothing, and of the
// CORS requests, which the engine answers with the headers that let the page use what it gets as
// its own, only a font's and a module script's.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

#include "core/preview/PreviewScope.h"

namespace zentiro::preview {

inline constexpr char kPageFileScheme[] = "zentiro-file";

// Makes the scheme known to the engine; must run before the engine starts (before the first
// profile is created). Returns false when the engine had already started.
bool registerPageFileScheme();

// The address under which the browser asks for the file at the absolute path `path`.
QUrl pageFileUrl(const QString& absolutePath);

// The content type a file is served with, from its name and its first bytes; the page itself is
// HTML whatever its name. An HTML or text file is read in `readIn` when it is given.
QByteArray pageFileContentType(const QString& fileName, const QByteArray& firstBytes, bool isPage = false,
                               const QByteArray& readIn = QByteArray());

class PageFileSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The page being previewed, whose scope decides what is served from now on. The page is
    // served in the charset the editor reads and writes it in (empty: the one it declares); every
    // other file in its own.
    void setPage(const QString& absolutePath, const QByteArray& charset = QByteArray());
    // The same for a page served from memory: its own address is answered with `text`, its bytes
    // in `charset`, and never with its file, which need not exist; every other address as above.
    void setPageText(const QString& absolutePath, const QByteArray& text, const QByteArray& charset);
    // The file an address of the scheme stands for, opened, when it is one that may be shown.
    std::optional<OpenedFile> open(const QUrl& url) const;
    // Whether an address of the scheme is one the browser may show: the page, or a file of its tree.
    bool mayShow(const QUrl& url) const;

private:
    // Whether the address is the page's own while the page is served from memory.
    bool isPageInMemory(const QUrl& url) const;

    PreviewScope scope_;
    QByteArray pageCharset_;
    bool fromMemory_ = false;
    QByteArray pageText_;
};

// Lets only requests of the page scheme through: nothing the preview shows reaches the network
// (http, https, WebSocket, loopback included) or a file: address. Each request it lets through is
// labelled with what it is for, for the scheme handler.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace zentiro::preview

#pragma once
// Serves the page file and the files beside it to the browser under a scheme of our own, so that
// each page is handed over with the encoding it is to be read in: the previewed page in the
// page's own charset, every other one in the one it declares, else Windows-1251. (Loaded by its file: address the engine guesses instead, often wrongly.)

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace zentiro::preview {

inline constexpr char kPageFileScheme[] = "zentiro-file";

// Makes the scheme known to the engine; must run before the engine starts (before the first
// profile is created). Returns false when the engine had already started.
bool registerPageFileScheme();

// The address under which the browser asks for the file at the absolute path `path`.
QUrl pageFileUrl(const QString& absolutePath);

// The content type a file is served with, from its name and its first bytes; an HTML or text
// file is read in `readIn` when it is given.
QByteArray pageFileContentType(const QString& fileName, const QByteArray& firstBytes,
                               const QByteArray& readIn = QByteArray());

class PageFileSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // The page being previewed is served in the charset the editor reads and writes it in (empty:
    // the one it declares); every other file in its own.
    void servePageIn(const QString& absolutePath, const QByteArray& charset);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString pagePath_;
    QByteArray pageCharset_;
};

}  // namespace zentiro::preview

#include "editor/preview/PageFileSchemeHandler.h"

#include "core/page/Charset.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace zentiro::preview {

bool registerPageFileScheme() {
    if (!QWebEngineUrlScheme::schemeByName(kPageFileScheme).name().isEmpty()) return true;
    QWebEngineUrlScheme scheme(kPageFileScheme);
    // Path syntax like file:, so that names relative to a page resolve against its folder.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local like file:: pages from the net cannot reach it, its pages may open file: addresses.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    return !QWebEngineUrlScheme::schemeByName(kPageFileScheme).name().isEmpty();
}

QUrl pageFileUrl(const QString& absolutePath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kPageFileScheme));
    url.setPath(absolutePath);
    return url;
}

QByteArray pageFileContentType(const QString& fileName, const QByteArray& firstBytes, const QByteArray& readIn) {
    static const QMimeDatabase mimeTypes;
    const QMimeType type = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QByteArray name = type.isValid() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
    if (name != "text/html" && name != "text/plain") return name;
    if (!readIn.isEmpty()) return name + "; charset=" + readIn;
    std::string charset = declaredCharset(std::string_view(firstBytes.constData(), firstBytes.size()));
    if (name == "text/plain" && !firstBytes.startsWith("\xEF\xBB\xBF") && !firstBytes.startsWith("\xFF\xFE") &&
        !firstBytes.startsWith("\xFE\xFF"))
        charset.clear();  // a meta tag means nothing in plain text; only a byte-order mark does
    if (charset.empty()) charset = "windows-1251";
    return name + "; charset=" + QByteArray::fromStdString(charset);
}

void PageFileSchemeHandler::servePageIn(const QString& absolutePath, const QByteArray& charset) {
    pagePath_ = absolutePath;
    pageCharset_ = charset;
}

void PageFileSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    const QFileInfo info(path);
    if (!info.exists()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (!info.isFile()) {  // folders are not listed
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* file = new QFile(path, job);  // the job closes it when the request ends
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QByteArray charset = info.absoluteFilePath() == pagePath_ ? pageCharset_ : QByteArray();
    job->reply(pageFileContentType(info.fileName(), file->peek(kCharsetPrescanBytes), charset), file);
}

}  // namespace zentiro::preview

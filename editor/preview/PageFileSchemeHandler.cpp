// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/preview/PageFileSchemeHandler.h"

#include "core/page/Charset.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace zentiro::preview {

bool registerPageFileScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kPageFileScheme).name().isEmpty())
        return true;
    QWebEngineUrlScheme scheme(kPageFileScheme);
    // Path syntax like file:, so that names relative to a page resolve against its folder.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Every document gets a unique opaque origin: a page cannot read another file through script
    // (requests across origins fail, as the scheme answers none of them), nor a frame's document,
    // nor the pixels of a picture drawn on a canvas. Neither local nor allowed local access, so
    // its pages cannot load file: addresses.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    return !QWebEngineUrlScheme::schemeByName(kPageFileScheme).name().isEmpty();
}

QUrl pageFileUrl(const QString& absolutePath)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPageFileScheme));
    url.setPath(absolutePath);
    return url;
}

QByteArray pageFileContentType(const QString& fileName, const QByteArray& firstBytes, bool isPage,
                               const QByteArray& readIn)
{
    static const QMimeDatabase mimeTypes;
    QByteArray name = QByteArrayLiteral("text/html");
    if (!isPage) {
        const QMimeType type = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        name = type.isValid() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
    }
    if (name != "text/html" && name != "text/plain")
        return name;
    if (!readIn.isEmpty())
        return name + "; charset=" + readIn;
    std::string charset = declaredCharset(std::string_view(firstBytes.constData(), firstBytes.size()));
    if (name == "text/plain" && !firstBytes.startsWith("\xEF\xBB\xBF") && !firstBytes.startsWith("\xFF\xFE") &&
        !firstBytes.startsWith("\xFE\xFF"))
        charset.clear();  // a meta tag means nothing in plain text; only a byte-order mark does
    if (charset.empty())
        charset = "windows-1251";
    return name + "; charset=" + QByteArray::fromStdString(charset);
}

void PageFileSchemeHandler::setPage(const QString& absolutePath, const QByteArray& charset)
{
    scope_ = PreviewScope::forPage(QFile::encodeName(absolutePath).toStdString());
    pageCharset_ = charset;
}

std::optional<OpenedFile> PageFileSchemeHandler::open(const QUrl& url) const
{
    if (url.scheme() != QLatin1String(kPageFileScheme) || !url.host().isEmpty())
        return std::nullopt;
    return scope_.open(QFile::encodeName(url.path(QUrl::FullyDecoded)).toStdString());
}

void PageFileSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    std::optional<OpenedFile> served = open(job->requestUrl());
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(job);  // the job closes it when the request ends
    const int fd = served->release();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The type goes by the name asked for, as a link's target may be named otherwise.
    const QString name = QFileInfo(job->requestUrl().path(QUrl::FullyDecoded)).fileName();
    const QByteArray charset = served->isPage() ? pageCharset_ : QByteArray();
    job->reply(pageFileContentType(name, file->peek(kCharsetPrescanBytes), served->isPage(), charset), file);
}

void OfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    info.block(info.requestUrl().scheme() != QLatin1String(kPageFileScheme));
}

}  // namespace zentiro::preview

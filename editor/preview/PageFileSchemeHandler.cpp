// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/preview/PageFileSchemeHandler.h"

#include "core/text/Charset.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace zentiro::preview {

namespace {

// The request header in which the interceptor tells the handler what a request is for: a word
// drawn at random for this run, then the engine's resource type. A page may send headers of its
// own, but the interceptor writes this one over whatever a page put there, and a label without the
// word (from a request the interceptor did not see) counts as none.
constexpr char kPurposeHeader[] = "X-Zentiro-Purpose";

const QByteArray& purposeWord()
{
    static const QByteArray word = [] {
        quint32 bits[4];
        QRandomGenerator::system()->fillRange(bits);
        return QByteArray(reinterpret_cast<const char*>(bits), sizeof bits).toHex();
    }();
    return word;
}

// What a file's name says it is, for the requests that may only have one kind of file.
enum class NamedKind { JavaScript, Css, Font, Other };

NamedKind namedKind(const QString& fileName, bool isPage)
{
    static const QMimeDatabase mimeTypes;
    if (isPage)
        return NamedKind::Other;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char* font : {"ttf", "otf", "ttc", "woff", "woff2"})
        if (suffix == QLatin1String(font))
            return NamedKind::Font;
    const QString type = mimeTypes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    if (type == QLatin1String("application/javascript"))
        return NamedKind::JavaScript;
    if (type == QLatin1String("text/css"))
        return NamedKind::Css;
    return NamedKind::Other;
}

// Whether a request labelled with the resource type `purpose` may be answered with a file of this
// kind. `readable` is a CORS request: the engine answers it with the headers that let the page use
// what it gets as it would its own, so only a font or a module script is served to one. A script
// runs only from a JavaScript file and a style only from a CSS file, as a browser does with files
// served with their type and "X-Content-Type-Options: nosniff". Requests for reading a file
// (fetch, XMLHttpRequest), prefetches, pings and reports get nothing.
bool mayServe(int purpose, bool readable, NamedKind kind)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (purpose) {
    case Info::ResourceTypeScript:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
        return kind == NamedKind::JavaScript;
    case Info::ResourceTypeFontResource:
        return kind == NamedKind::Font;
    case Info::ResourceTypeStylesheet:
        return !readable && kind == NamedKind::Css;
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeObject:
    case Info::ResourceTypeImage:
    case Info::ResourceTypeMedia:
    case Info::ResourceTypeSubResource:
        return !readable;
    default:
        return false;
    }
}

// The resource type the interceptor labelled the request with, or -1 when it bears no label.
int purposeOf(const QWebEngineUrlRequestJob* job)
{
    const QList<QByteArray> label = job->requestHeaders().value(kPurposeHeader).split(' ');
    bool ok = false;
    const int purpose = label.size() == 2 && label[0] == purposeWord() ? label[1].toInt(&ok) : -1;
    return ok ? purpose : -1;
}

}  // namespace

bool registerPageFileScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kPageFileScheme).name().isEmpty())
        return true;
    QWebEngineUrlScheme scheme(kPageFileScheme);
    // Path syntax like file:, so that names relative to a page resolve against its folder.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Every document gets a unique opaque origin, so no frame's document is another's to read.
    // The engine still counts every answer of the scheme as the page's own (it applies no rules
    // across origins to the answers of a custom scheme): the pixels of a picture are kept from
    // script by the engine's switch that taints every canvas, and what is served to which request
    // is the handler's to decide (see mayServe). Neither local nor allowed local access, so its
    // pages cannot load file: addresses. CORS requests reach the handler, which the engine
    // answers with the headers that let the page use what it gets: the handler serves only fonts
    // and module scripts to them.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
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
    fromMemory_ = false;
    pageText_.clear();
}

void PageFileSchemeHandler::setPageText(const QString& absolutePath, const QByteArray& text, const QByteArray& charset)
{
    // A page whose path stays is served from the scope already made: its folders are not
    // walked again for each version of the page.
    if (!fromMemory_ || scope_.page() != lexicallyCleanPath(QFile::encodeName(absolutePath).toStdString()))
        scope_ = PreviewScope::forPage(QFile::encodeName(absolutePath).toStdString());
    pageCharset_ = charset;
    fromMemory_ = true;
    pageText_ = text;
}

bool PageFileSchemeHandler::isPageInMemory(const QUrl& url) const
{
    return fromMemory_ && url.scheme() == QLatin1String(kPageFileScheme) && url.host().isEmpty() &&
           !scope_.page().empty() &&
           lexicallyCleanPath(QFile::encodeName(url.path(QUrl::FullyDecoded)).toStdString()) == scope_.page();
}

std::optional<OpenedFile> PageFileSchemeHandler::open(const QUrl& url) const
{
    if (url.scheme() != QLatin1String(kPageFileScheme) || !url.host().isEmpty())
        return std::nullopt;
    return scope_.open(QFile::encodeName(url.path(QUrl::FullyDecoded)).toStdString());
}

bool PageFileSchemeHandler::mayShow(const QUrl& url) const
{
    return isPageInMemory(url) || open(url).has_value();
}

void PageFileSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const int purpose = purposeOf(job);
    if (job->requestMethod() != "GET" || purpose < 0) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString name = QFileInfo(job->requestUrl().path(QUrl::FullyDecoded)).fileName();
    if (isPageInMemory(job->requestUrl())) {
        if (!mayServe(purpose, job->requestHeaders().contains("Origin"), NamedKind::Other)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto* text = new QBuffer(job);  // the job closes it when the request ends
        text->setData(pageText_);
        text->open(QIODevice::ReadOnly);
        job->reply(pageFileContentType(name, pageText_.left(kCharsetPrescanBytes), true, pageCharset_), text);
        return;
    }
    std::optional<OpenedFile> served = open(job->requestUrl());
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The type goes by the name asked for, as a link's target may be named otherwise.
    if (!mayServe(purpose, job->requestHeaders().contains("Origin"), namedKind(name, served->isPage()))) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* file = new QFile(job);  // the job closes it when the request ends
    const int fd = served->release();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QByteArray charset = served->isPage() ? pageCharset_ : QByteArray();
    job->reply(pageFileContentType(name, file->peek(kCharsetPrescanBytes), served->isPage(), charset), file);
}

void OfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (info.requestUrl().scheme() != QLatin1String(kPageFileScheme)) {
        info.block(true);
        return;
    }
    info.setHttpHeader(kPurposeHeader, purposeWord() + ' ' + QByteArray::number(int(info.resourceType())));
}

}  // namespace zentiro::preview

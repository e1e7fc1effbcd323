// SPDX-License-Identifier: GPL-3.0-or-later
// The browser widgets of the tab "Броузер" and of the window beside the editor, built into a
// module of its own (see PreviewPane.cpp).

#include "editor/PreviewPane.h"
#include "editor/preview/PageFileSchemeHandler.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <utility>

// Qt's own hook for the context every other one shares with (what Qt::AA_ShareOpenGLContexts
// makes the application create at its start); exported by Qt GUI, declared only in its private
// headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace zentiro::preview {
namespace {

// The engine draws with OpenGL contexts that share with one global context, which the application
// makes at start only when asked to beforehand. The editor starts without the engine and draws
// nothing with OpenGL before it, so the context is made here, before the engine starts.
void ensureSharedGraphicsContext()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The switches the engine reads when it starts, for what its settings cannot turn off: no host
// name is ever looked up, so that no connection is made to any host (a preconnect or a relay
// server for WebRTC goes past the request interceptor); WebRTC gathers no address and sends no
// UDP (its policy for pages without a proxy), and it starts no responder for the mDNS names that
// hide a page's addresses, which joined the multicast group 224.0.0.251 on every interface for
// each peer connection. Reading a canvas back is off altogether. A page's scripts may hold at
// most 1 GB: one that allocates without end ends its own process there, not the machine's memory.
void addOfflineSwitches()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    QList<QByteArray> flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ');
    flags.removeAll(QByteArray());
    for (const char* flag :
         {"--host-resolver-rules=\"MAP * ~NOTFOUND\"", "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
          "--disable-reading-from-canvas"})
        flags.append(flag);
    // The engine reads one list of features to turn off, the last given: ours joins the user's.
    constexpr char kDisableFeatures[] = "--disable-features=";
    constexpr char kMdnsFeature[] = "WebRtcHideLocalIpsWithMdns";
    auto given = std::find_if(flags.rbegin(), flags.rend(),
                              [&](const QByteArray& flag) { return flag.startsWith(kDisableFeatures); });
    if (given == flags.rend())
        flags.append(QByteArray(kDisableFeatures) + kMdnsFeature);
    else
        *given += QByteArray(given->size() > int(sizeof kDisableFeatures) - 1 ? "," : "") + kMdnsFeature;
    // So do the flags for its script engine, the last given; a list the user quoted stays theirs.
    constexpr char kScriptFlags[] = "--js-flags=";
    constexpr char kHeapLimit[] = "--max-old-space-size=1024";
    auto scriptFlags = std::find_if(flags.rbegin(), flags.rend(),
                                    [&](const QByteArray& flag) { return flag.startsWith(kScriptFlags); });
    if (scriptFlags == flags.rend())
        flags.append(QByteArray(kScriptFlags) + kHeapLimit);
    else if (!scriptFlags->contains('"'))
        *scriptFlags =
            QByteArray(kScriptFlags) + '"' + scriptFlags->mid(int(sizeof kScriptFlags) - 1) + ' ' + kHeapLimit + '"';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' '));
}

// The word by which a script of our own in the page (firstPaintScript) tells that the page has
// painted its first content: drawn at random for this run, so that no page's script can say it,
// and the number of the load, so that a word of the page before is not taken for the new one's.
QString firstPaintWord(quint64 load)
{
    static const QString word = [] {
        quint32 bits[4];
        QRandomGenerator::system()->fillRange(bits);
        return QStringLiteral("zentiro-first-paint-") +
               QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bits), sizeof bits).toHex());
    }();
    return word + QLatin1Char('-') + QString::number(load);
}

// Run in a world of its own beside the page's scripts, which neither see it nor change what it
// calls: it says the word on the console once the page has painted its first text or picture.
QWebEngineScript firstPaintScript(quint64 load)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("first-paint"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(() => { const word = '%1';"
                                        " const seen = (list, observer) => {"
                                        "   if (!list.getEntriesByName('first-contentful-paint').length) return;"
                                        "   observer.disconnect(); console.info(word); };"
                                        " new PerformanceObserver(seen).observe({type: 'paint', buffered: true}); })()")
                             .arg(firstPaintWord(load)));
    return script;
}

// The page of the preview: it stays on the files of its scope. A link or script that would lead
// to another scheme, or to a file outside the scope, is refused without a word. The page of the
// window beside the editor goes nowhere at all but where the editor sends it: it shows the
// editor's page, and changes only when that does.
class PreviewPage final : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, PageFileSchemeHandler* files, bool live, QObject* parent)
        : QWebEnginePage(profile, parent), files_(files), live_(live)
    {}

    // The address the editor is about to load, the one the live page may go to.
    void expect(const QUrl& url) { expected_ = url; }
    // Told when the page of the load numbered `load` (see firstPaintScript) has painted its first
    // content.
    void awaitFirstPaint(quint64 load, std::function<void()> handler)
    {
        const QList<QWebEngineScript> old = scripts().find(QStringLiteral("first-paint"));
        for (const QWebEngineScript& script : old)
            scripts().remove(script);
        scripts().insert(firstPaintScript(load));
        firstPaintWord_ = firstPaintWord(load);
        firstPaint_ = std::move(handler);
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (message == firstPaintWord_ && firstPaint_)
            std::exchange(firstPaint_, nullptr)();
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (live_ && isMainFrame)
            return type == NavigationTypeTyped && url == expected_;
        if (url.scheme() == QLatin1String("about"))  // a frame's empty document
            return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
        return files_->mayShow(url);
    }
    // No new windows: a link meant for one is not followed.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    PageFileSchemeHandler* files_;
    const bool live_;
    QUrl expected_;
    QString firstPaintWord_;
    std::function<void()> firstPaint_;
};

class PreviewView final : public QWebEngineView, public PreviewPane {
public:
    enum class Kind { Tab, Window };

    PreviewView(QWidget* parent, Kind kind) : QWebEngineView(parent), kind_(kind)
    {
        setObjectName(kind == Kind::Tab ? QStringLiteral("WebBrowser1") : QStringLiteral("LivePreviewBrowser"));
        // Every wall below is the same for the tab and the window; each has a profile of its own,
        // so that the window's page runs in a process of its own, which ends with the window.
        // A profile without a storage name is off the record: no cookies, cache or history on disk.
        profile_ = new QWebEngineProfile(this);
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        files_ = new PageFileSchemeHandler(profile_);
        profile_->installUrlSchemeHandler(kPageFileScheme, files_);
        profile_->setUrlRequestInterceptor(new OfflineInterceptor(profile_));
        page_ = new PreviewPage(profile_, files_, kind == Kind::Window, this);
        QWebEngineSettings* settings = page_->settings();
        // Nothing is fetched beyond what the page itself names.
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // The page reads no file: address and nothing from the network, opens no window, sends no
        // pings and hands no address of another scheme to another program.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // For frames the page loads from elsewhere without a declaration of their own.
        settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
        setPage(page_);
        // The window's menu would offer to go back, forward and reload, none of which it does.
        if (kind == Kind::Window)
            setContextMenuPolicy(Qt::NoContextMenu);
        connect(page_, &QWebEnginePage::loadFinished, this, [this] {
            // The tab shows a page once it is in; the window when the editor says so.
            if (kind_ == Kind::Tab)
                reveal();
        });
        connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
            shownAny_ = false;  // the view shows no page now
            const bool endedHere = std::exchange(endingHere_, false);
            if (processEnded_)
                processEnded_(endedHere);
        });
    }

    ~PreviewView() override
    {
        // The page has to go before its profile, which is also our child.
        delete page_;
    }

    QWidget* widget() override { return this; }

    bool navigate(const QString& path, QString* error, const QByteArray& charset) override
    {
        const QUrl url = addressOf(path, error);
        if (!url.isValid())
            return false;
        files_->setPage(QFileInfo(path).absoluteFilePath(), charset);
        startLoading(url);
        return true;
    }

    bool showText(const QString& path, const QByteArray& text, const QByteArray& charset, QString* error) override
    {
        const QUrl url = addressOf(path, error);
        if (!url.isValid())
            return false;
        files_->setPageText(QFileInfo(path).absoluteFilePath(), text, charset);
        startLoading(url);
        return true;
    }

    void reveal() override
    {
        holding_ = false;
        showingEarly_ = false;
        shownAny_ = true;
        page_->setVisible(isVisible());
    }

    void runScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        page_->runJavaScript(script, [done = std::move(done)](const QVariant& result) {
            if (done)
                done(result);
        });
    }

    void runIsolatedScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                             [done = std::move(done)](const QVariant& result) {
                                 if (done)
                                     done(result);
                             });
    }

    bool endPageProcess() override
    {
        const qint64 pid = page_->renderProcessPid();
        if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
            return false;
        endingHere_ = true;
        return true;
    }

    void setClickHandler(std::function<void(QPointF)> handler) override { clicked_ = std::move(handler); }
    void setProcessEndHandler(std::function<void(bool)> handler) override { processEnded_ = std::move(handler); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWebEngineView::showEvent(event);
        if (holding_)
            page_->setVisible(showingEarly_);
    }

    // The engine draws the page in a child widget of its own, made again when its process
    // starts anew, and that child has the mouse: each one is watched for clicks.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
        return QWebEngineView::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPointF at = mouse->position();
                if (event->type() == QEvent::MouseButtonPress) {
                    pressedAt_ = at;
                } else if (clicked_ && (at - pressedAt_).manhattanLength() <= QApplication::startDragDistance()) {
                    clicked_(at / zoomFactor());
                }
            }
        }
        return QWebEngineView::eventFilter(watched, event);
    }

private:
    QUrl addressOf(const QString& path, QString* error) const
    {
        if (path.isEmpty()) {
            if (error)
                *error = QStringLiteral("Cannot navigate to an empty file name");
            return QUrl();
        }
        const QUrl url = pageFileUrl(QFileInfo(path).absoluteFilePath());
        if (!url.isValid() && error)
            *error = url.errorString();
        return url;
    }

    void startLoading(const QUrl& url)
    {
        // Our scheme hands a page to the engine in pieces of 64 kB, and a page on screen is laid out
        // and painted anew after each piece (a 5 MB page takes 2.5 times as long as from its file:
        // address). So the page is held off the screen while it loads and laid out once, loaded;
        // until then the view goes on showing what it showed. Only its first screen is let on view
        // as soon as it is painted, where the view has no page to go on showing (the tab shows each
        // page anew): the user sees the top of a long page at once, not a blank view until the end.
        holding_ = true;
        showingEarly_ = kind_ == Kind::Tab || !shownAny_;
        page_->setVisible(showingEarly_ && isVisible());
        page_->awaitFirstPaint(++loads_, [this] {
            // The first screen is on view: the rest of the page loads off the screen.
            if (holding_ && showingEarly_) {
                showingEarly_ = false;
                page_->setVisible(false);
            }
        });
        page_->expect(url);
        load(url);
    }

    const Kind kind_;
    bool holding_ = false;       // a page loading off the screen
    bool showingEarly_ = false;  // ...which is on view until it has painted its first screen
    bool shownAny_ = false;      // a page has been shown since the page's process started
    quint64 loads_ = 0;
    bool endingHere_ = false;    // the page's process is being ended by endPageProcess
    QPointF pressedAt_;
    std::function<void(QPointF)> clicked_;
    std::function<void(bool)> processEnded_;
    QWebEngineProfile* profile_ = nullptr;
    PageFileSchemeHandler* files_ = nullptr;
    QPointer<PreviewPage> page_;
};

}  // namespace
}  // namespace zentiro::preview

// The one entry point the editor looks up; the number changes with the PreviewPane interface.
// `window`: a browser for the window beside the editor, else the tab's.
extern "C" Q_DECL_EXPORT zentiro::PreviewPane* zentiro_preview_create_3(QWidget* parent, bool window, QString* error)
{
    // The engine's sandbox cannot run as root (as on a build machine); anyone else keeps it. The
    // variable is read when the engine starts, which is below: every program that makes the
    // preview, the editor, its tests and tools alike, passes here first.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    zentiro::preview::ensureSharedGraphicsContext();
    zentiro::preview::addOfflineSwitches();
    if (!zentiro::preview::registerPageFileScheme()) {
        if (error)
            *error = QStringLiteral("The web engine started before the page scheme was registered");
        return nullptr;
    }
    using zentiro::preview::PreviewView;
    return new PreviewView(parent, window ? PreviewView::Kind::Window : PreviewView::Kind::Tab);
}

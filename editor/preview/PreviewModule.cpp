// The browser widget of the tab "Броузер", built into a module of its own (see PreviewPane.cpp).

#include "editor/PreviewPane.h"
#include "editor/preview/PageFileSchemeHandler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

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
void ensureSharedGraphicsContext() {
    if (qt_gl_global_share_context()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

class PreviewView final : public QWebEngineView, public PreviewPane {
public:
    explicit PreviewView(QWidget* parent) : QWebEngineView(parent) {
        setObjectName(QStringLiteral("WebBrowser1"));
        // A profile without a storage name is off the record: no cookies, cache or history on disk.
        profile_ = new QWebEngineProfile(this);
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->installUrlSchemeHandler(kPageFileScheme, new PageFileSchemeHandler(profile_));
        page_ = new QWebEnginePage(profile_, this);
        QWebEngineSettings* settings = page_->settings();
        // Nothing is fetched beyond what the page itself names.
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // For frames the page loads from elsewhere without a declaration of their own.
        settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
        setPage(page_);
        connect(page_, &QWebEnginePage::loadFinished, this, [this] {
            holding_ = false;
            page_->setVisible(isVisible());
        });
    }

    ~PreviewView() override {
        // The page has to go before its profile, which is also our child.
        delete page_;
    }

    QWidget* widget() override { return this; }

    bool navigate(const QString& path, QString* error) override {
        if (path.isEmpty()) {
            if (error) *error = QStringLiteral("Cannot navigate to an empty file name");
            return false;
        }
        const QUrl url = pageFileUrl(QFileInfo(path).absoluteFilePath());
        if (!url.isValid()) {
            if (error) *error = url.errorString();
            return false;
        }
        // Our scheme hands a page to the engine in pieces of 64 kB, and a page on screen is laid out
        // and painted anew after each piece (a 5 MB page took 2.5 times as long as from its file:
        // address). So the page is held off the screen while it loads and laid out once, loaded.
        holding_ = true;
        page_->setVisible(false);
        load(url);
        return true;
    }

    void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
        page_->runJavaScript(script, [done = std::move(done)](const QVariant& result) {
            if (done) done(result);
        });
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWebEngineView::showEvent(event);
        if (holding_) page_->setVisible(false);
    }

private:
    bool holding_ = false;  // a page loading off the screen
    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEnginePage> page_;
};

}  // namespace
}  // namespace zentiro::preview

// The one entry point the editor looks up; the number changes with the PreviewPane interface.
extern "C" Q_DECL_EXPORT zentiro::PreviewPane* zentiro_preview_create_1(QWidget* parent, QString* error) {
    // The engine's sandbox cannot run as root; anyone else keeps it. The variable is read when the
    // engine starts, which is below.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    zentiro::preview::ensureSharedGraphicsContext();
    if (!zentiro::preview::registerPageFileScheme()) {
        if (error) *error = QStringLiteral("The web engine started before the page scheme was registered");
        return nullptr;
    }
    return new zentiro::preview::PreviewView(parent);
}

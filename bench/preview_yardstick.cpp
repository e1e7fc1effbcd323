// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the preview: the same web engine and the same view class as the editor's
// browser tab, with the same settings, loading a page file straight from its file: address.
// A small page is loaded first, so that the engine's start is not counted; then FILE is loaded
// and timed until the page has loaded and been laid out (a script asks for its height, which
// makes the engine finish its layout), as gui_driver's "preview" mode times ours.
//
//   preview_yardstick FILE
// Prints "name value" lines: yardstick_preview_ms, yardstick_first_content_ms (until its first
// content was painted), yardstick_renderer_hwm_kb, yardstick_hwm_kb.

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

#include "PreviewProbe.h"

namespace {

// Loads `url` into the view and waits until it is loaded and laid out; the time in ms, or -1.
// `firstContentMs`, where given, gets the time until its first content was painted.
double loadAndLayOut(QWebEngineView& view, const QUrl& url, double* firstContentMs = nullptr,
                     double* sinceNavigationMs = nullptr)
{
    const long long t0 = zentiro::bench::monotonicNs();
    const double startedAt = zentiro::bench::wallClockMs();
    bool finished = false;
    bool ok = false;
    QEventLoop loop;
    auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    view.load(url);
    if (!finished)
        loop.exec();
    QObject::disconnect(connection);
    if (!ok)
        return -1;
    const auto run = [&](const QString& script, std::function<void(const QVariant&)> done) {
        view.page()->runJavaScript(script, std::move(done));
    };
    zentiro::bench::waitLaidOut(run);
    const double ms = static_cast<double>(zentiro::bench::monotonicNs() - t0) / 1e6;
    if (firstContentMs) {
        const double at = zentiro::bench::firstContentAtMs(run, sinceNavigationMs);
        *firstContentMs = at < 0 ? -1 : at - startedAt;
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_yardstick WARM-UP-FILE FILE\n");
        return 2;
    }
    // As the editor does it: the engine's sandbox cannot run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWebEngineView view;
    // The editor's browser: an off-the-record profile with its cache in memory, the same settings.
    auto* profile = new QWebEngineProfile(&view);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    auto* page = new QWebEnginePage(profile, &view);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    view.setPage(page);
    view.resize(537, 380);
    view.show();

    if (loadAndLayOut(view, QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath())) < 0) {
        std::fprintf(stderr, "preview_yardstick: the warm-up page did not load\n");
        return 1;
    }
    const double cpuBefore = zentiro::bench::descendantsCpuMs();
    double firstContent = -1, sinceNavigation = -1;
    const double ms =
        loadAndLayOut(view, QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath()),
                      &firstContent, &sinceNavigation);
    if (ms < 0) {
        std::fprintf(stderr, "preview_yardstick: the page did not load\n");
        return 1;
    }
    std::printf("yardstick_preview_ms %.3f\n", ms);
    std::printf("yardstick_first_content_ms %.3f\n", firstContent);
    std::printf("yardstick_first_content_since_navigation_ms %.3f\n", sinceNavigation);
    std::printf("yardstick_engine_cpu_ms %.0f\n", zentiro::bench::descendantsCpuMs() - cpuBefore);
    std::printf("yardstick_renderer_hwm_kb %ld\n", zentiro::bench::descendantsHwmKb());
    std::printf("yardstick_hwm_kb %ld\n", zentiro::bench::statusKb("VmHWM"));
    delete page;
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PreviewPane.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <new>

#include "core/memory/SystemMemory.h"

namespace zentiro {

namespace {

using CreatePane = PreviewPane* (*)(QWidget* parent, bool window, QString* error);
constexpr char kModuleName[] = "zentiro_preview";
constexpr char kFactoryName[] = "zentiro_preview_create_3";

// Where the browser module is looked for, first match wins: beside the program, and where it is
// installed (<prefix>/lib/zentiro beside <prefix>/bin). The build tree has the same layout, its
// programs and tests one folder below the top.
QStringList moduleFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    return {programDir, QDir::cleanPath(programDir + QStringLiteral("/../lib/zentiro"))};
}

// Loading the engine after the application object exists makes it warn that it wants the shared
// graphics context set up beforehand; the module sets that context up itself before the engine
// starts (setting it up at start-up would cost the editor's start what the late loading saves).
QtMessageHandler g_previousHandler = nullptr;

void dropLateLoadingWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    g_previousHandler(type, context, message);
}

CreatePane loadFactory(QString* error)
{
    static CreatePane factory = nullptr;
    if (factory)
        return factory;
    QStringList reasons;
    for (const QString& folder : moduleFolders()) {
        // The library stays loaded for the rest of the run: QLibrary never unloads on its own.
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(kModuleName)));
        g_previousHandler = qInstallMessageHandler(dropLateLoadingWarning);
        const bool loaded = library.load();
        qInstallMessageHandler(g_previousHandler);
        if (!loaded) {
            reasons << library.errorString();
            continue;
        }
        factory = reinterpret_cast<CreatePane>(library.resolve(kFactoryName));
        if (factory)
            return factory;
        reasons << library.errorString();
    }
    if (error)
        *error = QStringLiteral("Cannot load the web browser: ") + reasons.join(QStringLiteral("; "));
    return nullptr;
}

// The web engine reports its set-up and Chromium's own troubles (a missing GPU, no session bus)
// on the terminal; none of it concerns the user of the editor, so a normal run prints nothing.
// Both switches are thrown before the engine starts, and only where the user has not asked for
// the engine's logging: QT_LOGGING_RULES and a log level of their own in the Chromium flags win.
void quietenTheEngine()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level") && !flags.contains("--enable-logging")) {
        flags += flags.isEmpty() ? "--log-level=3" : " --log-level=3";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

// Starting the engine with its sandbox off (as root only, see the browser module) makes it say so.
void dropSandboxNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user."))
        return;
    g_previousHandler(type, context, message);
}

// What the engine takes when it starts, beside what the editor holds (measured on Qt WebEngine
// 6.4 with a small page): 4.2 GB more address space, 470 MB more data (most of it the stacks of its
// fifty threads) and 170 MB more memory in use, its page's process apart. Where less is left it
// cannot start its threads and ends the program ("Failed to start BrowserThread:IO"), so it is not
// started then; these figures leave it room.
constexpr std::size_t kEngineAddressSpace = std::size_t(5) << 30;
constexpr std::size_t kEngineData = std::size_t(640) << 20;
constexpr std::size_t kEngineMemory = std::size_t(256) << 20;

const char16_t kNoRoomForTheEngine[] = u"Не хватает памяти, чтобы показать страничку в броузере";

bool roomForTheEngine()
{
    const MemoryLeft left = memoryLeft();
    return left.addressSpace >= kEngineAddressSpace && left.data >= kEngineData && left.free >= kEngineMemory;
}

QPointer<QWidget> g_paneWidget;
PreviewPane* g_pane = nullptr;

}  // namespace

namespace {

PreviewPane* createPane(QWidget* parent, bool window, QString* error)
{
    if (!roomForTheEngine()) {
        if (error)
            *error = QString::fromUtf16(kNoRoomForTheEngine);
        return nullptr;
    }
    CreatePane create = loadFactory(error);
    if (!create)
        return nullptr;
    quietenTheEngine();
    g_previousHandler = qInstallMessageHandler(dropSandboxNotice);
    PreviewPane* pane = nullptr;
    try {
        pane = create(parent, window, error);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QString::fromUtf16(kNoRoomForTheEngine);
    }
    qInstallMessageHandler(g_previousHandler);
    return pane;
}

}  // namespace

PreviewPane* createPreviewPane(QWidget* parent, QString* error)
{
    if (g_paneWidget)
        return g_pane;
    PreviewPane* pane = createPane(parent, false, error);
    if (!pane)
        return nullptr;
    g_pane = pane;
    g_paneWidget = pane->widget();
    return pane;
}

PreviewPane* createLivePreviewPane(QWidget* parent, QString* error)
{
    return createPane(parent, true, error);
}

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/Translations.h"
#include "editor/EditorWindow.h"
#include "widgets/FileNames.h"

namespace zentiro {

namespace {

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Редактор сайтов: простая HTML-страничка из готовых элементов."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ"),
                                 QStringLiteral("Страничка, которую открыть, как Файл → Открыть."),
                                 QStringLiteral("[ФАЙЛ]"));
}

// Ends the program with the parser's complaint and a pointer to the help.
[[noreturn]] void refuse(const QString& why)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(why),
                 qPrintable(QStringLiteral("Подробнее: %1 --help").arg(QCoreApplication::applicationName().toLower())));
    std::exit(1);
}

}  // namespace

QString programVersion()
{
    return QStringLiteral("1.00");
}

bool asksOnlyForText(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Options meant for Qt itself (-style, -platform ...) are unknown here and do not matter:
    // only whether help (with Qt's options or without) or version was asked for.
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments);
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
           parser.isSet(QStringLiteral("version"));
}

int answerWithoutWindows(int argc, char* argv[])
{
    // Qt's own options are those of the application object made: for --help-all, the windowing
    // one's (-platform, -style, -reverse …), on the platform that needs no display.
    bool helpAll = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        helpAll = helpAll || std::strcmp(argv[i], "--help-all") == 0;
    if (helpAll) {
        qputenv("QT_QPA_PLATFORM", "minimal");
        // What the platform says of itself as it starts (a runtime folder missing, say) is no
        // part of the help.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    std::unique_ptr<QCoreApplication> owned =
        helpAll ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *owned;
    QCoreApplication::setApplicationName(EditorWindow::applicationTitle());
    QCoreApplication::setApplicationVersion(programVersion());
    loadTranslations();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);  // prints the help or the version and ends the program
    return 0;
}

ProgramArguments splitProgramArguments(int argc, char* argv[])
{
    ProgramArguments arguments;
    int i = 0;
    for (; i < argc && (i == 0 || std::strcmp(argv[i], "--") != 0); ++i)
        arguments.forQt.push_back(argv[i]);
    arguments.countForQt = int(arguments.forQt.size());
    arguments.forQt.push_back(nullptr);
    for (++i; i < argc; ++i)
        arguments.fileNames.emplace_back(argv[i]);
    return arguments;
}

QString pageFromCommandLine(const QCoreApplication& app, const ProgramArguments& arguments)
{
    // The parser sees the arguments Qt left (as text, which is enough to tell options from
    // names); the names themselves are taken as bytes, in the same order, where the parser
    // found them: every argument that is not an option. The program has no option with a value.
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments()))
        refuse(parser.errorText());
    std::vector<QByteArray> files;
    for (int i = 1; i < arguments.countForQt; ++i)
        if (const char* argument = arguments.forQt[i]; argument[0] != '-' || argument[1] == '\0')
            files.emplace_back(argument);
    files.insert(files.end(), arguments.fileNames.begin(), arguments.fileNames.end());
    if (files.size() > 1)
        refuse(QStringLiteral("Можно открыть только одну страничку, а названо %1.").arg(files.size()));
    return files.empty() ? QString() : absoluteFileName(fileNameText(files.front()));
}

}  // namespace zentiro

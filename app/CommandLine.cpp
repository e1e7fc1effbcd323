#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "app/Translations.h"
#include "editor/EditorWindow.h"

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
    // only whether help or version was asked for.
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments);
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

int answerWithoutWindows(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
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
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments()))
        refuse(parser.errorText());
    QStringList files = parser.positionalArguments();
    for (const QByteArray& name : arguments.fileNames)
        files << QString::fromLocal8Bit(name);
    if (files.size() > 1)
        refuse(QStringLiteral("Можно открыть только одну страничку, а названо %1.").arg(files.size()));
    return files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath();
}

}  // namespace zentiro

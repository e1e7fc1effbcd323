// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started from its command line: help and version print and end without a
// window (and without a display), a wrong command line says why, and a file named on it is
// opened as Файл → Открыть opens it: after `--` even one named like an option, and one whose
// name is not UTF-8. The file cases run the program on a virtual display of its own (Xvfb) and
// press its keys with xdotool.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "ByteNames.h"
#include "RealProgram.h"

using namespace real;

namespace {

const QByteArray kPageBytes("<HTML>\r\n<Body>\r\n</HTML>\r\n");
const QByteArray kSavedBytes("<HTML>\r\n<Body>\r\n");  // without the emptied closing line

// Ctrl+S in the editor window and Return in the save dialog, after typing the text at the end of
// its name field (nothing: the name it offers).
bool saveByKeys(const ProgramOnDisplay& program, const QString& window, const QString& typed)
{
    if (!program.press(window, QStringLiteral("ctrl+s")))
        return false;
    const QString dialog = program.window(QStringLiteral("Сохранить как|Save As"));
    return !dialog.isEmpty() && program.press(dialog, QStringLiteral("End")) &&
           (typed.isEmpty() || program.type(typed)) && program.press(dialog, QStringLiteral("Return"));
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("printed");
        const QStringList help = {QStringLiteral("[ФАЙЛ]"), QStringLiteral("--version"), QStringLiteral("--help"),
                                  QStringLiteral("Файл → Открыть")};
        QTest::newRow("--help") << "--help" << help;
        QTest::newRow("-h") << "-h" << help;
        // With Qt's own options, which a window of the program takes.
        QTest::newRow("--help-all") << "--help-all"
                                    << QStringList{QStringLiteral("[ФАЙЛ]"), QStringLiteral("--version"),
                                                   QStringLiteral("--platform"), QStringLiteral("--reverse")};
        QTest::newRow("--version") << "--version" << QStringList{QStringLiteral("zentiro 1.00\n")};
        QTest::newRow("-v") << "-v" << QStringList{QStringLiteral("zentiro 1.00\n")};
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, printed);
        const Run run = runProgram({argument}, withoutDisplay());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        for (const QString& text : printed)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
    }

    void aWrongCommandLineSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("two files") << QStringList{"a.htm", "b.htm"} << "только одну страничку";
        QTest::newRow("two files, one after --") << QStringList{"a.htm", "--", "b.htm"} << "только одну страничку";
        QTest::newRow("two files after --") << QStringList{"--", "a.htm", "-b"} << "только одну страничку";
        QTest::newRow("unknown option") << QStringList{"--colour"} << "colour";
    }
    void aWrongCommandLineSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run run = runProgram(arguments, env);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("zentiro --help")), qPrintable(run.err));
    }

    // Started with a page in a folder below, the program opens it as the open command does: the
    // current directory follows the file's folder, the page is loaded with its closing line
    // emptied, and "Сохранить" is enabled, so Ctrl+S saves it (without the emptied line) into
    // that folder.
    void aFileNamedOnTheCommandLineIsOpened()
    {
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("sub")));
        const QString page = top.filePath(QStringLiteral("sub/page.htm"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPageBytes);
        f.close();

        ProgramOnDisplay program;
        QVERIFY2(program.start(top.path(), {QStringLiteral("sub/page.htm")}),
                 "the display or the program did not start");
        const QString window = program.window(QStringLiteral("Редактор сайтов"));
        QVERIFY2(!window.isEmpty(), "the editor window did not show");
        const QString cwd = QStringLiteral("/proc/%1/cwd").arg(program.process().processId());
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(cwd).canonicalFilePath(),
                                  QFileInfo(top.filePath(QStringLiteral("sub"))).canonicalFilePath(), 10000);

        QVERIFY2(saveByKeys(program, window, QStringLiteral("saved.htm")), "the save dialog did not show");
        const QString saved = top.filePath(QStringLiteral("sub/saved.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(readAll(saved), kSavedBytes, 10000);
        QCOMPARE(readAll(page), kPageBytes);
    }

    // After `--` every argument is a file name, also one that Qt or the program would take as its
    // option: the page opens, and Ctrl+S saves it. (That Qt mirrors no window then is seen in
    // tst_program_arguments, which makes the application object as the program does.)
    void aFileNamedLikeAnOptionIsOpenedAfterDoubleDash_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Qt's -reverse") << "-reverse";
        QTest::newRow("the program's --help") << "--help";
    }
    void aFileNamedLikeAnOptionIsOpenedAfterDoubleDash()
    {
        QFETCH(QString, name);
        QTemporaryDir top;
        QFile f(top.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPageBytes);
        f.close();

        ProgramOnDisplay program;
        QVERIFY2(program.start(top.path(), {QStringLiteral("--"), name}), "the display or the program did not start");
        const QString window = program.window(QStringLiteral("Редактор сайтов"));
        QVERIFY2(!window.isEmpty(), "the editor window did not show");
        QVERIFY2(saveByKeys(program, window, QStringLiteral("saved.htm")), "the save dialog did not show");
        QTRY_COMPARE_WITH_TIMEOUT(readAll(top.filePath(QStringLiteral("saved.htm"))), kSavedBytes, 10000);
    }

    // A name whose bytes are not UTF-8 (Windows-1251, as old archives have them) is the file of
    // those bytes: opened from the command line, then offered by the open dialog as the name last
    // opened and opened again from there, each time the page it holds by then saved by Ctrl+S.
    void aNameThatIsNotUtf8IsOpenedByItsBytes()
    {
        QTemporaryDir top;
        const QByteArray sub = QFile::encodeName(top.filePath(QStringLiteral("sub"))) + '/';
        const bytenames::EmptiedAtEnd emptied{sub};
        QVERIFY(bytenames::makeFolder(sub));
        QVERIFY(bytenames::makeFile(sub + bytenames::kPage, kPageBytes));

        ProgramOnDisplay program;
        // The shell hands the name over as bytes, which a QStringList of arguments cannot.
        const QString script = QStringLiteral(R"sh(exec "$0" "sub/$(printf '\361\362\360.htm')")sh");
        QVERIFY2(program.startCommand(top.path(), QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, kProgram}),
                 "the display or the program did not start");
        const QString window = program.window(QStringLiteral("Редактор сайтов"));
        QVERIFY2(!window.isEmpty(), "the editor window did not show");
        QVERIFY2(saveByKeys(program, window, QStringLiteral("saved.htm")), "the save dialog did not show");
        QTRY_COMPARE_WITH_TIMEOUT(bytenames::readBytes(sub + "saved.htm"), kSavedBytes, 10000);

        QVERIFY(bytenames::makeFile(sub + bytenames::kPage, "<HTML>\r\n<P>\r\n"));
        QVERIFY(program.press(window, QStringLiteral("ctrl+o")));
        const QString open = program.window(QStringLiteral("^(Открыть|Open)"));
        QVERIFY2(!open.isEmpty(), "the open dialog did not show");
        QVERIFY(program.press(open, QStringLiteral("Return")));
        QVERIFY2(saveByKeys(program, window, QString()), "the save dialog did not show");
        QTRY_COMPARE_WITH_TIMEOUT(bytenames::readBytes(sub + "saved.htm"), QByteArray("<HTML>\r\n<P>\r\n"), 10000);
    }

    // A file that cannot be read gives the open command's error box, titled with the program's title.
    void aMissingFileGivesTheOpenError()
    {
        QTemporaryDir top;
        ProgramOnDisplay program;
        QVERIFY2(program.start(top.path(), {QStringLiteral("missing.htm")}),
                 "the display or the program did not start");
        QVERIFY2(!program.window(QStringLiteral("^zentiro$")).isEmpty(),
                 "no error box titled with the program's title");
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"

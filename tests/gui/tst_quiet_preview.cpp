// SPDX-License-Identifier: GPL-3.0-or-later
// A normal run of the real program prints nothing, the first preview included (which starts the
// web engine, whose set-up report and Chromium's own log would otherwise fill the terminal). The
// user's own logging rules still reach the engine.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "RealProgram.h"

using namespace real;

namespace {

// Whether one of the program's child processes is the web engine's.
bool engineStarted(qint64 pid)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (name) state ppid ...
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid && line.contains("(QtWebEngineProc"))
            return true;
    }
    return false;
}

}  // namespace

class TestQuietPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstPreviewPrintsNothing_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("printed");
        QTest::newRow("a normal run") << QString() << QString();
        QTest::newRow("the user asks for the engine's report") << "qt.webenginecontext.info=true"
                                                               << "qt.webenginecontext";
    }
    void theFirstPreviewPrintsNothing()
    {
        QFETCH(QString, rules);
        QFETCH(QString, printed);
        QTemporaryDir top;
        const QString page = top.filePath(QStringLiteral("page.htm"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<HTML>\r\n<Body>\r\n<H1>Preview</H1>\r\n");
        f.close();
        QTemporaryDir runtime;  // as a desktop session has it
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        ProgramOnDisplay program;
        auto asTheUserStartsIt = [&](QProcessEnvironment& env) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            // No flags or rules of the test suite's.
            env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
            env.remove(QStringLiteral("QT_LOGGING_RULES"));
            if (!rules.isEmpty())
                env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        };
        QVERIFY2(program.start(top.path(), {QStringLiteral("page.htm")}, asTheUserStartsIt),
                 "the display or the program did not start");
        const QString window = program.window(QStringLiteral("Редактор сайтов"));
        QVERIFY2(!window.isEmpty(), "the editor window did not show");
        QVERIFY(program.press(window, QStringLiteral("F5")));
        // The page is written with its closing line, the engine starts and shows it.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(page).endsWith("</HTML>\r\n"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(engineStarted(program.process().processId()), 20000);
        QTest::qWait(3000);  // what the engine has to say comes while it loads the page

        program.process().terminate();
        QVERIFY(program.process().waitForFinished(10000));
        const QString output =
            QString::fromUtf8(program.process().readAllStandardOutput() + program.process().readAllStandardError());
        if (printed.isEmpty())
            QCOMPARE(output, QString());
        else
            QVERIFY2(output.contains(printed), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestQuietPreview)
#include "tst_quiet_preview.moc"

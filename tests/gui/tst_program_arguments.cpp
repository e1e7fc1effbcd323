// SPDX-License-Identifier: GPL-3.0-or-later
// The program's arguments parted between Qt and the program: the ones after `--` are file names
// that Qt never sees. Also started as the program starts (the application object made with Qt's
// part), in a process of its own: `-- -reverse` mirrors no window and names the page `-reverse`.

#include <QApplication>
#include <QByteArrayList>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/CommandLine.h"

namespace {

// Set in the environment of the process that starts as the program does.
constexpr const char* kAsProgram = "ZENTIRO_TEST_START_AS_PROGRAM";

// Makes the application object as the program does and prints what it made of the arguments.
int startAsTheProgram(int argc, char* argv[])
{
    zentiro::ProgramArguments arguments = zentiro::splitProgramArguments(argc, argv);
    QApplication app(arguments.countForQt, arguments.forQt.data());
    const QString page = zentiro::pageFromCommandLine(app, arguments);
    std::printf("mirrored=%d\npage=%s\n", int(QGuiApplication::isRightToLeft()), page.toUtf8().constData());
    return 0;
}

QByteArrayList qtPart(const zentiro::ProgramArguments& arguments)
{
    QByteArrayList part;
    for (int i = 0; i < arguments.countForQt; ++i)
        part << arguments.forQt.at(size_t(i));
    return part;
}

}  // namespace

class TestProgramArguments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theArgumentsAfterDoubleDashAreKeptFromQt_data()
    {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QByteArrayList>("forQt");
        QTest::addColumn<QByteArrayList>("fileNames");
        QTest::newRow("none") << QByteArrayList{"zentiro"} << QByteArrayList{"zentiro"} << QByteArrayList{};
        QTest::newRow("a name") << QByteArrayList{"zentiro", "a.htm"} << QByteArrayList{"zentiro", "a.htm"}
                                << QByteArrayList{};
        QTest::newRow("a name like Qt's option")
            << QByteArrayList{"zentiro", "--", "-reverse"} << QByteArrayList{"zentiro"} << QByteArrayList{"-reverse"};
        QTest::newRow("Qt's options before, names after")
            << QByteArrayList{"zentiro", "-style", "fusion", "--", "-style", "a.htm"}
            << QByteArrayList{"zentiro", "-style", "fusion"} << QByteArrayList{"-style", "a.htm"};
        QTest::newRow("a second -- is a name")
            << QByteArrayList{"zentiro", "--", "--", "-"} << QByteArrayList{"zentiro"} << QByteArrayList{"--", "-"};
        QTest::newRow("-- alone") << QByteArrayList{"zentiro", "--"} << QByteArrayList{"zentiro"} << QByteArrayList{};
        QTest::newRow("bytes that are not UTF-8") << QByteArrayList{"zentiro", "--", "\xF1\xF2\xF0.htm"}
                                                  << QByteArrayList{"zentiro"} << QByteArrayList{"\xF1\xF2\xF0.htm"};
    }
    void theArgumentsAfterDoubleDashAreKeptFromQt()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(QByteArrayList, forQt);
        QFETCH(QByteArrayList, fileNames);
        std::vector<char*> given;
        for (QByteArray& argument : argv)
            given.push_back(argument.data());
        given.push_back(nullptr);
        const zentiro::ProgramArguments arguments = zentiro::splitProgramArguments(int(argv.size()), given.data());
        QCOMPARE(qtPart(arguments), forQt);
        QCOMPARE(arguments.forQt.size(), size_t(arguments.countForQt) + 1);
        QCOMPARE(arguments.forQt.back(), nullptr);
        QCOMPARE(QByteArrayList(arguments.fileNames.begin(), arguments.fileNames.end()), fileNames);
    }

    // What the application object and the program make of the arguments. Qt's -reverse before
    // `--` mirrors the windows, which shows that the test sees it.
    void qtTakesNoOptionAfterDoubleDash_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QString>("page");  // relative to the folder it starts in
        QTest::newRow("-- -reverse") << QStringList{"--", "-reverse"} << false << "-reverse";
        QTest::newRow("-- --help") << QStringList{"--", "--help"} << false << "--help";
        QTest::newRow("-reverse -- -reverse") << QStringList{"-reverse", "--", "-reverse"} << true << "-reverse";
        QTest::newRow("-reverse alone") << QStringList{"-reverse"} << true << "";
        QTest::newRow("-style fusion a.htm") << QStringList{"-style", "fusion", "a.htm"} << false << "a.htm";
        QTest::newRow("a name in a folder") << QStringList{"sub/../b.htm"} << false << "b.htm";
    }
    void qtTakesNoOptionAfterDoubleDash()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, mirrored);
        QFETCH(QString, page);
        QTemporaryDir folder;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kAsProgram), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString expected = page.isEmpty() ? QString() : QDir(folder.path()).filePath(page);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("mirrored=%1\npage=%2\n").arg(int(mirrored)).arg(expected));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kAsProgram))
        return startAsTheProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestProgramArguments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_arguments.moc"

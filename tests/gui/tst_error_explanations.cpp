// SPDX-License-Identifier: GPL-3.0-or-later
// The error boxes of the page-file commands, one row for each cause a user meets, each cause
// made for real: a missing folder «Странички», rights taken away with chmod, a full and a
// read-only tmpfs, names the file system refuses, a missing file, a folder, a named pipe. The
// first line of each box is the one it has always been; below it, in Russian, what happened and
// what to do.

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "FaultKit.h"
#include "FaultRows.h"
#include "WindowFixture.h"

namespace {

// One pair of ids serves both sides: giveToNobody hands the files to it and AsUser runs the
// command under it. They must stay the same, or the command would no longer meet its folder as the
// owner.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A command run as a user whom rights stop: as root, the process takes nobody's identity for the
// command, real and effective, its threads with it, and keeps root's as its saved one to take it
// back after; otherwise it runs as it is.
class AsUser {
public:
    // The identity changes only for a row that asks for it and only when the process is
    // effectively root; in the other cases both constructor and destructor leave the ids alone.
    explicit AsUser(bool needed) : switched_(needed && ::geteuid() == 0)
    {
        // The group goes first: once the user id is nobody's, the process has lost the right to
        // take a group it does not already hold. The third argument keeps 0 as the saved id,
        // without which there would be no way back.
        if (switched_ && (::setresgid(kNogroup, kNogroup, 0) != 0 || ::setresuid(kNobody, kNobody, 0) != 0))
            qFatal("cannot take nobody's identity");
    }
    ~AsUser()
    {
        // The way back runs in the reverse order: the saved 0 lets the user id return, and the
        // group is then set as root. A failure aborts the run, since later rows would otherwise
        // work under the wrong rights.
        if (switched_ && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            qFatal("cannot give nobody's identity back");
    }
    // A copy would give root's identity back when it died, while the first object was still meant
    // to hold nobody's.
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

private:
    bool switched_;
};

// Gives the folder and everything in it to nobody, so that nobody reaches it as its owner does.
void giveToNobody(const QString& folder)
{
    const QByteArray top = QFile::encodeName(folder);
    if (::chown(top.constData(), kNobody, kNogroup) != 0)
        qWarning("chown failed");
    QDir dir(folder);
    // Hidden and System bring in dot files, pipes and dangling links, which a plain listing leaves
    // out. Without NoDotAndDotDot the recursion would climb into the parent folder and never end.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        // isDir follows a link, so the second test keeps the walk from leaving the folder through
        // a link to another one. For the same reason lchown changes the link itself and not what
        // it points to.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            giveToNobody(path);
        else if (::lchown(QFile::encodeName(path).constData(), kNobody, kNogroup) != 0)
            qWarning("lchown failed");
    }
}

enum class Command { Open, Save, Finish };

// A fault: how it is made in the test's folder (false where it cannot be here, with the reason),
// the command that meets it and the name it is given (relative to the test's folder), and the
// box it ends with, %1 standing for the test's folder.
struct Fault {
    // Three outcomes: true means the fault is in place, false with a reason in skip passes the row
    // over, and false with skip left empty fails the test.
    std::function<bool(const QString& folder, QString& skip)> make;
    Command command;
    QString target;
    // Needed where only permission bits stand in the way, because root is not held back by them.
    // Faults such as a full disk or a wrong file type stop root as well.
    bool asUser = false;
    QString box;
};

bool nothing(const QString&, QString&)
{
    return true;
}

}  // namespace

// QTest keeps the rows' values in its table by meta-type, so Fault must be declared as one before
// addColumn and QFETCH name it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class TestErrorExplanations : public QObject, private gui::WindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { start(); }
    void cleanup()
    {
        // The small file system is mounted inside the test's folder, so it is let go before the
        // fixture finishes. In rows without a disk the pointer is null and this does nothing.
        fs_.reset();
        finish();
    }

    // QTest calls this once, before init has run for the first row. So the makers only describe a
    // fault, and each gets the folder as an argument when eachCauseIsExplained calls it.
    void eachCauseIsExplained_data()
    {
        QTest::addColumn<Fault>("fault");
        // The inner lambda copies name and mode, as it outlives this call. The mode is set by a
        // separate chmod because mkdir's own result depends on the umask.
        const auto folder = [](const char* name, int mode) {
            return [=](const QString& top, QString&) {
                return QDir(top).mkdir(QString::fromUtf8(name)) &&
                       ::chmod(QFile::encodeName(top + QLatin1Char('/') + QString::fromUtf8(name)).constData(), mode) == 0;
            };
        };
        // The page is written first and the mode taken away after: with 0444 or 0 already set, an
        // ordinary user could not write it.
        const auto file = [](const char* name, int mode) {
            return [=](const QString& top, QString&) {
                const QString path = top + QLatin1Char('/') + QString::fromUtf8(name);
                return gui::writeFile(path, faults::kOldPage) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
            };
        };
        const auto pipe = [](const QString& top, QString&) {
            return ::mkfifo(QFile::encodeName(top + QStringLiteral("/pipe.htm")).constData(), 0644) == 0;
        };
        // A small file system mounted on "disk" in the test's folder, made full or read-only.
        const auto disk = [this](bool readOnly) {
            // The mount is kept in the member fs_, not in a local, so that it still stands when
            // the command runs after the maker has returned.
            return [this, readOnly](const QString& top, QString& skip) {
                const QString where = top + QStringLiteral("/disk");
                if (!QDir(top).mkdir(QStringLiteral("disk")))
                    return false;
                fs_ = std::make_unique<faults::SmallFileSystem>(where, QStringLiteral("64k"));
                // This is the one maker that gives a reason, so without root the two disk rows are
                // skipped, not failed.
                if (!fs_->mounted()) {
                    skip = QStringLiteral("mounting a tmpfs needs root");
                    return false;
                }
                if (readOnly)
                    return fs_->makeReadOnly();
                fs_->fill();
                return true;
            };
        };
        // 300 letters and the 4 of ".htm" make 304 bytes, above the 255 that Linux file systems
        // commonly allow for one name.
        const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".htm");

        // The first line shows the relative name while the explanation names the full folder, so
        // %1 stands only in the lower lines.
        QTest::newRow("finish without the folder «Странички»") << Fault{
            nothing, Command::Finish, QStringLiteral("Странички/Begin.Htm"), false,
            QStringLiteral("Cannot create file Странички/Begin.Htm.\n"
                           "Папки «Странички» в папке «%1» нет, а начальная страничка записывается в неё.\n"
                           "Создайте в папке «%1» папку «Странички» и снова выберите «Файл → Закончить страничку».")};
        QTest::newRow("save into a folder of mode 0555") << Fault{
            folder("locked", 0555), Command::Save, QStringLiteral("locked/page.htm"), true,
            QStringLiteral("Cannot create file %1/locked/page.htm.\n"
                           "В папку «%1/locked» нельзя записывать: нет права создавать в ней файлы.\n"
                           "Сохраните страничку в другую папку, например в свою домашнюю.")};
        QTest::newRow("save over a file of mode 0444") << Fault{
            file("page.htm", 0444), Command::Save, QStringLiteral("page.htm"), true,
            QStringLiteral("Cannot create file %1/page.htm.\n"
                           "Файл только для чтения: нет права записывать в него.\n"
                           "Сохраните страничку под другим именем или в другую папку (Файл → Сохранить).")};
        QTest::newRow("finish into a folder «Странички» of mode 0555") << Fault{
            folder("Странички", 0555), Command::Finish, QStringLiteral("Странички/Begin.Htm"), true,
            QStringLiteral("Cannot create file Странички/Begin.Htm.\n"
                           "В папку «Странички» в папке «%1» нельзя записывать: нет права создавать в ней файлы.\n"
                           "Сохраните страничку в папке, куда можно записывать (например, в своей домашней), "
                           "создайте рядом с ней папку «Странички» и снова выберите «Файл → Закончить страничку».")};
        // The first line differs from the read-only row below: here it is the writing that fails
        // for want of room, there the file cannot even be created.
        QTest::newRow("save onto a full tmpfs") << Fault{
            disk(false), Command::Save, QStringLiteral("disk/page.htm"), false,
            QStringLiteral("Stream write error.\n"
                           "На диске не осталось свободного места.\n"
                           "Освободите место на диске (удалите ненужные файлы, очистите корзину) или сохраните "
                           "страничку на другой диск. Прежний файл, если он был, не изменился.")};
        QTest::newRow("save onto a read-only tmpfs") << Fault{
            disk(true), Command::Save, QStringLiteral("disk/page.htm"), false,
            QStringLiteral("Cannot create file %1/disk/page.htm.\n"
                           "Папка «%1/disk» лежит на диске, который открыт только для чтения.\n"
                           "Сохраните страничку в другую папку, например в свою домашнюю.")};
        QTest::newRow("save under a name longer than the file system takes") << Fault{
            nothing, Command::Save, longName, false,
            QStringLiteral("Cannot create file %1/") + longName +
                QStringLiteral(".\nИмя файла слишком длинное для этого диска.\n"
                               "Выберите имя покороче и без знаков \\ / : * ? \" < > |, например «моя "
                               "страничка.htm».")};
        // QString carries the zero as an ordinary character, but a C path ends at it: handed on
        // unchecked, this name would mean a file called "page".
        QTest::newRow("save under a name with a zero character") << Fault{
            nothing, Command::Save, QStringLiteral("page") + QChar(0) + QStringLiteral(".htm"), false,
            QStringLiteral("Cannot create file %1/page") + QChar(0) +
                QStringLiteral(".htm.\nДиск не принимает такое имя файла: в нём есть знак, которого в именах "
                               "файлов здесь быть не может.\nВыберите имя покороче и без знаков \\ / : * ? \" "
                               "< > |, например «моя страничка.htm».")};
        QTest::newRow("open a file that does not exist") << Fault{
            nothing, Command::Open, QStringLiteral("нет-такого.htm"), false,
            QStringLiteral("Cannot open file %1/нет-такого.htm.\n"
                           "Файла с таким именем в папке «%1» нет.\n"
                           "Проверьте имя или выберите файл в окне «Файл → Открыть» (Ctrl+O).")};
        QTest::newRow("open a file of mode 0000") << Fault{
            file("page.htm", 0), Command::Open, QStringLiteral("page.htm"), true,
            QStringLiteral("Cannot open file %1/page.htm.\n"
                           "Нет права читать этот файл.\n"
                           "Разрешите чтение в свойствах файла, если он ваш, или попросите его копию у владельца.")};
        QTest::newRow("open a folder") << Fault{
            folder("site", 0755), Command::Open, QStringLiteral("site"), false,
            QStringLiteral("Cannot open file %1/site.\n"
                           "Это папка, а не файл.\n"
                           "Откройте эту папку в окне «Файл → Открыть» и выберите в ней файл странички, например с "
                           "окончанием .htm.")};
        // The same folder as in the row above; only the command differs, and with it the advice.
        QTest::newRow("save onto a folder") << Fault{
            folder("site", 0755), Command::Save, QStringLiteral("site"), false,
            QStringLiteral("Cannot create file %1/site.\n"
                           "Под этим именем уже есть папка.\n"
                           "Выберите для странички другое имя.")};
        QTest::newRow("open a named pipe") << Fault{
            pipe, Command::Open, QStringLiteral("pipe.htm"), false,
            QStringLiteral("Cannot open file %1/pipe.htm.\n"
                           "Это не обычный файл, а канал, устройство или сокет: страничку из него не прочитать.\n"
                           "Выберите файл странички, например с окончанием .htm.")};
        QTest::newRow("save onto a named pipe") << Fault{
            pipe, Command::Save, QStringLiteral("pipe.htm"), false,
            QStringLiteral("Cannot create file %1/pipe.htm.\n"
                           "Под этим именем на диске не обычный файл, а канал, устройство или сокет: страничку в "
                           "него не записать.\nВыберите для странички другое имя.")};
    }
    void eachCauseIsExplained()
    {
        QFETCH(Fault, fault);
        faults::CurrentDirectory cwd;
        const QString top = dir_->path();
        QString skip;
        const bool made = fault.make(top, skip);
        // Looked at before made, because a maker that gives a reason also returns false and would
        // otherwise count as a failure.
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(made);
        // This comes after the fault is made, so that the new files change hands too, and before
        // AsUser, because giving files away needs root. An ordinary user already owns what the
        // maker created.
        if (fault.asUser && ::geteuid() == 0)
            giveToNobody(top);

        trigger("N5");
        // 200000 bytes against the 65536 of a 64k mount.
        form_->pageLines().appendLine(std::string(200000, 'x'));  // more than the small tmpfs holds
        const QString target = fault.command == Command::Finish ? fault.target : top + QLatin1Char('/') + fault.target;
        {
            // The block bounds the identity: root is back before the box is checked and before
            // cleanup, even if the QVERIFY inside returns early.
            const AsUser user(fault.asUser);
            switch (fault.command) {
            case Command::Open:
                openFile(target);
                break;
            case Command::Save:
                saveAs(target);
                break;
            case Command::Finish:
                // N8 is handed no path, and the expected name is relative, so the test's folder
                // must be the current one before the command starts.
                QVERIFY(QDir::setCurrent(top));
                trigger("N8");
                break;
            }
        }
        // replace edits in place, hence the copy of the row's text; it fills in every %1, as some
        // boxes name the folder twice.
        QVERIFY(oneBox(QString(fault.box).replace(QStringLiteral("%1"), top)));
        // A rule for the table as well: a new row whose box opens in another way fails here even
        // if the window shows just that text.
        const QString first = boxes()[0].text.section(QLatin1Char('\n'), 0, 0);
        QVERIFY(first.startsWith(QLatin1String("Cannot ")) || first == QLatin1String("Stream write error."));
    }

private:
    std::unique_ptr<faults::SmallFileSystem> fs_;
};

QTEST_MAIN(TestErrorExplanations)
#include "tst_error_explanations.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The real file dialogs as the editor sets them up: which files each filter lists (either letter
// case of the extension), the remembered name and filter, and names that are not UTF-8.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "ByteNames.h"
#include "GuiTestUtil.h"
#include "widgets/FileNames.h"
#include "widgets/Seams.h"
#include "editor/EditorWindow.h"

namespace {

// Exercises Qt's file dialog through its own child widgets, found by object name, both configured
// directly and run modally through fileDialogs().choose(). The helpers read the names in the list
// view, act on a modal dialog from a timer, and pick a filter by keys. Since choose() blocks until
// the dialog closes, whenFileDialogShows() has to be called before it. The tests share one folder
// of sample files, which is also the current directory, and a FileDialogState carries the name and
// filter from one dialog to the next.
QStringList listed(QFileDialog& dialog)
{
    // Without the list view or its model the result is an empty list, which lets a caller that
    // polls simply try again.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return {};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    // Sorted so that the comparison does not depend on the order in which the view shows the
    // files.
    names.sort();
    return names;
}

// The editor's filters for the open or the save dialog.
const QList<QPair<QString, QString>>& filtersOf(zentiro::FileDialogKind kind)
{
    return kind == zentiro::FileDialogKind::Open ? zentiro::EditorWindow::openFilters()
                                                 : zentiro::EditorWindow::saveFilters();
}

// Runs `inside` on the file dialog once it is up and waiting.
void whenFileDialogShows(const std::function<void(QFileDialog*)>& inside)
{
    // The timer fires only once an event loop runs, which here is the dialog's own loop inside
    // choose(). `inside` is captured by copy because this function has returned by then.
    QTimer::singleShot(0, [inside] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        inside(dialog);
        // A dialog still open, for example after a failed check in `inside`, is closed here;
        // otherwise choose() would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Picks the filter with the arrow keys in the dialog's list of filters, as a user does.
void chooseFilterByKeys(QFileDialog* dialog, int index)
{
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    combo->setFocus();
    // Home goes to the first entry whatever was selected before, so the number of Down presses
    // equals the index: three presses for index 3.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

}  // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QTemporaryDir names_;

    QByteArray namesFolder() const { return QFile::encodeName(names_.path()) + '/'; }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char* name : {"a.HTM", "b.htm", "c.Html", "d.html", "e.txt", "f.htm.bak"}) {
            QFile f(dir_.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(dir_.path()));
        // Names in Windows-1251 (which the dialog does not list), two of them decoded alike.
        const QByteArray names = namesFolder();
        QVERIFY(bytenames::makeFolder(names + bytenames::kFolder));
        for (const QByteArray& name : {bytenames::kPage, QByteArray("\xC0z.htm"), QByteArray("\xC1z.htm")})
            QVERIFY(bytenames::makeFile(names + name));
    }
    void cleanupTestCase() { bytenames::emptyFolder(namesFolder()); }

    void filtersListTheirFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("files");
        const int open = int(zentiro::FileDialogKind::Open), save = int(zentiro::FileDialogKind::Save);
        QTest::newRow("open htm") << open << 0 << "HTML files (*.htm)" << QStringList{"a.HTM", "b.htm"};
        QTest::newRow("open html") << open << 1 << "HTML files 2 (*.html)" << QStringList{"c.Html", "d.html"};
        QTest::newRow("open both") << open << 2 << "HTML files 1,2 (*.htm;*.html)"
                                   << QStringList{"a.HTM", "b.htm", "c.Html", "d.html"};
        QTest::newRow("open all") << open << 3 << "All files (*.*)"
                                  << QStringList{"a.HTM", "b.htm", "c.Html", "d.html", "e.txt", "f.htm.bak"};
        QTest::newRow("save htm") << save << 0 << "HTML files (*.htm)" << QStringList{"a.HTM", "b.htm"};
        QTest::newRow("save all") << save << 2 << "All files (*.*)"
                                  << QStringList{"a.HTM", "b.htm", "c.Html", "d.html", "e.txt", "f.htm.bak"};
    }
    void filtersListTheirFiles()
    {
        QFETCH(int, kind);
        QFETCH(int, filter);
        QFETCH(QString, shown);
        QFETCH(QStringList, files);
        const auto k = zentiro::FileDialogKind(kind);
        zentiro::FileDialogState state;
        state.filterIndex = filter;
        QFileDialog dialog;
        zentiro::configureFileDialog(dialog, k, QStringLiteral("OnDg"), filtersOf(k), state);
        dialog.show();
        QCOMPARE(dialog.selectedNameFilter().left(shown.size()), shown);
        QTRY_COMPARE(listed(dialog), files);
        QVERIFY(dialog.defaultSuffix().isEmpty());
        QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    }

    void theRememberedNameIsOffered()
    {
        zentiro::FileDialogState state;
        state.fileName = dir_.filePath(QStringLiteral("b.htm"));
        QFileDialog dialog;
        zentiro::configureFileDialog(dialog, zentiro::FileDialogKind::Open, QStringLiteral("OnDg"),
                                     zentiro::EditorWindow::openFilters(), state);
        dialog.show();
        // value(0) gives an empty string while nothing is selected, so polling can go on without
        // an index out of range.
        QTRY_COMPARE(dialog.selectedFiles().value(0), state.fileName);
    }

    // The real dialog, driven by keys: the filter chosen with OK is shown again next time; a
    // filter chosen and then cancelled is not.
    void theFilterChosenWithOkIsKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("shown");
        const int open = int(zentiro::FileDialogKind::Open), save = int(zentiro::FileDialogKind::Save);
        QTest::newRow("open, all files") << open << 3 << "All files (*.*)";
        QTest::newRow("open, both") << open << 2 << "HTML files 1,2 (*.htm;*.html)";
        QTest::newRow("open, html") << open << 1 << "HTML files 2 (*.html)";
        QTest::newRow("save, all files") << save << 2 << "All files (*.*)";
        QTest::newRow("save, html") << save << 1 << "HTML files 2 (*.html)";
    }
    void theFilterChosenWithOkIsKept()
    {
        QFETCH(int, kind);
        QFETCH(int, filter);
        QFETCH(QString, shown);
        const auto k = zentiro::FileDialogKind(kind);
        const auto& filters = filtersOf(k);
        const QString name = k == zentiro::FileDialogKind::Open ? QStringLiteral("OnDg") : QStringLiteral("SvDg");
        zentiro::FileDialogState state;

        whenFileDialogShows([&](QFileDialog* dialog) {
            chooseFilterByKeys(dialog, filter);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("b.htm"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const std::optional<QString> chosen = zentiro::fileDialogs().choose(nullptr, k, name, filters, state);
        QCOMPARE(chosen.value_or(QString()), dir_.filePath(QStringLiteral("b.htm")));
        QCOMPARE(state.filterIndex, filter);

        // Shown again with that filter; another one picked and cancelled leaves it.
        QString shownNext;
        whenFileDialogShows([&](QFileDialog* dialog) {
            shownNext = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            chooseFilterByKeys(dialog, 0);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(!zentiro::fileDialogs().choose(nullptr, k, name, filters, state));
        QCOMPARE(shownNext, shown);
        QCOMPARE(state.filterIndex, filter);
        QCOMPARE(state.fileName, dir_.filePath(QStringLiteral("b.htm")));
    }

    // Names that are not UTF-8, which the dialog shows and hands back with U+FFFD for each such
    // byte: the name offered (the one chosen last) and a name typed as the dialog shows it are the
    // files of those bytes, and a new page in a folder so named goes into that folder.
    void namesThatAreNotUtf8AreTheFilesOfTheirBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("offered");  // the name chosen last; empty for none
        QTest::addColumn<QString>("typed");       // typed over the name field; empty for nothing
        QTest::addColumn<QByteArray>("chosen");
        const int open = int(zentiro::FileDialogKind::Open), save = int(zentiro::FileDialogKind::Save);
        const QByteArray& page = bytenames::kPage;
        QTest::newRow("open, the name offered") << open << page << QString() << page;
        QTest::newRow("open, the second of two decoded alike offered")
            << open << QByteArray("\xC1z.htm") << QString() << QByteArray("\xC1z.htm");
        QTest::newRow("open, typed as shown") << open << QByteArray() << QFile::decodeName(page) << page;
        QTest::newRow("save, the name offered") << save << page << QString() << page;
        QTest::newRow("save, a new page in a folder so named")
            << save << QByteArray() << QFile::decodeName(bytenames::kFolder + "/new.htm")
            << bytenames::kFolder + "/new.htm";
    }
    void namesThatAreNotUtf8AreTheFilesOfTheirBytes()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, offered);
        QFETCH(QString, typed);
        QFETCH(QByteArray, chosen);
        const auto k = zentiro::FileDialogKind(kind);
        const auto& filters = filtersOf(k);
        const QString folder = QDir::currentPath();
        QVERIFY(zentiro::setCurrentFolder(zentiro::fileNameText(namesFolder())));
        zentiro::FileDialogState state;
        state.filterIndex = int(filters.size()) - 1;  // all files
        if (!offered.isEmpty())
            state.fileName = zentiro::fileNameText(namesFolder() + offered);
        QString shown;
        whenFileDialogShows([&](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            shown = edit->text();
            edit->setFocus();
            if (!typed.isEmpty())
                gui::retype(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const std::optional<QString> answer =
            zentiro::fileDialogs().choose(nullptr, k, QStringLiteral("OnDg"), filters, state);
        QVERIFY(QDir::setCurrent(folder));
        QVERIFY(answer);
        QCOMPARE(zentiro::fileNameBytes(*answer), namesFolder() + chosen);
        QCOMPARE(state.fileName, *answer);
        QCOMPARE(shown, QFile::decodeName(offered));  // U+FFFD for each byte that is not UTF-8
    }
};

// Supplies main() and the application object. The moc code is included below it because the class
// with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

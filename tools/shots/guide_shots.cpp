// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of the guide's walkthrough from the real program: a first page made step by
// step in a folder of its own, as the guide tells it (the box of a finish without the folder
// «Странички», each dialog as it is filled in, the picture copied where the start page finds it,
// the page in the preview). The table comes last: a table has no closing line, and browsers show
// what follows it above it. The dialogs are filled in by
// their object names, as the tests fill them.
// Usage: zentiro-guide-shots OUTPUT_FOLDER PICTURE_FILE, run in an empty folder under xvfb-run
// from tools/screenshots.sh.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include "app/Startup.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "editor/PreviewPane.h"
#include "widgets/Seams.h"
#include "ShotSteps.h"

namespace {

using screenshots::settle;

class Shots {
public:
    Shots(const QString& out, zentiro::EditorWindow& window) : out_(out), window_(window) {}

    bool ok() const { return ok_; }

    void save(QWidget* w, const char* name)
    {
        settle(200);
        ok_ = w->grab().save(out_ + QLatin1Char('/') + QString::fromLatin1(name)) && ok_;
    }

    void trigger(const char* action) { window_.findChild<QAction*>(QString::fromLatin1(action))->trigger(); }

    // The dialog of the entry, shown without waiting for it to close.
    QDialog* dialog(const char* name)
    {
        auto* d = window_.findChild<QDialog*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        d->show();
        d->raise();
        settle(100);
        return d;
    }
    static void type(QDialog* d, const char* field, const QString& text)
    {
        if (auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field))) {
            edit->setText(text);
            return;
        }
        d->findChild<QComboBox*>(QString::fromLatin1(field))->setEditText(text);
    }
    static void click(QDialog* d, const char* button)
    {
        d->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        QApplication::processEvents();
    }
    // Fills a dialog in, takes its picture (unless `picture` is null) and presses its OK.
    void fill(const char* name, const std::function<void(QDialog*)>& inputs, const char* picture)
    {
        QDialog* d = dialog(name);
        inputs(d);
        if (picture)
            save(d, picture);
        click(d, "SpeedButton1");
        d->hide();
    }

    // Runs the command, takes the picture of the error box it shows and closes the box.
    void errorBox(const char* action, const char* picture)
    {
        QTimer::singleShot(500, [this, picture] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    ok_ = box->grab().save(out_ + QLatin1Char('/') + QString::fromLatin1(picture)) && ok_;
                    box->accept();
                    return;
                }
            }
            ok_ = false;
        });
        trigger(action);
    }

private:
    QString out_;
    zentiro::EditorWindow& window_;
    bool ok_ = true;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: zentiro-guide-shots OUTPUT_FOLDER PICTURE_FILE");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // The folder of the walkthrough, with its picture beside the page; «Странички» comes once the
    // box of a finish without it is taken.
    const QString site = QDir::current().absoluteFilePath(QStringLiteral("Мой сайт"));
    QDir().mkpath(site);
    QFile::copy(QString::fromLocal8Bit(argv[2]), site + QStringLiteral("/sun.png"));

    std::unique_ptr<zentiro::Program> program = zentiro::createWindows();
    zentiro::EditorWindow& window = program->editor();
    window.show();
    settle(300);
    Shots shots(out, window);

    // The save dialog, answered with the name the guide tells the user to type.
    screenshots::ChosenFile dialogs;
    dialogs.path = site + QStringLiteral("/страничка.htm");
    zentiro::setFileDialogs(&dialogs);
    shots.trigger("N5");
    shots.trigger("N2");

    // Finished before «Странички» is there: the box says where to make it. The finish is taken
    // back, the folder made.
    shots.errorBox("N8", "guide-no-pages-folder.png");
    settle(800);
    window.codeView()->undo();
    QDir(site).mkdir(QStringLiteral("Странички"));

    shots.fill(
        "Form2",
        [](QDialog* d) {
            Shots::type(d, "Edit1", QStringLiteral("Моя первая страничка"));
            Shots::click(d, "RadioButton2");
            Shots::type(d, "ComboBox1", QStringLiteral("Navy"));
            Shots::click(d, "CheckBox1");
            Shots::type(d, "SpinEdit1", QStringLiteral("3"));
        },
        "guide-text-line.png");
    shots.fill("Form3", [](QDialog* d) { Shots::type(d, "Edit1", QStringLiteral("LightYellow")); },
               "guide-background.png");
    // The picture beside the page, which the start page would not find, then copied for both.
    {
        QDialog* d = shots.dialog("Form10");
        Shots::type(d, "Edit1", QStringLiteral("sun.png"));
        Shots::click(d, "RadioButton2");
        settle(500);
        shots.save(d, "guide-picture.png");
        Shots::click(d, "CopyPicture");
        settle(500);
        shots.save(d, "guide-picture-copied.png");
        Shots::click(d, "SpeedButton1");
        d->hide();
    }
    shots.fill(
        "Form8",
        [](QDialog* d) {
            Shots::type(d, "Edit2", QStringLiteral("Написать мне письмо"));
            Shots::type(d, "Edit1", QStringLiteral("mailto:anna@example.ru"));
            Shots::click(d, "RadioButton2");
            Shots::type(d, "ComboBox1", QStringLiteral("Green"));
            Shots::type(d, "SpinEdit1", QStringLiteral("4"));
        },
        "guide-link.png");
    shots.fill(
        "Form12",
        [](QDialog* d) {
            Shots::type(d, "ComboBox1", QStringLiteral("Teal"));
            Shots::type(d, "SpinEdit1", QStringLiteral("4"));
            Shots::type(d, "SpinEdit2", QStringLiteral("300"));
        },
        "guide-rule.png");
    shots.fill(
        "Form11",
        [](QDialog* d) {
            Shots::click(d, "RadioButton2");
            Shots::type(d, "SpinEdit1", QStringLiteral("300"));
            Shots::type(d, "Edit1", QStringLiteral("Мои занятия"));
            Shots::type(d, "Edit2", QString());  // the example path: no picture in this table
            Shots::type(d, "ComboBox1", QStringLiteral("Maroon"));
            Shots::type(d, "SpinEdit3", QStringLiteral("4"));
            Shots::type(d, "Edit3", QStringLiteral("Рисование"));
            Shots::click(d, "Button1");
            Shots::click(d, "Button1");
        },
        "guide-table.png");
    settle(200);
    shots.save(&window, "guide-page-code.png");

    // The page as saved, then in the preview.
    shots.trigger("N2");
    shots.trigger("N35");
    settle(3000);
    shots.save(&window, "guide-preview.png");
    // Its lower half: the link, the table and the rule.
    window.browser()->runScript(QStringLiteral("window.scrollTo(0, document.body.scrollHeight)"), [](const QVariant&) {});
    settle(1000);
    shots.save(&window, "guide-preview-end.png");

    // Back on the code's tab, finished.
    window.findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(0);
    shots.trigger("N8");
    settle(200);
    shots.save(&window, "guide-finished.png");
    zentiro::setFileDialogs(nullptr);
    return shots.ok() && QFile::exists(site + QStringLiteral("/Странички/Begin.Htm")) &&
                   QFile::exists(site + QStringLiteral("/Странички/Picture/sun.png"))
               ? 0
               : 1;
}

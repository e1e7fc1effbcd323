// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's and the guide's screenshots from the real program: the editor window with a
// page, its file menu, each dialog as it first shows, the page on the browser tab and the page in
// the window beside the editor, a click there having selected its picture's tag.
// Usage: zentiro-shots OUTPUT_FOLDER [PAGE_FILE]
// Run it under xvfb-run (or QT_QPA_PLATFORM=offscreen) from tools/screenshots.sh.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "widgets/PathField.h"
#include "widgets/PicturePreview.h"
#include "widgets/Seams.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "editor/LivePreview.h"
#include "editor/PreviewPane.h"
#include "ShotSteps.h"

namespace {

using screenshots::settle;

// The result of a script run in the browser's page, waited for.
QVariant evaluate(zentiro::PreviewPane* pane, const QString& script)
{
    QVariant result;
    QEventLoop loop;
    pane->runScript(script, [&](const QVariant& v) {
        result = v;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// A click of the left button at `at` in the widget, as the mouse makes it.
void click(QWidget* w, QPoint at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

// The widget is rendered by grab() after events have run for 200 ms. False means that the image
// was not written.
bool save(QWidget* w, const QString& file)
{
    w->raise();
    settle(200);
    return w->grab().save(file);
}

// The dialog with a text in the field named, as the user would leave it, shown and saved.
bool saveFilled(QDialog* d, const char* field, const QString& text, const QString& file)
{
    auto* edit = d->findChild<QLineEdit*>(QLatin1String(field));
    if (!edit)
        return false;
    const QString before = edit->text();
    d->show();
    edit->setText(text);
    settle(300);
    const bool ok = save(d, file);
    d->hide();
    edit->setText(before);
    return ok;
}

// The picture chooser in the page's folder, the picture under the cursor shown beside the list.
bool savePictureChooser(const QString& picture, const QString& file)
{
    QFileDialog dialog;
    zentiro::FileDialogState state;
    state.folder = QFileInfo(picture).absolutePath();
    zentiro::configureFileDialog(dialog, zentiro::FileDialogKind::Picture, QStringLiteral("PictureChooser"),
                                 zentiro::PathField::filters(zentiro::PathKind::Picture), state);
    zentiro::addPicturePreview(dialog);
    dialog.resize(640, 400);
    dialog.show();
    dialog.selectFile(picture);
    Q_EMIT dialog.currentChanged(picture);
    settle(500);
    return save(&dialog, file);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: zentiro-shots OUTPUT_FOLDER [PAGE_FILE]");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    std::unique_ptr<zentiro::Program> program = zentiro::createWindows();
    zentiro::EditorWindow* editor = &program->editor();
    editor->show();
    settle(300);
    bool ok = save(editor, out + QStringLiteral("/main-window.png"));

    screenshots::ChosenFile dialogs;
    if (argc > 2) {
        dialogs.path = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
        zentiro::setFileDialogs(&dialogs);
        editor->findChild<QAction*>(QStringLiteral("N4"))->trigger();
        zentiro::setFileDialogs(nullptr);
        settle(200);
        ok = save(editor, out + QStringLiteral("/main-window-page.png")) && ok;
    }
    // The file menu dropped down, with its keys.
    if (auto* menu = editor->findChild<QMenu*>(QStringLiteral("N1"))) {
        auto* bar = editor->menuBar();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        settle(300);
        ok = menu->grab().save(out + QStringLiteral("/menu-file.png")) && ok;
        menu->hide();
    }
    for (int n = 2; n <= 12; ++n) {
        auto* d = editor->findChild<QDialog*>(QStringLiteral("Form%1").arg(n), Qt::FindDirectChildrenOnly);
        if (!d)
            continue;
        d->show();
        ok = save(d, out + QStringLiteral("/form%1.png").arg(n)) && ok;
        d->hide();
    }
    if (argc > 2) {
        // The choosers at work: a picture beside the page, one from outside its folders, the
        // chooser itself and a colour chosen.
        const QString sun = QDir::current().absoluteFilePath(QStringLiteral("sun.png"));
        // Outside the folder above the page's (a temporary folder, under /tmp too): in /var/tmp.
        const QString photos = QStringLiteral("/var/tmp/zentiro-shots/Фото");
        const QString outside = photos + QStringLiteral("/Мой кот.png");
        QDir().mkpath(photos);
        QFile::remove(outside);
        QFile::copy(sun, outside);
        auto* picture = editor->findChild<QDialog*>(QStringLiteral("Form10"), Qt::FindDirectChildrenOnly);
        auto* colour = editor->findChild<QDialog*>(QStringLiteral("Form3"), Qt::FindDirectChildrenOnly);
        auto* table = editor->findChild<QDialog*>(QStringLiteral("Form11"), Qt::FindDirectChildrenOnly);
        if (auto* radio = table ? table->findChild<QAbstractButton*>(QStringLiteral("RadioButton5")) : nullptr)
            radio->setChecked(true);
        ok = picture && colour &&
             saveFilled(picture, "Edit1", QStringLiteral("sun.png"), out + QStringLiteral("/picture-chosen.png")) &&
             saveFilled(picture, "Edit1", outside, out + QStringLiteral("/picture-outside.png")) &&
             savePictureChooser(sun, out + QStringLiteral("/picture-chooser.png")) &&
             saveFilled(colour, "Edit1", QStringLiteral("#87CEEB"), out + QStringLiteral("/colour-chosen.png")) &&
             saveFilled(colour, "Edit1", QStringLiteral("голубой"), out + QStringLiteral("/colour-unknown.png")) &&
             table &&
             saveFilled(table, "Edit2", QStringLiteral("sun.png"), out + QStringLiteral("/table-picture.png")) && ok;
        if (auto* radio = table ? table->findChild<QAbstractButton*>(QStringLiteral("RadioButton4")) : nullptr)
            radio->setChecked(true);
        QDir(QStringLiteral("/var/tmp/zentiro-shots")).removeRecursively();
        editor->findChild<QAction*>(QStringLiteral("N35"))->trigger();
        settle(3000);
        ok = save(editor, out + QStringLiteral("/preview.png")) && ok;

        // The window beside the editor, the editor at the screen's left edge to leave it room.
        auto* notebook = editor->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"));
        notebook->setCurrentIndex(0);
        editor->move(0, 0);
        editor->findChild<QAction*>(QStringLiteral("PreviewBeside"))->trigger();
        zentiro::LivePreview* live = editor->livePreview();
        if (!live || !live->browser())
            return 1;
        live->resize(560, editor->height());
        settle(3000);
        // A click on the picture: the code view selects its tag.
        const QVariantList middle = evaluate(live->browser(),
                                             QStringLiteral("(() => { const r = document.images[0].getBoundingClientRect();"
                                                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
                                        .toList();
        QWidget* view = live->browser()->widget();
        if (middle.size() == 2)
            click(view->focusProxy() ? view->focusProxy() : view,
                  QPoint(int(middle[0].toDouble()), int(middle[1].toDouble())));
        settle(1000);
        const QRect both = editor->frameGeometry().united(live->frameGeometry());
        ok = editor->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                 .save(out + QStringLiteral("/preview-beside.png")) &&
             ok;
    }
    return ok ? 0 : 1;
}

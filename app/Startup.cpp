// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "app/Translations.h"
#include "core/memory/PageThreads.h"
#include "widgets/Look.h"
#include "widgets/PathField.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "dialogs/TextLineDialog.h"
#include "dialogs/BackgroundColourDialog.h"
#include "dialogs/BackgroundPictureDialog.h"
#include "dialogs/RunningLineDialog.h"
#include "dialogs/LineRemovalDialog.h"
#include "dialogs/RunningPictureDialog.h"
#include "dialogs/HypertextDialog.h"
#include "dialogs/HyperPictureDialog.h"
#include "dialogs/PictureDialog.h"
#include "dialogs/TableDialog.h"
#include "dialogs/HorizontalLineDialog.h"

namespace zentiro {

namespace {

template <class Dialog>
QDialog* makeDialog(PageLines& page, EditorWindow* editor)
{
    return new Dialog(page, editor);
}

QDialog* makeLineRemoval(PageLines& page, EditorWindow* editor)
{
    return new LineRemovalDialog(
        page, [editor] { return editor->cursorPiece(); }, editor);
}

// Every dialog of the menus, by the object name of the entry that shows it, in the order they are
// made ("Form2" to "Form12"). A new dialog is a row here and its entry in the editor window's menu.
struct DialogRow {
    const char* entryName;
    QDialog* (*make)(PageLines& page, EditorWindow* editor);
};
constexpr DialogRow kDialogs[] = {
    {"N7", makeDialog<TextLineDialog>},
    {"N10", makeDialog<BackgroundColourDialog>},
    {"N11", makeDialog<BackgroundPictureDialog>},
    {"N13", makeDialog<RunningLineDialog>},
    {"N17", makeLineRemoval},
    {"N14", makeDialog<RunningPictureDialog>},
    {"N23", makeDialog<HypertextDialog>},
    {"N24", makeDialog<HyperPictureDialog>},
    {"N26", makeDialog<PictureDialog>},
    {"N28", makeDialog<TableDialog>},
    {"N31", makeDialog<HorizontalLineDialog>},
};

}  // namespace

QIcon builtInIcon()
{
    return QIcon(QStringLiteral(":/zentiro/zentiro.svg"));
}

QIcon programIcon()
{
    return QIcon::fromTheme(QStringLiteral("zentiro"), builtInIcon());
}

Program::Program()
{
    applyLook();
    limitPaintThreads();
    loadTranslations();
    editor_ = std::make_unique<EditorWindow>(page_);
}

Program::~Program() = default;

void Program::createDialogs()
{
    // Every window, the dialogs included, shows it in its caption and task-bar button. It is
    // set once the window is up: its plug-in is loaded and its picture drawn at every size the
    // desktop may show, some milliseconds that the window's first frame does not wait for.
    QApplication::setWindowIcon(programIcon());
    EditorWindow* editor = editor_.get();
    // The dialogs' choosers write paths relative to the folder of the file the preview shows.
    setPageFileSource([editor] { return editor->previewFile(); });
    for (const DialogRow& row : kDialogs)
        editor->setDialog(QString::fromLatin1(row.entryName), row.make(page_, editor));
    editor->loadFontsAfterFirstFrame();
    editor->nameForScreenReaders();
    startPageThreads();
}

std::unique_ptr<Program> createWindows()
{
    auto program = std::make_unique<Program>();
    program->createDialogs();
    return program;
}

namespace {

// Waits for the first paint of the editor window, then lets the loop finish it before the
// dialogs are made.
class AfterFirstFrame final : public QObject {
public:
    explicit AfterFirstFrame(Program& program) : QObject(&program.editor()), program_(program)
    {
        program.editor().installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &program_.editor() && event->type() == QEvent::Paint && !scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, &program_.editor(), [this] {
                program_.editor().removeEventFilter(this);
                program_.createDialogs();
                deleteLater();
            });
        }
        return false;
    }

private:
    Program& program_;
    bool scheduled_ = false;
};

}  // namespace

void Program::createDialogsAfterFirstFrame()
{
    new AfterFirstFrame(*this);
}

}  // namespace zentiro

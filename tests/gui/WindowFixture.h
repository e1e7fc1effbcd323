// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window the window tests drive: a new program in a temporary folder of its own (the
// current directory while the test runs) with the file dialogs and the message boxes replaced, and
// the helpers that work its menu, open and save through it and read its page.

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "app/Startup.h"
#include "core/files/PageFileWriting.h"
#include "core/page/PageLines.h"
#include "editor/EditorWindow.h"

namespace gui {

enum class Shown { No, Exposed, Active };

// What start() makes: the editor window alone (as the program has it before its dialogs) or with
// every dialog, and whether the window is shown, waited for until exposed or until active.
struct Start {
    bool dialogs = false;
    Shown shown = Shown::No;
};

// A test class's window: start() from its init slot, finish() from its cleanup slot.
class WindowFixture {
protected:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FakeSeams> seams_;
    std::unique_ptr<zentiro::Program> program_;
    zentiro::EditorWindow* form_ = nullptr;

    void start(Start how = {})
    {
        how_ = how;
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir::setCurrent(dir_->path()));
        seams_ = std::make_unique<FakeSeams>();
        restart();
    }
    // The run started again with every window new, made and shown as start() made them.
    void restart()
    {
        program_.reset();
        program_ = how_.dialogs ? zentiro::createWindows() : std::make_unique<zentiro::Program>();
        form_ = &program_->editor();
        if (how_.shown == Shown::No)
            return;
        form_->show();
        if (how_.shown == Shown::Exposed) {
            QVERIFY(QTest::qWaitForWindowExposed(form_));
            return;
        }
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }
    void finish()
    {
        zentiro::setWriteFailureAfterForTesting(std::nullopt);
        program_.reset();
        form_ = nullptr;
        seams_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    QString path(const QString& name) const { return dir_->filePath(name); }
    QAction* action(const char* name) const { return form_->findChild<QAction*>(QString::fromLatin1(name)); }
    void trigger(const char* name) { action(name)->trigger(); }
    bool enabled(const char* name) const { return action(name)->isEnabled(); }
    bool menuEnabled(const char* name) const
    {
        return form_->findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isEnabled();
    }
    QWidget* widget(const char* name) const { return form_->findChild<QWidget*>(QString::fromLatin1(name)); }
    QByteArray pageText() const { return bytesOf(form_->pageLines().text()); }
    QList<RecordedBox>& boxes() { return seams_->boxes.boxes; }

    // Shows the dialog "Form<number>" and waits until it is exposed; nullptr when it does not show.
    QDialog* showDialog(int number)
    {
        QDialog* d = dialogNumbered(form_, number);
        d->show();
        return QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }

    // The text-line dialog's OK with the text typed in: the lines it appends.
    void addTextLine(const QString& text)
    {
        gui::whenModal([text](QDialog* d) {
            auto* edit = gui::child<QLineEdit>(d, "Edit1");
            edit->setFocus();
            gui::type(edit, text);
            QTest::mouseClick(gui::child<QWidget>(d, "SpeedButton1"), Qt::LeftButton);
        });
        trigger("N7");
    }
    // The line-removal dialog's OK with the number typed in.
    void removeLine(const QString& number)
    {
        gui::whenModal([number](QDialog* d) {
            auto* spin = gui::child<QLineEdit>(d, "SpinEdit1");
            spin->setFocus();
            gui::retype(spin, number);
            QTest::mouseClick(gui::child<QWidget>(d, "Button1"), Qt::LeftButton);
        });
        trigger("N17");
    }
    // The open and the save command, the file chosen in their dialog.
    void openFile(const QString& file)
    {
        seams_->dialogs.choose(file);
        trigger("N4");
    }
    void saveAs(const QString& file)
    {
        seams_->dialogs.choose(file);
        trigger("N2");
    }
    // Writes the file with these bytes and opens it as the user does; false where it cannot be written.
    bool openFileHolding(const QString& file, const QByteArray& content)
    {
        if (!writeFile(file, content))
            return false;
        openFile(file);
        return true;
    }

    // Exactly one error box with the application's title and this text.
    bool oneBox(const QString& text)
    {
        if (boxes().size() != 1) {
            qWarning("%d error boxes", int(boxes().size()));
            return false;
        }
        if (boxes()[0].title != zentiro::EditorWindow::applicationTitle() || boxes()[0].text != text) {
            qWarning("box \"%s\": \"%s\"", qPrintable(boxes()[0].title), qPrintable(boxes()[0].text));
            return false;
        }
        return true;
    }

    // Exactly one error box with the application's title for a failed read or write: its first
    // line exactly `firstLine`, as it has always been, and below it two lines in Russian, the
    // cause (which holds `cause`) and what to do.
    bool oneFileBox(const QString& firstLine, const QString& cause)
    {
        if (boxes().size() != 1) {
            qWarning("%d error boxes", int(boxes().size()));
            return false;
        }
        const QStringList lines = boxes()[0].text.split(QLatin1Char('\n'));
        const auto russian = [](const QString& line) {
            return std::any_of(line.begin(), line.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        };
        if (boxes()[0].title != zentiro::EditorWindow::applicationTitle() || lines.size() != 3 ||
            lines[0] != firstLine || !lines[1].contains(cause) || !russian(lines[1]) || !russian(lines[2])) {
            qWarning("box \"%s\": \"%s\"", qPrintable(boxes()[0].title), qPrintable(boxes()[0].text));
            return false;
        }
        return true;
    }

private:
    Start how_;
};

}  // namespace gui

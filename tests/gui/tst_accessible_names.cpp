// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for every control of the editor window and of every dialog: each has
// a name, in a person's words (never an object name such as "Edit1"), and a text field is named
// by what it asks for.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"

class TestAccessibleNames : public QObject, private gui::WindowFixture {
    Q_OBJECT

    static QString spoken(QWidget* w, QAccessible::Text what = QAccessible::Name)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(what) : QString();
    }
    // The controls a person reaches or reads in a window.
    static QList<QWidget*> controls(QWidget* window)
    {
        QList<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window))
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w) ||
                qobject_cast<QTabBar*>(w) || qobject_cast<zentiro::CodeView*>(w))
                out << w;
        }
        return out;
    }
    // What a screen reader says a control is: its name, or for a combo box (whose name is its
    // text on this desktop) the name of what labels it.
    static QString said(QWidget* w)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            return {};
        if (qobject_cast<QComboBox*>(w)) {
            const auto labels = a->relations(QAccessible::Label);
            return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
        }
        return a->text(QAccessible::Name);
    }
    // Every control of the window named, none by a designer's name, none by a caption's colon.
    static void expectNamed(QWidget* window)
    {
        static const QRegularExpression designerName(QStringLiteral("^[A-Za-z_]+[0-9]+$"));
        for (QWidget* w : controls(window)) {
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty())
                continue;  // shows nothing, and says nothing
            const QString name = said(w);
            const QString where = window->objectName() + QLatin1Char('/') + w->objectName() + QStringLiteral(" (") +
                                  QString::fromLatin1(w->metaObject()->className()) + QStringLiteral("): «") + name +
                                  QStringLiteral("»");
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(where));
            QVERIFY2(name != w->objectName(), qPrintable(where));
            QVERIFY2(!designerName.match(name).hasMatch(), qPrintable(where));
            QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(where));
            if (!qobject_cast<QLabel*>(w))
                QVERIFY2(!name.endsWith(QLatin1Char(':')), qPrintable(where));
        }
    }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    void everyControlOfTheEditorWindowHasAName()
    {
        trigger("N5");
        trigger("FindEntry");
        expectNamed(form_);
        QCOMPARE(spoken(form_->codeView()), QStringLiteral("Код странички"));
    }

    void everyControlOfEveryDialogHasAName_data()
    {
        QTest::addColumn<int>("number");
        for (int n = 2; n <= 12; ++n)
            QTest::newRow(qPrintable(QStringLiteral("Form%1").arg(n))) << n;
    }
    void everyControlOfEveryDialogHasAName()
    {
        QFETCH(int, number);
        QDialog* dialog = gui::dialogNumbered(form_, number);
        if (!dialog)
            QSKIP("no such dialog");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        expectNamed(dialog);
        dialog->hide();
    }

    // The fields say what they ask for: the caption beside them, or their group's.
    void aFieldIsNamedByItsCaption_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("text line: the text") << 2 << "Edit1"
                                             << "Создать строку";
        QTest::newRow("text line: the font size") << 2 << "SpinEdit1"
                                                  << "Размер шрифта";
        QTest::newRow("text line: blank lines") << 2 << "SpinEdit2"
                                                << "Кол-во \"пустых\" строк";
        QTest::newRow("text line: the colour") << 2 << "ComboBox1"
                                               << "Цвет строки";
        QTest::newRow("text line: OK") << 2 << "SpeedButton1"
                                       << "Готово";
        QTest::newRow("text line: Cancel") << 2 << "SpeedButton2"
                                           << "Отмена";
    }
    void aFieldIsNamedByItsCaption()
    {
        QFETCH(int, number);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QDialog* dialog = gui::dialogNumbered(form_, number);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(said(gui::child<QWidget>(dialog, qPrintable(field))), name);
        dialog->hide();
    }

    // The line-removal dialog says which numbers it takes, and follows the page.
    void theLineRemovalDialogSaysItsRange()
    {
        trigger("N5");
        QDialog* dialog = gui::dialogNumbered(form_, 6);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWidget* number = gui::child<QWidget>(dialog, "SpinEdit1");
        QCOMPARE(spoken(number), QStringLiteral("Номер строки"));
        QCOMPARE(spoken(number, QAccessible::Description), QStringLiteral("От 0 до 1; 0 — строка, где стоит курсор"));
        form_->pageLines().appendLine("<B>");
        form_->pageLines().appendLine("<I>");
        QCOMPARE(spoken(number, QAccessible::Description), QStringLiteral("От 0 до 3; 0 — строка, где стоит курсор"));
        dialog->hide();
    }

    // The status panels are read with what they show, and say what they are.
    void theStatusPanelsAreRead()
    {
        trigger("N5");
        for (int i = 0; i < 4; ++i) {
            auto* panel = form_->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
            QVERIFY(panel);
            QCOMPARE(spoken(panel), panel->text());
            QVERIFY(!spoken(panel, QAccessible::Description).isEmpty());
        }
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"

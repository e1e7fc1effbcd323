// SPDX-License-Identifier: GPL-3.0-or-later
// What the user types or pastes is what the page reads back: a zero character, a lone CR, a lone
// LF and CR LF entered in the code view or in any dialog's text field give page lines that are
// the same after a save and an open. A zero character never becomes the zero byte that ends the
// page text at the next open; a break never hides inside one line to become one later.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"

using gui::lineEditOf;
using gui::Lines;
using gui::setField;

namespace {

struct Field {
    int form;
    const char* name;
    std::function<void(QDialog*)> prepare;  // what the dialog needs besides the field to take OK
    std::function<void(QDialog*)> after;    // what brings the field's text into the page
};

// Every text field of every dialog.
const std::vector<Field>& fields()
{
    static const auto text = [](QDialog* d) { setField(d, "Edit1", QStringLiteral("x")); };
    static const auto both = [](QDialog* d) {
        setField(d, "Edit1", QStringLiteral("x"));
        setField(d, "Edit2", QStringLiteral("x"));
    };
    static const auto addCell = [](QDialog* d) {
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    };
    static const std::vector<Field> all = {
        {2, "Edit1", {}, {}},
        {2, "ComboBox1", text, {}},
        {3, "Edit1", {}, {}},
        {4, "Edit1", {}, {}},
        {5, "Edit1", {}, {}},
        {5, "ComboBox1", text, {}},
        {7, "Edit1", {}, {}},
        {8, "Edit1", both, {}},
        {8, "Edit2", both, {}},
        {8, "ComboBox1", both, {}},
        {9, "Edit1", {}, {}},
        {9, "Edit2", {}, {}},
        {10, "Edit1", {}, {}},
        {11, "Edit1", {}, {}},
        {11,
         "Edit2",
         [](QDialog* d) { d->findChild<QRadioButton*>(QStringLiteral("RadioButton5"))->setChecked(true); },
         {}},
        {11, "ComboBox1", text, {}},
        {11, "Edit3", {}, addCell},
        {11, "Edit4", {}, addCell},
        {12, "ComboBox1", {}, {}},
    };
    return all;
}

struct Text {
    const char* name;
    QString text;
    const char* inPage;  // what must stand in the page for it (nullptr: nothing to look for)
};

const std::vector<Text>& texts()
{
    static const std::vector<Text> all = {
        {"zero character", QString::fromUtf16(u"a\0b", 3), "a&#0;b"},
        {"lone CR", QStringLiteral("before\rafter"), nullptr},
        {"lone LF", QStringLiteral("before\nafter"), nullptr},
        {"CR LF", QStringLiteral("before\r\nafter"), nullptr},
        {"LF CR and a zero", QString::fromUtf16(u"x\n\ry\0", 5), "y&#0;"},
    };
    return all;
}

}  // namespace

class TestTypedText : public QObject, private gui::WindowFixture {
    Q_OBJECT

    // No page line holds a zero byte or a break; a save (which drops the empty lines) and an open
    // give the same lines back.
    void checkSavedAndOpenedAlike()
    {
        for (const std::string& line : gui::pageLines(form_->pageLines()))
            QVERIFY2(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos, line.c_str());
        const QString file = path(QStringLiteral("page.htm"));
        saveAs(file);
        const Lines before = gui::pageLines(form_->pageLines());
        openFile(file);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(gui::pageLines(form_->pageLines()), before);
        QCOMPARE(form_->previewFile(), file);  // it loaded whole
    }

private Q_SLOTS:
    void init()
    {
        start({.dialogs = true});
        trigger("N5");
    }
    void cleanup() { finish(); }

    void dialogField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("text");
        for (std::size_t f = 0; f < fields().size(); ++f)
            for (std::size_t t = 0; t < texts().size(); ++t)
                QTest::addRow("Form%d %s, %s", fields()[f].form, fields()[f].name, texts()[t].name) << int(f) << int(t);
    }
    void dialogField()
    {
        QFETCH(int, field);
        QFETCH(int, text);
        const Field& f = fields()[std::size_t(field)];
        const Text& t = texts()[std::size_t(text)];
        QDialog* d = showDialog(f.form);
        QVERIFY(d);
        if (f.prepare)
            f.prepare(d);
        QLineEdit* edit = lineEditOf(d->findChild<QWidget*>(QString::fromLatin1(f.name)));
        QVERIFY(edit);
        // Pasted, as a user brings such characters in.
        QGuiApplication::clipboard()->setText(t.text);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        if (edit->text() != t.text)
            edit->setText(t.text);  // a field that drops them when pasted still takes them this way
        QCOMPARE(edit->text(), t.text);
        if (f.after)
            f.after(d);
        QWidget* ok = gui::okOf(d);
        QVERIFY(ok && ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(d->isHidden());

        if (t.inPage)
            QVERIFY(form_->pageLines().text().find(t.inPage) != std::string::npos);
        checkSavedAndOpenedAlike();
    }

    void codeView_data()
    {
        QTest::addColumn<int>("text");
        for (std::size_t t = 0; t < texts().size(); ++t)
            QTest::addRow("%s", texts()[t].name) << int(t);
    }
    void codeView()
    {
        QFETCH(int, text);
        const Text& t = texts()[std::size_t(text)];
        form_->pageLines().appendLine("<P>text</P>");
        trigger("N18");  // manual mode: the code view takes typing
        zentiro::CodeView* view = form_->codeView();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        view->setFocus();
        view->setPosition(1, 3);

        // Pasted, and committed by an input method.
        QGuiApplication::clipboard()->setText(t.text);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(t.text);
        QApplication::sendEvent(view, &commit);

        if (t.inPage)
            QVERIFY(form_->pageLines().text().find(t.inPage) != std::string::npos);
        else
            QVERIFY(form_->pageLines().count() > 2);  // the breaks made lines
        checkSavedAndOpenedAlike();
    }
};

QTEST_MAIN(TestTypedText)
#include "tst_typed_text.moc"

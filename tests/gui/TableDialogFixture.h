// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table dialog on page lines of its own with its controls found by object name, and the cell
// and row lines it appends: what the table-dialog tests drive.

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <array>
#include <string>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "widgets/SpinEdit.h"
#include "dialogs/TableDialog.h"
#include "core/elements/Table.h"

namespace table {

using zentiro::SpinEdit;

// An extra cell and an extra row as OK appends them.
inline std::string cell(const char* colour, const char* size, const char* text)
{
    return std::string("<Td> <Font Color=\"") + colour + "\"> <Size=\"" + size + "\"> " + text + " </Font> </Td>";
}

inline std::string row(const char* colour, const char* size, const char* text)
{
    return std::string("<Tr><Td> <Font Color=\"") + colour + "\"> <Size=\"" + size + "\"> " + text +
           " </Font> </Td></Tr>";
}

// The picture path the dialog starts with.
const char16_t* const kDefaultPath = u"...\\Странички\\Picture\\Мини фото 1.Jpg";

// The dialog and its controls.
struct Window : gui::DialogFixture<zentiro::TableDialog> {
    std::array<QRadioButton*, 3> position = radios<3>();
    SpinEdit* width = get<SpinEdit>("SpinEdit1");
    QRadioButton* textPage = get<QRadioButton>("RadioButton4");
    QRadioButton* picturePage = get<QRadioButton>("RadioButton5");
    QStackedWidget* notebook = get<QStackedWidget>("Notebook1");
    QLineEdit* text = get<QLineEdit>("Edit1");
    QLineEdit* picture = get<QLineEdit>("Edit2");
    QComboBox* colour = get<QComboBox>("ComboBox1");
    SpinEdit* size = get<SpinEdit>("SpinEdit3");
    QRadioButton* textFirst = get<QRadioButton>("RadioButton6");
    QRadioButton* pictureFirst = get<QRadioButton>("RadioButton7");
    QLineEdit* extraCell = get<QLineEdit>("Edit3");
    QLineEdit* extraRow = get<QLineEdit>("Edit4");
    QPushButton* addCell = get<QPushButton>("Button1");
    SpinEdit* count = get<SpinEdit>("SpinEdit2");
    QWidget* group(const char* name) { return get(name); }

    // The cell text and the picture path are typed on their own notebook page.
    void enterText(const QString& t)
    {
        click(textPage);
        enter(text, t);
    }
    void enterPicture(const QString& p)
    {
        click(picturePage);
        enter(picture, p);
    }
    void pressAddCell(int times)
    {
        for (int i = 0; i < times; ++i) {
            QVERIFY(addCell->isVisible());
            click(addCell);
        }
    }
    // The pending extra cells and rows.
    zentiro::TableCounters counters() const { return form.counters(); }
    // GroupBox6, GroupBox7, GroupBox9, GroupBox10, Button1, by their own visibility flags.
    QList<bool> shown()
    {
        QList<bool> v;
        for (const char* name : {"GroupBox6", "GroupBox7", "GroupBox9", "GroupBox10", "Button1"})
            v << !group(name)->isHidden();
        return v;
    }
};

}  // namespace table

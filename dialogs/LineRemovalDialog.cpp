// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/LineRemovalDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/SpinEdit.h"

namespace zentiro {

namespace {

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(ElementDialog::dialogFont(8, true));
    // Neither button is a default button: the frame decides what Enter presses (the focused
    // button, else OK), so the look of a default button never appears.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

LineRemovalDialog::LineRemovalDialog(PageLines& page, std::function<std::size_t()> cursorPiece, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form6"), QStringLiteral("Меню удаления строк кода программы:"), FrameKind::Tool,
                     QSize(344, 116), Backdrop::ButtonFace},
                    parent),
      cursorPiece_(std::move(cursorPiece))
{
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);

    QLabel* prompt =
        makeLabel(QStringLiteral("Label1"), QStringLiteral("Введите номер строки, которую хотите удалить:"), bevel, 10);
    prompt->setWordWrap(true);
    lineNumber_ = makeSpin(QStringLiteral("SpinEdit1"), 0, 0, 0, bevel);
    lineNumber_->setAccessibleName(QStringLiteral("Номер строки"));
    QPushButton* ok = makeButton(QStringLiteral("Button1"), QStringLiteral("Хорошо"), bevel);
    QPushButton* cancel = makeButton(QStringLiteral("Button2"), QStringLiteral("Отмена"), bevel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* inside = new QVBoxLayout(bevel);
    inside->setContentsMargins(8, 4, 8, 6);
    inside->setSpacing(4);
    inside->addWidget(prompt);
    inside->addWidget(lineNumber_);
    inside->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(bevel);

    useOkCancel(ok, cancel);
    setOkStep([this] {
        emptyChosenLine();
        return true;
    });
    page.addListener(this);
    // OK is enabled while there is a line to empty.
    enableOkWhile({}, [this] { return this->page().count() > 0; });
    describeRange();
}

void LineRemovalDialog::describeRange()
{
    // A screen reader says which numbers the field takes, as the gutter numbers the lines.
    lineNumber_->setAccessibleDescription(
        QStringLiteral("От 0 до %1; 0 — строка, где стоит курсор").arg(page().count()));
}

LineRemovalDialog::~LineRemovalDialog()
{
    page().removeListener(this);
}

void LineRemovalDialog::piecesReplaced(std::size_t, std::size_t, std::size_t)
{
    updateOkEnabled();
    describeRange();
}

void LineRemovalDialog::emptyChosenLine()
{
    // Line n is index n - 1; the number 0 asks for the cursor's line (index -1), and a number
    // below 0 names no line at all, which the page lines leave alone.
    const long long index = static_cast<long long>(lineNumber_->value()) - 1;
    page().emptyLine(index, index == -1 && cursorPiece_ ? cursorPiece_() : 0);
}

void LineRemovalDialog::resetAfterOk()
{
    lineNumber_->setValue(0);
}

}  // namespace zentiro

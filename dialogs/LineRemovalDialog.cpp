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
    // Neither button is the window's default: Enter typed elsewhere presses neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

LineRemovalDialog::LineRemovalDialog(PageLines& page, std::function<std::size_t()> cursorPiece, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form6"), QStringLiteral("Меню удаления строк кода программы:"),
                     FrameKind::Tool, QSize(344, 116), Backdrop::ButtonFace},
                    parent),
      cursorPiece_(std::move(cursorPiece))
{
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Введите номер строки, которую хотите удалить:"),
                       Bevel1, 10);
    Label1->setWordWrap(true);
    SpinEdit1 = makeSpin(QStringLiteral("SpinEdit1"), 0, 0, 0, Bevel1);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Хорошо"), Bevel1);
    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Отмена"), Bevel1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* inside = new QVBoxLayout(Bevel1);
    inside->setContentsMargins(8, 4, 8, 6);
    inside->setSpacing(4);
    inside->addWidget(Label1);
    inside->addWidget(SpinEdit1);
    inside->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(Bevel1);

    connect(Button1, &QPushButton::clicked, this, &LineRemovalDialog::confirm);
    connect(Button2, &QPushButton::clicked, this, &LineRemovalDialog::cancel);
    page.addListener(this);
    updateOkEnabled();
}

LineRemovalDialog::~LineRemovalDialog()
{
    page().removeListener(this);
}

void LineRemovalDialog::piecesReplaced(std::size_t, std::size_t, std::size_t)
{
    updateOkEnabled();
}

void LineRemovalDialog::updateOkEnabled()
{
    Button1->setEnabled(page().count() > 0);
}

void LineRemovalDialog::confirm()
{
    // Line n is index n - 1; the number 0 asks for the cursor's line (index -1), and a number
    // below 0 names no line at all, which the page lines leave alone.
    const long long index = static_cast<long long>(SpinEdit1->value()) - 1;
    page().emptyLine(index, index == -1 && cursorPiece_ ? cursorPiece_() : 0);
    SpinEdit1->setValue(0);
    closeDialog();
}

void LineRemovalDialog::cancel()
{
    SpinEdit1->setValue(0);
    closeDialog();
}

}  // namespace zentiro

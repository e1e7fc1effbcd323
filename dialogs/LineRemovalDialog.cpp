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
    bevel_ = new QFrame(this);
    bevel_->setObjectName(QStringLiteral("Bevel1"));
    bevel_->setFrameShape(QFrame::Box);
    bevel_->setFrameShadow(QFrame::Sunken);

    prompt_ = makeLabel(QStringLiteral("Label1"), QStringLiteral("Введите номер строки, которую хотите удалить:"),
                       bevel_, 10);
    prompt_->setWordWrap(true);
    lineNumber_ = makeSpin(QStringLiteral("SpinEdit1"), 0, 0, 0, bevel_);
    ok_ = makeButton(QStringLiteral("Button1"), QStringLiteral("Хорошо"), bevel_);
    cancel_ = makeButton(QStringLiteral("Button2"), QStringLiteral("Отмена"), bevel_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* inside = new QVBoxLayout(bevel_);
    inside->setContentsMargins(8, 4, 8, 6);
    inside->setSpacing(4);
    inside->addWidget(prompt_);
    inside->addWidget(lineNumber_);
    inside->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(bevel_);

    connect(ok_, &QPushButton::clicked, this, &LineRemovalDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &LineRemovalDialog::cancel);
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
    ok_->setEnabled(page().count() > 0);
}

void LineRemovalDialog::confirm()
{
    // Line n is index n - 1; the number 0 asks for the cursor's line (index -1), and a number
    // below 0 names no line at all, which the page lines leave alone.
    const long long index = static_cast<long long>(lineNumber_->value()) - 1;
    page().emptyLine(index, index == -1 && cursorPiece_ ? cursorPiece_() : 0);
    lineNumber_->setValue(0);
    closeDialog();
}

void LineRemovalDialog::cancel()
{
    lineNumber_->setValue(0);
    closeDialog();
}

}  // namespace zentiro

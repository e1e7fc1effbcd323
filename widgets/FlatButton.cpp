// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FlatButton.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace zentiro {

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FlatButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!hasFocus())
        return;
    // A flat button draws no focus frame of its own; one who moves by the keyboard has to see
    // where the focus is. Without the focus the button looks as it always has.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

}  // namespace zentiro

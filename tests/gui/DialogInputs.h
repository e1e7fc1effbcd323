// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The element dialogs' inputs as test data: usable in a column of rows, and shown field by field
// when a QCOMPARE of them fails.

#include <QMetaType>

#include "GuiTestUtil.h"
#include "core/elements/HorizontalLine.h"
#include "core/elements/HyperPicture.h"
#include "core/elements/Hypertext.h"
#include "core/elements/Picture.h"
#include "core/elements/RunningLine.h"
#include "core/elements/RunningPicture.h"
#include "core/elements/Table.h"
#include "core/elements/TextLine.h"

// Registers the dialogs' input structs with Qt's meta-type system and gives each a text form for
// QTest. The registrations let a QVariant carry a struct from a test's data rows to its body; they
// stand at global scope with qualified names, as the macro requires. Each toString() hands its
// struct to gui::describe() as alternating labels and values and returns the resulting text
// unchanged.
Q_DECLARE_METATYPE(zentiro::HorizontalLineInputs)
Q_DECLARE_METATYPE(zentiro::HyperPictureInputs)
Q_DECLARE_METATYPE(zentiro::HypertextInputs)
Q_DECLARE_METATYPE(zentiro::PictureInputs)
Q_DECLARE_METATYPE(zentiro::RunningLineInputs)
Q_DECLARE_METATYPE(zentiro::RunningPictureInputs)
Q_DECLARE_METATYPE(zentiro::TableCounters)
Q_DECLARE_METATYPE(zentiro::TableInputs)
Q_DECLARE_METATYPE(zentiro::TextLineInputs)

// Found by QTest beside each type.
namespace zentiro {

// Overload resolution picks this by argument type, through the struct's own namespace; moved out
// of zentiro, it would no longer be found that way. QTest frees the returned text with delete[],
// so it must be a new[] allocation.
inline char* toString(const HorizontalLineInputs& in)
{
    return gui::describe("colour", in.colour, "size", in.size, "length", in.length, "blankLines", in.blankLines);
}

inline char* toString(const HyperPictureInputs& in)
{
    // Each label must stay directly before its value, even where a pair is split across two lines.
    return gui::describe("picturePath", in.picturePath, "address", in.address, "alignment", in.alignment, "movement",
                         in.movement);
}

inline char* toString(const HypertextInputs& in)
{
    return gui::describe("linkText", in.linkText, "address", in.address, "colour", in.colour, "alignment", in.alignment,
                         "movement", in.movement, "bold", in.bold, "italic", in.italic, "fontSize", in.fontSize,
                         "blankLines", in.blankLines);
}

inline char* toString(const PictureInputs& in)
{
    return gui::describe("path", in.path, "alignment", in.alignment);
}

inline char* toString(const RunningLineInputs& in)
{
    // The label follows the member's spelling, fontSizeText, where the hypertext and text line
    // structs have fontSize.
    return gui::describe("text", in.text, "colour", in.colour, "fontSizeText", in.fontSizeText, "bold", in.bold,
                         "italic", in.italic, "direction", in.direction);
}

inline char* toString(const RunningPictureInputs& in)
{
    return gui::describe("path", in.path, "direction", in.direction);
}

inline char* toString(const TableCounters& c)
{
    // With 2 pending cells and 1 pending row, the arguments are "pendingCells", 2, "pendingRows",
    // 1.
    return gui::describe("pendingCells", c.pendingCells, "pendingRows", c.pendingRows);
}

inline char* toString(const TableInputs& in)
{
    // The list is kept by hand: a member left out here would not appear in the failure text, even
    // if it were the one that differed.
    return gui::describe("alignment", in.alignment, "width", in.width, "cellText", in.cellText, "picturePath",
                         in.picturePath, "colour", in.colour, "textSize", in.textSize, "order", in.order,
                         "extraCellText", in.extraCellText, "extraRowText", in.extraRowText, "blankLines",
                         in.blankLines);
}

inline char* toString(const TextLineInputs& in)
{
    return gui::describe("text", in.text, "colour", in.colour, "alignment", in.alignment, "bold", in.bold, "italic",
                         in.italic, "fontSize", in.fontSize, "blankLines", in.blankLines);
}

}  // namespace zentiro

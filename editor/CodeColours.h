// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the code view: HTML tokens, bytes the charset does not read, the gutter and the
// marked current line, for a light and for a dark background. Each token colour reads at least
// 4.5 : 1 against its background.

#include <QColor>

#include "core/view/HtmlTokens.h"

namespace zentiro {

inline QColor tokenColour(HtmlToken kind, bool darkBackground)
{
    switch (kind) {
    case HtmlToken::Tag:
        return darkBackground ? QColor(0x8c, 0xb4, 0xff) : QColor(0x1a, 0x3d, 0x9c);
    case HtmlToken::AttributeName:
        return darkBackground ? QColor(0xf0, 0xb0, 0x60) : QColor(0x8a, 0x45, 0x00);
    case HtmlToken::AttributeValue:
        return darkBackground ? QColor(0x8f, 0xd4, 0x8f) : QColor(0x0a, 0x6e, 0x28);
    case HtmlToken::Comment:
        return darkBackground ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x66, 0x66, 0x66);
    case HtmlToken::CharacterReference:
        return darkBackground ? QColor(0xff, 0x8f, 0xd0) : QColor(0xa3, 0x12, 0x7a);
    }
    return {};
}

// Bytes that are no character of the page's charset: the replacement character in red on a
// tinted cell, so that they stand out from any text.
inline QColor invalidBytesColour(bool darkBackground)
{
    return darkBackground ? QColor(0xff, 0x8a, 0x8a) : QColor(0xb0, 0x00, 0x20);
}

inline QColor invalidBytesBackground(bool darkBackground)
{
    return darkBackground ? QColor(0x4a, 0x22, 0x26) : QColor(0xfd, 0xe4, 0xe6);
}

// The matches of the find bar's search on screen, behind their characters (the current one is
// the selection).
inline QColor matchBackground(bool darkBackground)
{
    return darkBackground ? QColor(0x6a, 0x55, 0x10) : QColor(0xff, 0xe8, 0x80);
}

inline QColor currentLineColour(bool darkBackground)
{
    return darkBackground ? QColor(0x33, 0x38, 0x48) : QColor(0xee, 0xf3, 0xfb);
}

inline QColor gutterColour(bool darkBackground)
{
    return darkBackground ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xf0, 0xf0, 0xf0);
}

inline QColor lineNumberColour(bool darkBackground)
{
    return darkBackground ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x6b, 0x6b, 0x6b);
}

}  // namespace zentiro

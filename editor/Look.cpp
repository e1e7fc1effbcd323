/*
 * Builds the windows' fonts from one family, picked at the first call and then kept: Liberation
 * Sans if it is installed, otherwise the family of the system's general font.
 */
#include "editor/Look.h"

#include <QFontDatabase>
#include <QStringList>

namespace zentiro {

QFont uiFont(int pointSize, bool bold)
{
    static const QString family = [] {
        const QString narrow = QStringLiteral("Liberation Sans");
        if (QFontDatabase::families().contains(narrow))
            return narrow;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(false);
    return f;
}

}  // namespace zentiro

#include "widgets/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>

namespace zentiro {

QFont uiFont(int pointSize, bool bold)
{
    // A family list rather than a look-up in the font database, which would read every family
    // installed before the first window shows.
    static const QStringList families = {QStringLiteral("Liberation Sans"),
                                         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(false);
    return f;
}

void applyLook()
{
    QApplication::setFont(uiFont());
    QPalette p = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x5A, 0x5A, 0x5A));
    QApplication::setPalette(p);
}

}  // namespace zentiro

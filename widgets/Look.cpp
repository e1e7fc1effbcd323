// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QToolTip>
#include <memory>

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
    // Every colour pinned, whatever the desktop's theme: the light colours of Qt's own Fusion
    // style (what the windows were laid out with), then black texts on white fields. The windows
    // set only some colours of their own (silver backdrops, blue inputs, navy buttons), so a
    // dark desktop must not show through the others (black captions on dark grey tabs and
    // dialogs).
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = fusion ? fusion->standardPalette() : QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x5A, 0x5A, 0x5A));
    // Every colour counts as set, so none is taken from a palette the desktop gives a kind of
    // widget.
    p.setResolveMask(~QPalette::ResolveMask(0));
    QApplication::setPalette(p);
    // The desktop's theme may colour single kinds of widgets (menus, tabs, fields ...) apart
    // from the rest; those go the same way.
    for (const char* kind :
         {"QAbstractButton", "QAbstractItemView", "QAbstractSpinBox", "QCheckBox", "QComboBox", "QGroupBox",
          "QHeaderView", "QLabel", "QLineEdit", "QMenu", "QMenuBar", "QMessageBoxLabel", "QPlainTextEdit",
          "QPushButton", "QRadioButton", "QStatusBar", "QTabBar", "QTextEdit", "QToolButton"})
        QApplication::setPalette(p, kind);
    QToolTip::setPalette(p);
}

void limitPaintThreads()
{
    // The toolkit cuts every fill taller than about a hundred lines of pixels (a scroll bar, the
    // line numbers, a frame's side) into parts for its global thread pool, and waits until all
    // are done. The pool has a thread for each core, and a part is microseconds of work: such a
    // fill costs the waking of threads, each on a core that has gone to sleep, which on a virtual
    // machine takes longer than the part. With two threads the first paint of an opened page
    // takes 2.5-2.7 ms instead of 3.0-3.1 (medians of 30 opens each), the same pixels. Nothing
    // else of the program uses that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
}

}  // namespace zentiro

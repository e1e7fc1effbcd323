// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zentiro {

// Finds the guide from the running program's folder, so a program in /opt/z/bin gives
// /opt/z/share/zentiro/guide/index.html.
QString userGuidePlace()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zentiro/guide/index.html"));
}

QString userGuideFile()
{
    const QString place = userGuidePlace();
    // A folder of that name counts as absent, and the disk is asked again at each call.
    return QFileInfo(place).isFile() ? place : QString();
}

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user guide: a web page with its pictures, installed with the program in
// <prefix>/share/zentiro/guide/ beside the <prefix>/bin the program is in. The build tree has the
// same layout (its programs and tests one folder below the top), so that the program finds its
// guide there as it does once installed.

#include <QString>

namespace zentiro {

// Where the guide's page is looked for, whether it is there or not.
QString userGuidePlace();

// The guide's page; empty where it is not there.
QString userGuideFile();

}  // namespace zentiro

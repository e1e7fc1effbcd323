// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface is Russian, so the parts of it that Qt draws itself (the file dialogs, the
// message boxes' buttons, the text fields' context menus, the command-line help) speak Russian too.

namespace zentiro {

// Installs Qt's own Russian translations into the running application, once; false when they are
// not installed on this system (the standard dialogs then stay in English).
bool loadTranslations();

}  // namespace zentiro

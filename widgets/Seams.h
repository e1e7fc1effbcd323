// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The places where the editor waits for the user outside its own windows: message boxes, file
// dialogs, the colour dialog and the desktop's browser. The program uses the real ones; tests
// install recorders that answer at once.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QUrl;
class QWidget;

namespace zentiro {

struct MessageBoxes {
    virtual ~MessageBoxes() = default;
    // An error box: the error icon, one OK button, the given title and text; returns when closed.
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
};

// What one file dialog remembers between showings: the name last chosen with OK and the filter
// last chosen with OK (the first filter at start).
struct FileDialogState {
    QString fileName;
    int filterIndex = 0;
    QString folder;  // shown while no name is remembered; empty: the current directory
};

// Picture: an open dialog for an existing file, with a thumbnail of the file under the cursor.
enum class FileDialogKind { Open, Save, Picture };

struct FileDialogs {
    virtual ~FileDialogs() = default;
    // Shows the dialog with the state's name and filter; on OK returns the chosen path (kept as
    // FileNames.h has it, the bytes of the file's own name) and updates the state, on cancel
    // returns nothing and leaves the state alone.
    // Each filter is (shown text, patterns such as "*.htm *.html").
    virtual std::optional<QString> choose(QWidget* parent, FileDialogKind kind, const QString& objectName,
                                          const QList<QPair<QString, QString>>& filters, FileDialogState& state) = 0;
};

// The desktop's own program for an address: a file: address of a web page opens in the desktop's
// browser, outside the editor and its preview.
struct DesktopBrowser {
    virtual ~DesktopBrowser() = default;
    // Hands the address over and returns at once; false where the desktop has nothing to take it.
    virtual bool open(const QUrl& url) = 0;
};

// How the real file dialogs are set up: filters, the name and filter remembered, no extension
// added, no question before replacing a file, a missing file's name taken.
void configureFileDialog(QFileDialog& dialog, FileDialogKind kind, const QString& objectName,
                         const QList<QPair<QString, QString>>& filters, const FileDialogState& state);

struct ColourDialogs {
    virtual ~ColourDialogs() = default;
    // Shows the colour dialog starting at `initial`; the colour chosen with OK, nothing on cancel.
    virtual std::optional<QColor> choose(QWidget* parent, const QColor& initial) = 0;
};

MessageBoxes& messageBoxes();
FileDialogs& fileDialogs();
ColourDialogs& colourDialogs();
DesktopBrowser& desktopBrowser();
// Replace the real ones (nullptr puts them back). Tests only.
void setMessageBoxes(MessageBoxes* boxes);
void setFileDialogs(FileDialogs* dialogs);
void setColourDialogs(ColourDialogs* dialogs);
void setDesktopBrowser(DesktopBrowser* browser);

// The title of the system's own error boxes.
inline const char16_t* const kSystemErrorTitle = u"Ошибка! {Код 01}";

}  // namespace zentiro

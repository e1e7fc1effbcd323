// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Seams.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "widgets/FileNames.h"
#include "widgets/PicturePreview.h"

namespace zentiro {

namespace {

struct RealMessageBoxes final : MessageBoxes {
    void error(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.exec();
    }
};

}  // namespace

void configureFileDialog(QFileDialog& dialog, FileDialogKind kind, const QString& objectName,
                         const QList<QPair<QString, QString>>& filters, const FileDialogState& state)
{
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The filters show their own texts; the patterns behind them match either letter case.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No extension is added, and the open dialog also takes the name of a file that does not exist.
    dialog.setDefaultSuffix(QString());
    dialog.setFileMode(kind == FileDialogKind::Picture ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDirectory(state.folder.isEmpty() ? QDir::currentPath() : shownFileName(state.folder));
    QStringList names;
    for (const auto& [shown, patterns] : filters)
        names << shown + QStringLiteral(" (") + patterns + QLatin1Char(')');
    dialog.setNameFilters(names);
    if (state.filterIndex >= 0 && state.filterIndex < names.size())
        dialog.selectNameFilter(names.at(state.filterIndex));
    // The dialog lists and takes names as Qt decodes them; fileChosen finds the file again.
    if (!state.fileName.isEmpty())
        dialog.selectFile(shownFileName(state.fileName));
}

namespace {

// Which of the filters the dialog shows as chosen. With the filter details hidden the dialog
// reports the filter as it shows it, the text without its patterns; the index is what stays.
int chosenFilterIndex(const QFileDialog& dialog, const QList<QPair<QString, QString>>& filters, int previous)
{
    const QString chosen = dialog.selectedNameFilter();
    const QStringList names = dialog.nameFilters();
    for (int i = 0; i < filters.size(); ++i)
        if (chosen == filters.at(i).first || (i < names.size() && chosen == names.at(i)))
            return i;
    return previous;
}

// The file the dialog's answer stands for. The dialog hands back names as Qt decodes them, U+FFFD
// for each byte that is not UTF-8: the name offered (the one chosen last) comes back so and means
// that file; any other is looked up in its folder.
QString fileChosen(const QString& answer, const FileDialogState& state)
{
    if (!state.fileName.isEmpty() && answer == shownFileName(state.fileName))
        return state.fileName;
    return fileNameOnDisk(answer);
}

struct RealFileDialogs final : FileDialogs {
    std::optional<QString> choose(QWidget* parent, FileDialogKind kind, const QString& objectName,
                                  const QList<QPair<QString, QString>>& filters, FileDialogState& state) override
    {
        QFileDialog dialog(parent);
        configureFileDialog(dialog, kind, objectName, filters, state);
        if (kind == FileDialogKind::Picture)
            addPicturePreview(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = fileChosen(dialog.selectedFiles().constFirst(), state);
        state.fileName = path;
        state.filterIndex = chosenFilterIndex(dialog, filters, state.filterIndex);
        return path;
    }
};

struct RealColourDialogs final : ColourDialogs {
    std::optional<QColor> choose(QWidget* parent, const QColor& initial) override
    {
        QColorDialog dialog(initial, parent);
        dialog.setObjectName(QStringLiteral("ColourDialog"));
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    }
};

struct RealDesktopBrowser final : DesktopBrowser {
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

RealMessageBoxes g_realBoxes;
RealFileDialogs g_realDialogs;
RealColourDialogs g_realColours;
RealDesktopBrowser g_realBrowser;
MessageBoxes* g_boxes = &g_realBoxes;
FileDialogs* g_dialogs = &g_realDialogs;
ColourDialogs* g_colours = &g_realColours;
DesktopBrowser* g_browser = &g_realBrowser;

}  // namespace

MessageBoxes& messageBoxes()
{
    return *g_boxes;
}
FileDialogs& fileDialogs()
{
    return *g_dialogs;
}
void setMessageBoxes(MessageBoxes* boxes)
{
    g_boxes = boxes ? boxes : &g_realBoxes;
}
void setFileDialogs(FileDialogs* dialogs)
{
    g_dialogs = dialogs ? dialogs : &g_realDialogs;
}
ColourDialogs& colourDialogs()
{
    return *g_colours;
}
void setColourDialogs(ColourDialogs* dialogs)
{
    g_colours = dialogs ? dialogs : &g_realColours;
}
DesktopBrowser& desktopBrowser()
{
    return *g_browser;
}
void setDesktopBrowser(DesktopBrowser* browser)
{
    g_browser = browser ? browser : &g_realBrowser;
}

}  // namespace zentiro

#pragma once
// The editor window: the main menu, the editing modes, the status bar with its line
// counter, the page-file commands and the preview.

#include <QKeySequence>
#include <QMainWindow>
#include <array>

#include "widgets/Seams.h"
#include "core/page/Messages.h"
#include "core/page/PageLines.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;

namespace zentiro {

class CodeView;
class Notebook;
class PreviewPane;

class EditorWindow : public QMainWindow, private PageLines::Listener {
    Q_OBJECT
public:
    enum class Mode { Programmatic, Manual, Mixed };

    // The page lines belong to the caller and outlive the window.
    explicit EditorWindow(PageLines& page, QWidget* parent = nullptr);
    ~EditorWindow() override;

    PageLines& pageLines() { return page_; }
    CodeView* codeView() const { return codeView_; }
    std::size_t cursorPiece() const;

    // The dialogs the menu commands show, made after this window (they may be missing before).
    struct Dialogs {
        QDialog* textLine = nullptr;
        QDialog* backgroundColour = nullptr;
        QDialog* backgroundPicture = nullptr;
        QDialog* runningLine = nullptr;
        QDialog* lineRemoval = nullptr;
        QDialog* runningPicture = nullptr;
        QDialog* hypertext = nullptr;
        QDialog* hyperPicture = nullptr;
        QDialog* picture = nullptr;
        QDialog* table = nullptr;
        QDialog* horizontalLine = nullptr;
    };
    void setDialogs(const Dialogs& dialogs) { dialogs_ = dialogs; }
    // Loads the faces that the window's first frame does not show (the page name's, the code
    // view's), so that the first page's first screen does not wait for them either.
    void loadLaterFaces();
    const Dialogs& dialogs() const { return dialogs_; }

    // The four panels of the status bar.
    QString modePanelText() const;
    QString statePanelText() const;
    QString lineCountPanelText() const;
    QString versionPanelText() const;
    Mode mode() const { return mode_; }
    QString previewFile() const { return previewFile_; }
    PreviewPane* browser() const { return preview_; }  // created at the first preview
    const FileDialogState& openDialogState() const { return openDialog_; }
    const FileDialogState& saveDialogState() const { return saveDialog_; }

    // The filters of the open dialog OnDg and the save dialog SvDg: (shown text, patterns).
    static const QList<QPair<QString, QString>>& openFilters();
    static const QList<QPair<QString, QString>>& saveFilters();

    // The application's title, as on the error boxes of failed file operations.
    static QString applicationTitle();

public Q_SLOTS:
    // The file menu.
    void newPage();
    void openPage();
    // The steps of open after its dialog has chosen `path`; also how a file named on the command
    // line is opened.
    void openPath(const QString& path);
    void savePage();
    void finishPage();
    void runPage();
    void exitProgram();
    // The editing modes.
    void setManualMode();
    void setProgrammaticMode();
    void setMixedMode();
    // The element menus and the line removal: each shows its dialog modally.
    void showTextLineDialog();
    void showBackgroundColourDialog();
    void showBackgroundPictureDialog();
    void showRunningLineDialog();
    void showLineRemovalDialog();
    void showRunningPictureDialog();
    void showHypertextDialog();
    void showHyperPictureDialog();
    void showPictureDialog();
    void showTableDialog();
    void showHorizontalLineDialog();
    // The line counter of the status bar, run on every change of the page lines.
    void updateLineCount();
    // Asked before the notebook switches to another tab; clearing allowChange keeps the tab.
    void tabChanging(int newTab, bool& allowChange);

private:
    void buildMenu();
    void buildStatusBar();
    QAction* entry(QMenu* menu, const char* name, const QString& caption, void (EditorWindow::*handler)() = nullptr,
                   const QKeySequence& shortcut = {});
    QMenu* topMenu(const char* name, const QString& caption);
    void setMode(Mode mode);
    void setPageMenusEnabled(bool enabled);
    void setElementMenusEnabled(bool enabled);
    static void showDialog(QDialog* dialog);
    void setNameShown(bool shown);
    void giveNameItsFace();  // bold: set after the first frame or when the name is first shown
    void fileError(const QString& message);
    QString writePage(const QString& path);  // the failed operation's message, or empty
    QString previewInto();                   // the error text, or empty
    QString previewRefusal(PreviewWay way) const;
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;

    PageLines& page_;
    Mode mode_ = Mode::Programmatic;
    FileDialogState openDialog_;  // OnDg
    FileDialogState saveDialog_;  // SvDg
    QString previewFile_;
    bool previewFileCutShort_ = false;  // the last open stopped at a zero byte: no preview file

    QLabel* pageName_ = nullptr;
    Notebook* notebook_ = nullptr;
    CodeView* codeView_ = nullptr;
    QWidget* browserTab_ = nullptr;
    PreviewPane* preview_ = nullptr;
    QLabel* modePanel_ = nullptr;
    QLabel* statePanel_ = nullptr;
    QLabel* lineCountPanel_ = nullptr;
    QLabel* versionPanel_ = nullptr;
    std::array<QMenu*, 7> elementMenus_{};  // text, background, movements, links, picture, table, components
    QMenu* codeLinesMenu_ = nullptr;
    QAction* saveEntry_ = nullptr;
    QAction* manualEntry_ = nullptr;
    QAction* programmaticEntry_ = nullptr;
    QAction* mixedEntry_ = nullptr;
    Dialogs dialogs_;
};

}  // namespace zentiro

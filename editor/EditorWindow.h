// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window: the main menu, the editing modes, the status bar with its line
// counter, the page-file commands and the preview (EditorWindowFiles.cpp), and its part in the
// recovery of unsaved pages (EditorWindowRecovery.cpp).

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "widgets/Seams.h"
#include "core/files/Messages.h"
#include "core/page/PageLines.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QTimer;

namespace zentiro {

class CodeView;
class FindBar;
class GoToLineBar;
class RecoveryJournal;
struct PageFacts;
struct RecoveredPage;
class Notebook;
class LivePreview;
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
    FindBar* findBar() const { return findBar_; }
    GoToLineBar* goToLineBar() const { return goToLine_; }
    std::size_t cursorPiece() const;

    // The dialog a menu entry shows modally, by the entry's object name ("N7" …). The dialogs are
    // made after this window: until its dialog is set, an entry shows nothing.
    void setDialog(const QString& entryName, QDialog* dialog);
    QDialog* dialogOf(const QString& entryName) const;
    // Loads the fonts that the window's first frame does not show (the page name's, the code
    // view's), so that the first page's first screen does not wait for them either.
    void loadFontsAfterFirstFrame();
    // Gives the window's controls the names screen readers say (SpokenNames.h); after the first
    // frame, which does not wait for them.
    void nameForScreenReaders();

    // The four panels of the status bar.
    QString modePanelText() const;
    QString statePanelText() const;
    QString lineCountPanelText() const;
    QString versionPanelText() const;
    Mode mode() const { return mode_; }
    QString previewFile() const { return previewFile_; }
    PreviewPane* browser() const { return preview_; }  // created at the first preview
    // The window beside the editor that shows the page as it is in memory (made when first asked for).
    LivePreview* livePreview() const { return live_.get(); }
    // Where that window takes the page to stand: its file, or where the save dialog would put it.
    QString livePageAddress() const;
    const FileDialogState& openDialogState() const { return openDialog_; }
    const FileDialogState& saveDialogState() const { return saveDialog_; }

    // The filters of the open dialog OnDg and the save dialog SvDg: (shown text, patterns).
    static const QList<QPair<QString, QString>>& openFilters();
    static const QList<QPair<QString, QString>>& saveFilters();

    // The application's title, as on the error boxes of failed file operations.
    static QString applicationTitle();

    // Whether the page differs from what it was last opened as, saved as or started as (the
    // window's title marks it).
    bool hasUnsavedChanges() const;
    // The recovery copy of the page, kept while it has unsaved changes.
    RecoveryJournal& recoveryJournal() { return *journal_; }
    // The folders the copies and the dropped pages are kept in (empty where there are none).
    const std::string& recoveryFolder() const { return recoveryFolder_; }
    const std::string& droppedFolder() const { return droppedFolder_; }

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
    // Opens the window beside the editor, or closes it when it is open.
    void showPreviewBeside();
    void exitProgram();
    // F1: the user guide, in the desktop's browser.
    void showGuide();
    // Brings back the page dropped last (by an exit, a new page or an open, or left by a program
    // that ended without closing it) or the start page a finish replaced; the page being edited,
    // if it has unsaved changes, is kept among the dropped pages in turn.
    void returnDroppedPage();
    // At start: takes the pages that programs which ended without closing left behind; loads the
    // newest of them when `load`, and keeps the rest among the dropped pages.
    void recoverAbandonedPages(bool load);
    // The editing modes.
    void setManualMode();
    void setProgrammaticMode();
    void setMixedMode();
    // Find and replace in the code view's page, and go to a line: the bars under the code view.
    void showFindBar();
    void showReplaceBar();
    void showGoToLineBar();
    // The line counter of the status bar, run on every change of the page lines.
    void updateLineCount();
    // Asked before the notebook switches to another tab; clearing allowChange keeps the tab.
    void tabChanging(int newTab, bool& allowChange);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The page's name above the notebook of the code view, with its bars, and the browser tab.
    void buildPageArea();
    void buildMenu();
    void buildHistoryKeys();
    void runCommand(const std::function<void()>& command);
    void buildStatusBar();
    QAction* entry(QMenu* menu, const char* name, const QString& caption, void (EditorWindow::*handler)() = nullptr,
                   const QKeySequence& shortcut = {});
    // An entry of the element menus or the line removal: it shows the dialog set for its name.
    void dialogEntry(QMenu* menu, const char* name, const QString& caption);
    QMenu* topMenu(const char* name, const QString& caption);
    void setMode(Mode mode);
    void setPageMenusEnabled(bool enabled);
    void setElementMenusEnabled(bool enabled);
    void setNameShown(bool shown);
    static QString pageNameText(const QString& name);  // what the page-name label says
    void setPageNameBold();  // after the first frame or when the name is first shown
    void fileError(const QString& message);
    QString writePage(const QString& path, FileCommand command);  // the error box's text, or empty
    QString previewInto();                   // the error text, or empty
    QString previewRefusal(PreviewWay way) const;
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;
    // After every change: the title's mark and the recovery copy follow the page.
    void pageChanged();
    PageFacts pageFacts() const;
    // The page stands as opened, saved or started: what it has no unsaved changes against.
    void markSaved();
    // The journal's base: the file at `path` as an open read it or a save wrote it.
    void setBaseFile(int base, const QString& path);
    // Keeps the page among the dropped pages when it has unsaved changes.
    void dropPage();
    void keepReplacedStartPage(const QString& path);
    bool loadRecovered(const RecoveredPage& copy, const QString& stateText);
    void updateReturnEntry();
    void noteRecoveryState();
    // The folders of the copies and the dropped pages, the recovery copy, and the looks at the
    // page's changes that keep it.
    void startRecoveryCopy();

    PageLines& page_;
    Mode mode_ = Mode::Programmatic;
    FileDialogState openDialog_;  // OnDg
    FileDialogState saveDialog_;  // SvDg
    QString previewFile_;
    bool previewFileCutShort_ = false;  // the last open stopped at a zero byte: no preview file

    QLabel* pageName_ = nullptr;
    Notebook* notebook_ = nullptr;
    CodeView* codeView_ = nullptr;
    FindBar* findBar_ = nullptr;
    GoToLineBar* goToLine_ = nullptr;
    QWidget* browserTab_ = nullptr;
    PreviewPane* preview_ = nullptr;
    QLabel* modePanel_ = nullptr;
    QLabel* statePanel_ = nullptr;
    QLabel* lineCountPanel_ = nullptr;
    QLabel* versionPanel_ = nullptr;
    std::array<QMenu*, 7> elementMenus_{};  // background, text, picture, movements, links, table, components
    QMenu* codeLinesMenu_ = nullptr;
    QAction* saveEntry_ = nullptr;
    QAction* besideEntry_ = nullptr;
    QAction* returnEntry_ = nullptr;
    QAction* replaceEntry_ = nullptr;
    QAction* manualEntry_ = nullptr;
    QAction* programmaticEntry_ = nullptr;
    QAction* mixedEntry_ = nullptr;
    QHash<QString, QDialog*> dialogs_;  // by the object name of the entry that shows each

    QString pageNameShown_ = QStringLiteral("Begin");  // the name the page-name label shows
    QString pagePath_;                                 // the file the page came from or went to
    std::uint64_t savedState_ = 0;                     // the history's state as last saved
    bool recoveryNoted_ = false;                       // the state panel says the copy is off
    std::string recoveryFolder_;
    std::string droppedFolder_;
    std::unique_ptr<RecoveryJournal> journal_;
    std::unique_ptr<LivePreview> live_;
    QTimer* changeTimer_ = nullptr;  // the page's changes, looked at once the command is done
    QTimer* settleTimer_ = nullptr;  // a second look, a second after the last change
};

}  // namespace zentiro

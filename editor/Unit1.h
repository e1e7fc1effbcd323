#pragma once
// TForm1, the editor window: the main menu, the editing modes, the status bar with its line
// counter, the page-file commands and the preview.

#include <QMainWindow>
#include <array>

#include "editor/Seams.h"
#include "editor/core/Messages.h"
#include "editor/core/PageLines.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;

namespace zentiro {
class CodeView;
class Notebook;
class PreviewPane;
}

class TForm1 : public QMainWindow, private zentiro::PageLines::Listener {
    Q_OBJECT
public:
    enum class Mode { Programmatic, Manual, Mixed };

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    zentiro::PageLines& pageLines() { return page_; }
    zentiro::CodeView* codeView() const { return Memo1; }
    std::size_t cursorPiece() const;

    // The dialogs Form2 … Form12, created after this window and shown by the menu commands.
    void setForm(int number, QDialog* form);
    QDialog* form(int number) const;

    QString panelText(int panel) const;
    Mode mode() const { return mode_; }
    QString previewFile() const { return previewFile_; }
    zentiro::PreviewPane* browser() const { return WebBrowser1; }  // created at the first preview
    const zentiro::FileDialogState& openDialogState() const { return onDg_; }
    const zentiro::FileDialogState& saveDialogState() const { return svDg_; }

    // The filters of the open dialog OnDg and the save dialog SvDg: (shown text, patterns).
    static const QList<QPair<QString, QString>>& openFilters();
    static const QList<QPair<QString, QString>>& saveFilters();

    // The application's title, as on the error boxes of failed file operations.
    static QString applicationTitle();

public Q_SLOTS:
    void N5Click();   // new page
    void N4Click();   // open
    void N2Click();   // save
    void N8Click();   // finish page
    void N35Click();  // run page
    void N3Click();   // exit
    void N18Click();  // manual mode
    void N19Click();  // programmatic mode
    void N21Click();  // mixed mode
    void N7Click();
    void N10Click();
    void N11Click();
    void N13Click();
    void N14Click();
    void N17Click();
    void N23Click();
    void N24Click();
    void N26Click();
    void N28Click();
    void N31Click();
    void Timer1Timer();  // the line counter
    void TabbedNotebook1Change(int newTab, bool& allowChange);

private:
    void buildMenu();
    void buildStatusBar();
    QAction* entry(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)() = nullptr);
    QMenu* topMenu(const char* name, const QString& caption);
    void setMode(Mode mode);
    void setPageMenusEnabled(bool enabled);
    void setElementMenusEnabled(bool enabled);
    void showForm(int number);
    void setPanel(int panel, const QString& text);
    void setNameShown(bool shown);
    void fileError(const QString& message);
    QString writePage(const QString& path);  // the failed operation's message, or empty
    QString previewInto();  // the error text, or empty
    QString previewRefusal(zentiro::PreviewWay way) const;
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override;

    zentiro::PageLines page_;
    Mode mode_ = Mode::Programmatic;
    zentiro::FileDialogState onDg_;  // OnDg
    zentiro::FileDialogState svDg_;  // SvDg
    QString previewFile_;
    bool previewFileCutShort_ = false;  // the last open stopped at a zero byte: no preview file

    QLabel* NameHTML = nullptr;
    zentiro::Notebook* TabbedNotebook1 = nullptr;
    zentiro::CodeView* Memo1 = nullptr;
    QWidget* browserTab_ = nullptr;
    zentiro::PreviewPane* WebBrowser1 = nullptr;
    std::array<QLabel*, 4> panels_{};
    std::array<QMenu*, 8> elementAndPageMenus_{};  // N6 N9 N12 N22 N25 N27 N29, then N16
    QAction* N2 = nullptr;
    QAction* N18 = nullptr;
    QAction* N19 = nullptr;
    QAction* N21 = nullptr;
    std::array<QDialog*, 13> forms_{};
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindow.h"

#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <new>
#include <vector>

#include "editor/CodeView.h"
#include "editor/FindBar.h"
#include "editor/GoToLineBar.h"
#include "editor/LivePreview.h"
#include "editor/MenuKeys.h"
#include "widgets/FileNames.h"
#include "widgets/Look.h"
#include "widgets/Notebook.h"
#include "editor/PreviewPane.h"
#include "editor/UserGuide.h"
#include "widgets/SpokenNames.h"
#include "core/recovery/DroppedPages.h"
#include "core/files/Messages.h"
#include "core/recovery/RecoveryJournal.h"
#include "core/files/StateFolder.h"

namespace zentiro {

QString EditorWindow::pageNameText(const QString& name)
{
    return QStringLiteral("Имя странички: \"") + name + QLatin1Char('"');
}

namespace {

// Holds back the menu bar's own handling of its menus' changes while several of them change at
// once, and hands it one change at the end. The bar measures every item's text again for each
// change of one, so that enabling the element menus together (on every new page, open and change
// of mode) would cost more than the rest of the window's work for an open. A native menu bar (a
// desktop's global menu) is told of each change: it updates the one menu that changed.
class MenuBarChanges final : public QObject {
public:
    explicit MenuBarChanges(QMenuBar* bar) : bar_(bar->isNativeMenuBar() ? nullptr : bar)
    {
        if (bar_)
            bar_->installEventFilter(this);
    }
    ~MenuBarChanges() override
    {
        if (!bar_)
            return;
        bar_->removeEventFilter(this);
        if (changed_) {
            QActionEvent change(QEvent::ActionChanged, changed_);
            QCoreApplication::sendEvent(bar_, &change);
        }
    }
    MenuBarChanges(const MenuBarChanges&) = delete;
    MenuBarChanges& operator=(const MenuBarChanges&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != bar_ || event->type() != QEvent::ActionChanged)
            return false;
        changed_ = static_cast<QActionEvent*>(event)->action();
        return true;
    }

private:
    QMenuBar* bar_;
    QPointer<QAction> changed_;
};

// An entry of the element menus: it shows the dialog set for its name (EditorWindow::setDialog),
// or nothing, for the elements the editor does not build.
struct ElementEntry {
    const char* name;
    const char16_t* caption;
    bool showsDialog;
};

struct ElementMenu {
    const char* name;
    const char16_t* caption;
    std::vector<ElementEntry> entries;
};

// The element menus, in the menu bar's order.
const std::vector<ElementMenu>& elementMenuList()
{
    static const std::vector<ElementMenu> menus = {
        {"N9", u"Фо&н", {{"N10", u"&Цвет фона", true}, {"N11", u"&Рисунок фона", true}}},
        {"N6", u"&Текст", {{"N7", u"&Создать строку", true}}},
        {"N25", u"&Картинка", {{"N26", u"&Создать картинку", true}}},
        {"N12",
         u"&Движения",
         {{"N13", u"Бегающая &строка", true},
          {"N14", u"Бегающая &картинка", true},
          {"N33", u"Бегающая &таблица", false}}},
        {"N22",
         u"Ссы&лки",
         {{"N23", u"Создать гипер &текст", true},
          {"N24", u"Создать гипер &картинку", true},
          {"N32", u"Создать гипер текст в та&блице", false},
          {"N34", u"Создать гипер картинку в табл&ице", false}}},
        {"N27", u"Та&блица", {{"N28", u"Создать &таблицу", true}, {"N31", u"Создать &горизонтальную линию", true}}},
        {"N29",
         u"К&омпоненты",
         {{"Edits1", u"&Edits", false}, {"Buttons1", u"&Buttons", false}, {"N30", u"&RadioButtons", false}}},
    };
    return menus;
}

}  // namespace

EditorWindow::EditorWindow(PageLines& page, QWidget* parent) : QMainWindow(parent), page_(page)
{
    setObjectName(QStringLiteral("Form1"));
    // The mark of unsaved changes stands where "[*]" does; the title reads as ever without it.
    setWindowTitle(QStringLiteral("(Зентиро) Редактор сайтов[*]"));
    // An ordinary window, with its task-bar button, that may be resized and maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(uiFont());
    menuBar()->setFont(uiFont());

    buildPageArea();
    buildMenu();
    buildHistoryKeys();
    new MenuKeys(this);
    buildStatusBar();
    findBar_->addKeysTo(this);
    page_.addListener(this);

    startRecoveryCopy();

    // The client area is 537 × 406 below the menu bar at start, and never smaller; the notebook
    // takes what the window grows by.
    const QSize startSize(537, 406 + menuBar()->sizeHint().height());
    setMinimumSize(startSize);
    resize(startSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The counter's first tick comes once the window runs.
    QTimer::singleShot(0, this, &EditorWindow::updateLineCount);
}

void EditorWindow::buildPageArea()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    pageName_ = new QLabel(pageNameText(QStringLiteral("Begin")), central);
    pageName_->setObjectName(QStringLiteral("NameHTML"));
    pageName_->setVisible(false);
    pageName_->setContentsMargins(4, 0, 0, 0);
    // Hidden, the label keeps its place: the notebook below it stays where it is when a page is
    // started or opened, and the window is not laid out and painted anew for it. Its bold face
    // comes after the window's first frame (loadFontsAfterFirstFrame), which does not wait for
    // that face to load; the window's font is as tall in its plain face (were the bold face
    // taller, the window would be laid out again then, once).
    QSizePolicy namePolicy = pageName_->sizePolicy();
    namePolicy.setRetainSizeWhenHidden(true);
    pageName_->setSizePolicy(namePolicy);
    layout->addWidget(pageName_);

    notebook_ = new Notebook(central);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    auto* codeTab = new QWidget;
    codeTab->setObjectName(QStringLiteral("TabSheet1"));
    auto* codeLayout = new QVBoxLayout(codeTab);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeView_ = new CodeView(page_, codeTab);
    // Until the first page is started, opened or brought back, the empty view says where to start.
    codeView_->setHint(QString::fromStdU16String(startHintText()));
    codeLayout->addWidget(codeView_);
    findBar_ = new FindBar(page_, *codeView_, codeTab);
    codeLayout->addWidget(findBar_);
    goToLine_ = new GoToLineBar(page_, *codeView_, codeTab);
    codeLayout->addWidget(goToLine_);
    browserTab_ = new QWidget;
    browserTab_->setObjectName(QStringLiteral("TabSheet2"));
    auto* browserLayout = new QVBoxLayout(browserTab_);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    notebook_->addTab(codeTab, QStringLiteral("Код загруженной страницы"));
    notebook_->addTab(browserTab_, QStringLiteral("Броузер"));
    notebook_->onChange = [this](int tab, bool& allow) { tabChanging(tab, allow); };
    layout->addWidget(notebook_, 1);
    setCentralWidget(central);
}

void EditorWindow::startRecoveryCopy()
{
    // The benchmarks compare typing with the recovery copy and without it.
    if (!qEnvironmentVariableIsSet("ZENTIRO_RECOVERY_OFF")) {
        recoveryFolder_ = stateFolder("recovery");
        droppedFolder_ = stateFolder("dropped");
    }
    journal_ = std::make_unique<RecoveryJournal>(page_, recoveryFolder_);
    savedState_ = page_.history().state();
    // A command's changes are looked at once it is done (a dialog's OK is one look, however many
    // lines it appends), and once more a second later, when the copy may want a snapshot.
    changeTimer_ = new QTimer(this);
    changeTimer_->setSingleShot(true);
    changeTimer_->setInterval(0);
    connect(changeTimer_, &QTimer::timeout, this, &EditorWindow::pageChanged);
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(1000);
    connect(settleTimer_, &QTimer::timeout, this, &EditorWindow::pageChanged);
    updateReturnEntry();
}

EditorWindow::~EditorWindow()
{
    page_.removeListener(this);
}

std::size_t EditorWindow::cursorPiece() const
{
    return codeView_->cursorPiece();
}

QString EditorWindow::applicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString::fromStdString(zentiro::applicationTitle(file.toStdString()));
}

QMenu* EditorWindow::topMenu(const char* name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* EditorWindow::entry(QMenu* menu, const char* name, const QString& caption, void (EditorWindow::*handler)(),
                             const QKeySequence& shortcut)
{
    QAction* action = nullptr;
    if (caption == QLatin1String("-")) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(caption);
        if (handler)
            connect(action, &QAction::triggered, this,
                    [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
        // Shown beside the caption; a disabled entry ignores it.
        action->setShortcut(shortcut);
    }
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void EditorWindow::dialogEntry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = entry(menu, name, caption);
    const QString entryName = QString::fromLatin1(name);
    connect(action, &QAction::triggered, this, [this, entryName] {
        runCommand([this, entryName] {
            if (QDialog* dialog = dialogOf(entryName))
                dialog->exec();
        });
    });
}

void EditorWindow::setDialog(const QString& entryName, QDialog* dialog)
{
    dialogs_.insert(entryName, dialog);
}

QDialog* EditorWindow::dialogOf(const QString& entryName) const
{
    return dialogs_.value(entryName);
}

void EditorWindow::runCommand(const std::function<void()>& command)
{
    // A command that finds no memory ends, with a message; the page lines stay whole whatever
    // change failed, so the page can still be saved.
    try {
        command();
    } catch (const std::bad_alloc&) {
        try {
            messageBoxes().error(
                this, applicationTitle(),
                QStringLiteral("Не хватает памяти, чтобы выполнить команду. Страничку можно сохранить."));
        } catch (const std::bad_alloc&) {}
    }
}

void EditorWindow::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* fileMenu = topMenu("N1", QStringLiteral("&Файл"));
    entry(fileMenu, "N5", QStringLiteral("Создать &новую страничку"), &EditorWindow::newPage,
          QKeySequence(Qt::CTRL | Qt::Key_N));
    entry(fileMenu, "N4", QStringLiteral("&Открыть"), &EditorWindow::openPage, QKeySequence(Qt::CTRL | Qt::Key_O));
    saveEntry_ = entry(fileMenu, "N2", QStringLiteral("&Сохранить"), &EditorWindow::savePage,
                       QKeySequence(Qt::CTRL | Qt::Key_S));
    entry(fileMenu, "N8", QStringLiteral("&Закончить страничку"), &EditorWindow::finishPage);
    entry(fileMenu, "N35", QStringLiteral("&Прогнать страничку"), &EditorWindow::runPage, QKeySequence(Qt::Key_F5));
    besideEntry_ = entry(fileMenu, "PreviewBeside", QStringLiteral("Просмотр &рядом"), &EditorWindow::showPreviewBeside,
                         QKeySequence(Qt::SHIFT | Qt::Key_F5));
    besideEntry_->setCheckable(true);
    returnEntry_ = entry(fileMenu, "ReturnPage", QStringLiteral("&Вернуть прежнюю страничку"),
                         &EditorWindow::returnDroppedPage, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    entry(fileMenu, "N15", QStringLiteral("-"));
    entry(fileMenu, "N3", QStringLiteral("Вы&ход"), &EditorWindow::exitProgram, QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* codeLinesMenu = topMenu("N16", QStringLiteral("&Строки Кода"));
    dialogEntry(codeLinesMenu, "N17", QStringLiteral("&Удалить не нужную строку"));
    entry(codeLinesMenu, "FindEntry", QStringLiteral("&Найти"), &EditorWindow::showFindBar,
          QKeySequence(Qt::CTRL | Qt::Key_F));
    replaceEntry_ = entry(codeLinesMenu, "ReplaceEntry", QStringLiteral("&Заменить"), &EditorWindow::showReplaceBar,
                          QKeySequence(Qt::CTRL | Qt::Key_H));
    entry(codeLinesMenu, "GoToLineEntry", QStringLiteral("Перейти к с&троке"), &EditorWindow::showGoToLineBar,
          QKeySequence(Qt::CTRL | Qt::Key_G));
    entry(codeLinesMenu, "N20", QStringLiteral("-"));
    manualEntry_ = entry(codeLinesMenu, "N18", QStringLiteral("&Ручной режим"), &EditorWindow::setManualMode);
    programmaticEntry_ =
        entry(codeLinesMenu, "N19", QStringLiteral("&Програмный режим"), &EditorWindow::setProgrammaticMode);
    mixedEntry_ = entry(codeLinesMenu, "N21", QStringLiteral("&Смешаный режим"), &EditorWindow::setMixedMode);
    for (QAction* a : {manualEntry_, programmaticEntry_, mixedEntry_})
        a->setCheckable(true);
    programmaticEntry_->setChecked(true);

    for (std::size_t m = 0; m < elementMenuList().size(); ++m) {
        const ElementMenu& list = elementMenuList()[m];
        QMenu* menu = topMenu(list.name, QString::fromUtf16(list.caption));
        for (const ElementEntry& e : list.entries) {
            if (e.showsDialog)
                dialogEntry(menu, e.name, QString::fromUtf16(e.caption));
            else
                entry(menu, e.name, QString::fromUtf16(e.caption));
        }
        elementMenus_.at(m) = menu;
    }

    QMenu* help = topMenu("HelpMenu", QStringLiteral("&?"));
    entry(help, "GuideEntry", QStringLiteral("&Руководство"), &EditorWindow::showGuide, QKeySequence(Qt::Key_F1));

    codeLinesMenu_ = codeLinesMenu;
    setPageMenusEnabled(false);
}

void EditorWindow::buildHistoryKeys()
{
    // Undo and redo act wherever the focus is in the window (after a dialog's OK it may be on no
    // control at all); while the code view has the focus it takes the keys itself, and a text
    // field of the find bar keeps them for its own text.
    const auto key = [this](const char* name, QList<QKeySequence> keys, void (CodeView::*step)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, codeView_, step);
        addAction(action);
    };
    key("UndoKey", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &CodeView::undo);
    key("RedoKey", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        &CodeView::redo);
}

void EditorWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
    auto panel = [bar](int index, int width, const QString& text) {
        auto* label = new QLabel(text, bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(index));
        // The widths are those of the original layout; a face a little wider than the one it was
        // made for must not cut the version number.
        label->setFixedWidth(std::max(width, label->fontMetrics().horizontalAdvance(text) + 8));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setLineWidth(1);
        label->setMargin(0);
        label->setIndent(2);
        bar->addWidget(label);
        return label;
    };
    modePanel_ = panel(0, 120, QStringLiteral("Код странички..."));
    statePanel_ = panel(1, 185, QStringLiteral("Страничка не загружена."));
    lineCountPanel_ = panel(2, 135, QStringLiteral("Количество строк ="));
    versionPanel_ = panel(3, 50, QStringLiteral("Версия 1.00"));
    // A screen reader reads each panel's text as its name, and says what the panel is.
    modePanel_->setAccessibleDescription(QStringLiteral("Режим правки"));
    statePanel_->setAccessibleDescription(QStringLiteral("Состояние странички"));
    lineCountPanel_->setAccessibleDescription(QStringLiteral("Количество строк"));
    versionPanel_->setAccessibleDescription(QStringLiteral("Версия программы"));
}

QString EditorWindow::modePanelText() const
{
    return modePanel_->text();
}
QString EditorWindow::statePanelText() const
{
    return statePanel_->text();
}
QString EditorWindow::lineCountPanelText() const
{
    return lineCountPanel_->text();
}
QString EditorWindow::versionPanelText() const
{
    return versionPanel_->text();
}

void EditorWindow::setPageNameBold()
{
    if (!pageName_->font().bold())
        pageName_->setFont(uiFont(8, true));
}

void EditorWindow::nameForScreenReaders()
{
    codeView_->setAccessibleName(QStringLiteral("Код странички"));
    codeView_->lineNumbers()->setAccessibleName(QStringLiteral("Номера строк"));
    notebook_->tabBar()->setAccessibleName(QStringLiteral("Вкладки"));
    nameControls(this);
}

void EditorWindow::loadFontsAfterFirstFrame()
{
    setPageNameBold();
    pageName_->sizeHint();  // the face is loaded when the label is first measured in it
    codeView_->loadFaces();
}

void EditorWindow::setNameShown(bool shown)
{
    if (shown)
        setPageNameBold();
    pageName_->setVisible(shown);
    updateLineCount();
}

void EditorWindow::piecesReplaced(std::size_t, std::size_t, std::size_t)
{
    updateLineCount();
    if (!changeTimer_->isActive())
        changeTimer_->start();
    settleTimer_->start();
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // The page goes with the window: with unsaved changes, it is kept to be brought back.
    changeTimer_->stop();
    settleTimer_->stop();
    if (live_)
        live_->close();
    dropPage();
    savedState_ = page_.history().state();
    journal_->update(false, pageFacts());
    journal_->waitWritten();
    QMainWindow::closeEvent(event);
}

void EditorWindow::updateLineCount()
{
    const std::size_t count = pageName_->isHidden() ? 0 : page_.count();
    lineCountPanel_->setText(QStringLiteral("Количество строк = ") + QString::number(count));
}

void EditorWindow::setElementMenusEnabled(bool enabled)
{
    const MenuBarChanges together(menuBar());
    for (QMenu* m : elementMenus_)
        m->menuAction()->setEnabled(enabled);
}

void EditorWindow::setPageMenusEnabled(bool enabled)
{
    const MenuBarChanges together(menuBar());
    saveEntry_->setEnabled(enabled);
    setElementMenusEnabled(enabled);
    codeLinesMenu_->menuAction()->setEnabled(enabled);
}

void EditorWindow::setMode(Mode mode)
{
    mode_ = mode;
    switch (mode) {
    case Mode::Programmatic:
        modePanel_->setText(QStringLiteral("Програмный режим."));
        break;
    case Mode::Manual:
        modePanel_->setText(QStringLiteral("Ручной режим."));
        break;
    case Mode::Mixed:
        modePanel_->setText(QStringLiteral("Смешаный режим."));
        break;
    }
    codeView_->setReadOnly(mode == Mode::Programmatic);
    // Finding is reading, in every mode; replacing changes the page.
    findBar_->setReplaceAllowed(mode != Mode::Programmatic);
    replaceEntry_->setEnabled(mode != Mode::Programmatic);
    manualEntry_->setChecked(mode == Mode::Manual);
    programmaticEntry_->setChecked(mode == Mode::Programmatic);
    mixedEntry_->setChecked(mode == Mode::Mixed);
}

void EditorWindow::setProgrammaticMode()
{
    setMode(Mode::Programmatic);
    setElementMenusEnabled(true);
}

void EditorWindow::setManualMode()
{
    setMode(Mode::Manual);
    setElementMenusEnabled(false);
}

void EditorWindow::setMixedMode()
{
    setMode(Mode::Mixed);
    setElementMenusEnabled(true);
}

void EditorWindow::exitProgram()
{
    close();
}

void EditorWindow::showGuide()
{
    // In the desktop's browser: the guide is a page of the program's own, and no page of the
    // user's, which the preview is for.
    const QString guide = userGuideFile();
    if (guide.isEmpty()) {
        messageBoxes().error(this, applicationTitle(),
                             QString::fromStdU16String(guideMissingText(userGuidePlace().toStdU16String())));
        return;
    }
    if (!desktopBrowser().open(QUrl::fromLocalFile(guide)))
        messageBoxes().error(this, applicationTitle(), QString::fromStdU16String(guideNotOpenedText(guide.toStdU16String())));
}

void EditorWindow::showFindBar()
{
    goToLine_->hide();
    findBar_->openFind();
}
void EditorWindow::showReplaceBar()
{
    goToLine_->hide();
    findBar_->openReplace();
}
void EditorWindow::showGoToLineBar()
{
    findBar_->closeBar();
    goToLine_->open();
}

}  // namespace zentiro

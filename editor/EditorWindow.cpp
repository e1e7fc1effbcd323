// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindow.h"

#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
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
#include <cstdio>
#include <new>

#include "editor/BusyWork.h"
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
#include "widgets/CharsetCodecs.h"
#include "widgets/SpokenNames.h"
#include "core/page/Charset.h"
#include "core/page/Cp1251.h"
#include "core/page/DroppedPages.h"
#include "core/page/Messages.h"
#include "core/page/PageFileReading.h"
#include "core/page/PageFileWriting.h"
#include "core/page/RecoveryJournal.h"
#include "core/page/StateFolder.h"

namespace zentiro {

namespace {

// The folder a file is in, as an absolute name.
QString folderOf(const QString& path)
{
    const QString file = absoluteFileName(path);
    return file.left(std::max<qsizetype>(1, file.lastIndexOf(QLatin1Char('/'))));
}

// The error box of a failed read or write of `path` by `command`: the operation's usual line,
// then why and what to do; empty where nothing failed.
QString failureText(FileError error, const FileProblem& problem, FileCommand command, const QString& path)
{
    if (error == FileError::None)
        return {};
    const QString message = QString::fromStdString(fileErrorMessage(error, shownFileName(path).toStdString()));
    // The start page's folder «Странички» is looked for in the current folder.
    const QString folder = shownFileName(command == FileCommand::FinishPage ? currentFolder() : folderOf(path));
    return QString::fromStdU16String(
        fileErrorText(message.toStdU16String(), problem, command, folder.toStdU16String()));
}

QString pageNameText(const QString& name)
{
    return QStringLiteral("Имя странички: \"") + name + QLatin1Char('"');
}

}  // namespace

const QList<QPair<QString, QString>>& EditorWindow::openFilters()
{
    static const QList<QPair<QString, QString>> filters = {
        {QStringLiteral("HTML files (*.htm)"), QStringLiteral("*.htm")},
        {QStringLiteral("HTML files 2 (*.html)"), QStringLiteral("*.html")},
        {QStringLiteral("HTML files 1,2 (*.htm;*.html)"), QStringLiteral("*.htm *.html")},
        {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
    };
    return filters;
}

const QList<QPair<QString, QString>>& EditorWindow::saveFilters()
{
    static const QList<QPair<QString, QString>> filters = {
        {QStringLiteral("HTML files (*.htm)"), QStringLiteral("*.htm")},
        {QStringLiteral("HTML files 2 (*.html)"), QStringLiteral("*.html")},
        {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
    };
    return filters;
}

namespace {

// The current directory follows the folder in which a file was chosen (by its bytes, which Qt's
// own change of directory would not keep where they are not UTF-8).
void followChosenFolder(const QString& path)
{
    setCurrentFolder(folderOf(path));
}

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
    // comes after the window's first frame (loadFontsAfterFirstFrame), which does not wait for that face
    // to load; the window's font is as tall in its plain face (were the bold face taller, the
    // window would be laid out again then, once).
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

    buildMenu();
    buildHistoryKeys();
    new MenuKeys(this);
    buildStatusBar();
    findBar_->addKeysTo(this);
    page_.addListener(this);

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

    QMenu* backgroundMenu = topMenu("N9", QStringLiteral("Фо&н"));
    dialogEntry(backgroundMenu, "N10", QStringLiteral("&Цвет фона"));
    dialogEntry(backgroundMenu, "N11", QStringLiteral("&Рисунок фона"));

    QMenu* textMenu = topMenu("N6", QStringLiteral("&Текст"));
    dialogEntry(textMenu, "N7", QStringLiteral("&Создать строку"));

    QMenu* pictureMenu = topMenu("N25", QStringLiteral("&Картинка"));
    dialogEntry(pictureMenu, "N26", QStringLiteral("&Создать картинку"));

    QMenu* motionMenu = topMenu("N12", QStringLiteral("&Движения"));
    dialogEntry(motionMenu, "N13", QStringLiteral("Бегающая &строка"));
    dialogEntry(motionMenu, "N14", QStringLiteral("Бегающая &картинка"));
    entry(motionMenu, "N33", QStringLiteral("Бегающая &таблица"));

    QMenu* linksMenu = topMenu("N22", QStringLiteral("Ссы&лки"));
    dialogEntry(linksMenu, "N23", QStringLiteral("Создать гипер &текст"));
    dialogEntry(linksMenu, "N24", QStringLiteral("Создать гипер &картинку"));
    entry(linksMenu, "N32", QStringLiteral("Создать гипер текст в та&блице"));
    entry(linksMenu, "N34", QStringLiteral("Создать гипер картинку в табл&ице"));

    QMenu* tableMenu = topMenu("N27", QStringLiteral("Та&блица"));
    dialogEntry(tableMenu, "N28", QStringLiteral("Создать &таблицу"));
    dialogEntry(tableMenu, "N31", QStringLiteral("Создать &горизонтальную линию"));

    QMenu* componentsMenu = topMenu("N29", QStringLiteral("К&омпоненты"));
    entry(componentsMenu, "Edits1", QStringLiteral("&Edits"));
    entry(componentsMenu, "Buttons1", QStringLiteral("&Buttons"));
    entry(componentsMenu, "N30", QStringLiteral("&RadioButtons"));

    QMenu* help = topMenu("HelpMenu", QStringLiteral("&?"));
    entry(help, "GuideEntry", QStringLiteral("&Руководство"), &EditorWindow::showGuide, QKeySequence(Qt::Key_F1));

    elementMenus_ = {textMenu, backgroundMenu, motionMenu, linksMenu, pictureMenu, tableMenu, componentsMenu};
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

bool EditorWindow::hasUnsavedChanges() const
{
    return page_.history().state() != savedState_;
}

PageFacts EditorWindow::pageFacts() const
{
    PageFacts facts;
    facts.path = pagePath_.isEmpty() ? std::string() : fileNameString(pagePath_);
    facts.name = pageNameShown_.toStdString();
    facts.codec = page_.codec().name();
    facts.mode = static_cast<std::uint32_t>(mode_);
    return facts;
}

void EditorWindow::pageChanged()
{
    if (live_)
        live_->setPage(livePageAddress(), pageNameShown_);
    const bool unsaved = hasUnsavedChanges();
    setWindowModified(unsaved);
    try {
        journal_->update(unsaved, pageFacts());
    } catch (const std::bad_alloc&) {
        // The copy's records found no memory: it says it is failing, and the state panel says so.
    }
    noteRecoveryState();
}

void EditorWindow::noteRecoveryState()
{
    const bool off = !journal_->enabled() || journal_->failing();
    if (!off || !hasUnsavedChanges()) {
        recoveryNoted_ = false;
        return;
    }
    if (recoveryNoted_)
        return;
    recoveryNoted_ = true;
    statePanel_->setText(QStringLiteral("Нет копии для восстановления."));
    statePanel_->setToolTip(
        QStringLiteral("Папка состояния недоступна или диск полон: копия несохранённой "
                       "странички не записывается. Сохраните страничку."));
}

void EditorWindow::markSaved()
{
    savedState_ = page_.history().state();
    pageChanged();
}

void EditorWindow::updateReturnEntry()
{
    returnEntry_->setEnabled(!droppedPages(droppedFolder_).empty());
}

void EditorWindow::dropPage()
{
    if (!hasUnsavedChanges() || droppedFolder_.empty())
        return;
    const PageFacts facts = pageFacts();
    page_.closeGap();
    if (!journal_->moveTo(newDroppedPath(droppedFolder_), true, facts))
        keepDroppedPage(droppedFolder_, page_, facts);
    pruneDroppedPages(droppedFolder_);
    updateReturnEntry();
}

void EditorWindow::keepReplacedStartPage(const QString& path)
{
    if (droppedFolder_.empty())
        return;
    const ReadResult old = readPageFile(fileNameString(path));
    if (old.error != FileError::None || old.bytes.empty())
        return;
    PageFacts facts;
    facts.path = fileNameString(absoluteFileName(path));
    facts.name = shownFileName(QFileInfo(path).fileName()).toStdString();
    facts.codec = codecForPage(std::string_view(old.bytes).substr(0, kCharsetPrescanBytes)).name();
    keepDroppedText(droppedFolder_, old.bytes, facts);
    updateReturnEntry();
}

bool EditorWindow::loadRecovered(const RecoveredPage& copy, const QString& stateText)
{
    const PageCodec& editedCodec = page_.codec();
    page_.setCodec(codecForCharset(copy.facts.codec));
    try {
        const PageLines::OneChange once(page_);
        const EditHistory::FreshStart fresh(page_.history());
        page_.setText(std::string_view(copy.text));
    } catch (const std::bad_alloc&) {
        page_.setCodec(editedCodec);
        return false;
    }
    switch (copy.facts.mode) {
    case 1:
        setManualMode();
        break;
    case 2:
        setMixedMode();
        break;
    default:
        setProgrammaticMode();
        break;
    }
    pageNameShown_ = QString::fromStdString(copy.facts.name);
    pagePath_ = copy.facts.path.empty() ? QString() : fileNameText(copy.facts.path);
    pageName_->setText(pageNameText(pageNameShown_));
    setNameShown(true);
    statePanel_->setText(stateText);
    codeView_->setVisible(true);
    codeView_->setHint(QString());
    saveEntry_->setEnabled(true);
    codeLinesMenu_->menuAction()->setEnabled(true);
    // Brought back, the page has no file of its own until it is saved.
    previewFile_.clear();
    previewFileCutShort_ = false;
    journal_->setBase(RecoveryJournal::Base::Page);
    savedState_ = 0;  // no state of the history: unsaved until saved
    pageChanged();
    journal_->waitWritten();
    return true;
}

void EditorWindow::returnDroppedPage()
{
    const std::vector<std::string> pages = droppedPages(droppedFolder_);
    for (auto p = pages.rbegin(); p != pages.rend(); ++p) {
        const RecoveredPage copy = readRecoveryFile(*p);
        if (copy.status != RecoveryStatus::Ok)
            continue;  // a copy cut short, damaged or of a later version stays as it is
        dropPage();
        if (loadRecovered(copy, QStringLiteral("Прежняя страничка возвращена.")))
            std::remove(p->c_str());
        break;
    }
    updateReturnEntry();
}

void EditorWindow::recoverAbandonedPages(bool load)
{
    const std::vector<std::string> taken = takeAbandonedCopies(recoveryFolder_, droppedFolder_);
    for (auto p = taken.rbegin(); load && p != taken.rend(); ++p) {
        const RecoveredPage copy = readRecoveryFile(*p);
        if (copy.status != RecoveryStatus::Ok) {
            statePanel_->setText(QStringLiteral("Копия странички повреждена."));
            continue;
        }
        if (loadRecovered(copy, QStringLiteral("Страничка восстановлена.")))
            std::remove(p->c_str());
        break;
    }
    updateReturnEntry();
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

void EditorWindow::fileError(const QString& message)
{
    messageBoxes().error(this, applicationTitle(), QString::fromStdU16String(withFullStop(message.toStdU16String())));
}

QString EditorWindow::writePage(const QString& path, FileCommand command)
{
    // A large page takes a while to write and flush; the window keeps painting meanwhile.
    const std::string fileName = fileNameString(path);
    page_.closeGap();
    FileProblem problem;
    const FileError error = whilePainting([&] { return writePageFile(fileName, page_, &problem); });
    if (error == FileError::FolderNotSynced) {
        // The page is written: the box says what may yet undo it, and the command goes on.
        const std::string message = fileErrorMessage(error, shownFileName(path).toStdString());
        fileError(QString::fromStdU16String(folderNotSyncedText(QString::fromStdString(message).toStdU16String())));
        return QString();
    }
    return failureText(error, problem, command, path);
}

void EditorWindow::newPage()
{
    dropPage();
    setMode(Mode::Programmatic);
    statePanel_->setText(QStringLiteral("Создана новая страничка."));
    pageName_->setText(pageNameText(QStringLiteral("Begin")));
    page_.setCodec(cp1251Codec());  // what the page is written in until the next new page or open
    {
        // The new page is where undo stops.
        const EditHistory::FreshStart fresh(page_.history());
        page_.clear();
        setNameShown(true);
        page_.appendLine("<HTML>");
    }
    codeView_->setVisible(true);
    codeView_->setHint(QString());
    setPageMenusEnabled(true);
    // A new page has no file of its own yet: the preview waits for it to be saved.
    previewFile_.clear();
    previewFileCutShort_ = false;
    pageNameShown_ = QStringLiteral("Begin");
    pagePath_.clear();
    journal_->setBase(RecoveryJournal::Base::Page);
    markSaved();
}

void EditorWindow::openPage()
{
    // The page is replaced only by a completed load: a cancelled dialog or a file that cannot be
    // read leaves the page being edited as it was.
    const std::optional<QString> chosen =
        fileDialogs().choose(this, FileDialogKind::Open, QStringLiteral("OnDg"), openFilters(), openDialog_);
    if (chosen)
        openPath(*chosen);
}

void EditorWindow::openPath(const QString& path)
{
    // The open dialog offers the file next time, as if it had been chosen there.
    openDialog_.fileName = path;
    followChosenFolder(path);
    BufferResult file = readPageBuffer(fileNameString(path));
    if (file.error != FileError::None) {
        fileError(failureText(file.error, file.problem, FileCommand::Open, path));
        return;
    }

    // The page is read and written in the charset its first bytes name until the next new page
    // or open; bytes after a zero byte are no part of the page.
    std::string_view firstBytes(file.bytes.data(), std::min(file.bytes.size(), kCharsetPrescanBytes));
    firstBytes = firstBytes.substr(0, firstBytes.find('\0'));
    const PageCodec& editedCodec = page_.codec();
    const QString editedState = statePanel_->text();
    // The page being edited goes once the new one is read: with unsaved changes, it is kept.
    dropPage();
    page_.setCodec(codecForPage(firstBytes));
    bool loaded = true;
    {
        // The page as loaded, its closing lines emptied, is where undo stops (the load starts the
        // history afresh); the view is told of it once.
        const PageLines::OneChange once(page_);
        try {
            statePanel_->setText(QStringLiteral("Загрузка странички. Подождите..."));
            setOpenedText(page_, std::move(file.bytes), &file.census);
        } catch (const std::bad_alloc&) {
            loaded = false;
        }
    }
    if (!loaded) {
        // The read made sure the page fits; should the memory be gone all the same, the open
        // fails like any other, and the page being edited stays as it was, its history too.
        page_.setCodec(editedCodec);
        statePanel_->setText(editedState);
        fileError(failureText(FileError::CannotOpen, {FileCause::TooLarge}, FileCommand::Open, path));
        return;
    }
    setMode(Mode::Programmatic);
    pageName_->setText(pageNameText(shownFileName(QFileInfo(path).fileName())));
    setNameShown(true);
    statePanel_->setText(QStringLiteral("Страничка загружена."));
    codeView_->setVisible(true);
    codeView_->setHint(QString());
    setPageMenusEnabled(true);
    // A file that did not load whole is not the preview's to write: written back, it would lose
    // everything after the zero byte. Only an explicit save writes to it.
    previewFile_ = file.whole ? path : QString();
    previewFileCutShort_ = !file.whole;
    pageNameShown_ = shownFileName(QFileInfo(path).fileName());
    pagePath_ = path;
    setBaseFile(static_cast<int>(RecoveryJournal::Base::OpenedFile), path);
    markSaved();
}

void EditorWindow::setBaseFile(int base, const QString& path)
{
    const std::string name = fileNameString(path);
    if (const std::optional<FileIdentity> identity = fileIdentity(name))
        journal_->setBase(static_cast<RecoveryJournal::Base>(base), name, *identity);
    else
        journal_->setBase(RecoveryJournal::Base::Page);
}

void EditorWindow::savePage()
{
    page_.purgeEmptyLines();
    const std::optional<QString> chosen =
        fileDialogs().choose(this, FileDialogKind::Save, QStringLiteral("SvDg"), saveFilters(), saveDialog_);
    if (!chosen)
        return;
    followChosenFolder(*chosen);
    const QString failure = writePage(*chosen, FileCommand::Save);
    if (!failure.isEmpty()) {
        fileError(failure);
        return;
    }
    previewFile_ = *chosen;
    previewFileCutShort_ = false;
    pagePath_ = *chosen;
    setBaseFile(static_cast<int>(RecoveryJournal::Base::SavedFile), *chosen);
    markSaved();
}

void EditorWindow::finishPage()
{
    {
        const EditHistory::Step finish(page_.history());
        page_.purgeEmptyLines();
        page_.appendLine(kClosingLine);
    }
    const QString path = QDir::toNativeSeparators(QStringLiteral("Странички/Begin.Htm"));
    // The start page is replaced without a question; the one it replaces can be brought back.
    keepReplacedStartPage(path);
    const QString failure = writePage(path, FileCommand::FinishPage);
    if (!failure.isEmpty()) {
        fileError(failure);
        return;
    }
    // The page is in a file now, whole: finishing saves it.
    setBaseFile(static_cast<int>(RecoveryJournal::Base::SavedFile), path);
    markSaved();
    setNameShown(false);
    findBar_->closeBar();
    goToLine_->closeBar();
    codeView_->setVisible(false);
    setPageMenusEnabled(false);
}

QString EditorWindow::previewRefusal(PreviewWay way) const
{
    const PreviewRefusal why = previewFileCutShort_ ? PreviewRefusal::FileCutShort : PreviewRefusal::NoFile;
    return QString::fromStdU16String(previewRefusalText(way, why));
}

QString EditorWindow::previewInto()
{
    {
        // At a closed end the closing line, once written and taken away again, leaves the page as
        // it was: no step. A failed write, or the break an open end keeps, is one.
        EditHistory::Step closing(page_.history());
        const bool closedEnd = !page_.openEnd();
        try {
            page_.appendLine(kClosingLine);
        } catch (const std::bad_alloc&) {
            // No memory even for the closing line: nothing is written, the page stays as it was.
            return QStringLiteral("Не хватает памяти, чтобы показать страничку в броузере");
        }
        // A failed write ends the command after the append: the closing line stays.
        if (const QString failure = writePage(previewFile_, FileCommand::Preview); !failure.isEmpty())
            return failure;
        page_.deleteLine(page_.count() - 1);
        if (closedEnd)
            closing.discard();
    }
    QString reason;
    if (!preview_) {
        preview_ = createPreviewPane(browserTab_, &reason);
        if (!preview_)
            return reason;
        browserTab_->layout()->addWidget(preview_->widget());
    }
    // The browser reads the page in the charset the editor wrote it in, whatever it declares by now.
    if (!preview_->navigate(previewFile_, &reason, QByteArray::fromStdString(page_.codec().name())))
        return reason;
    return QString();
}

void EditorWindow::runPage()
{
    if (previewFile_.isEmpty()) {
        messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle), previewRefusal(PreviewWay::RunPage));
        return;
    }
    // This switch runs no second preview.
    notebook_->switchQuietly(1);
    const QString error = previewInto();
    if (!error.isEmpty())
        fileError(error);
}

QString EditorWindow::livePageAddress() const
{
    if (!pagePath_.isEmpty())
        return absoluteFileName(pagePath_);
    // A page never saved: where the save dialog opens, under the name the page goes by.
    const QString saved = absoluteFileName(saveDialog_.fileName);
    const QString folder = saved.isEmpty() ? currentFolder() : saved.left(saved.lastIndexOf(QLatin1Char('/')));
    return absoluteFileName(folder + QStringLiteral("/Begin.htm"));
}

void EditorWindow::showPreviewBeside()
{
    if (!live_) {
        live_ = std::make_unique<LivePreview>(page_, codeView_);
        connect(live_.get(), &LivePreview::closed, this, [this] { besideEntry_->setChecked(false); });
        live_->placeBeside(*this);
    }
    if (!besideEntry_->isChecked()) {
        live_->close();
        return;
    }
    live_->setPage(livePageAddress(), pageNameShown_);
    QString error;
    if (!live_->open(&error)) {
        besideEntry_->setChecked(false);
        fileError(error);
    }
}

void EditorWindow::tabChanging(int newTab, bool& allowChange)
{
    if (newTab != 1)
        return;
    if (previewFile_.isEmpty()) {
        messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle), previewRefusal(PreviewWay::BrowserTab));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = previewInto();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        allowChange = false;
        fileError(error);
    }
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

/*
 * Runs the editor window around one page, held as lines in page_, shown by Memo1 and changed by
 * menu commands and dialogs. The window listens to page_, so replaced pieces refresh the line
 * counter. File commands turn a failure into a message text, which fileError shows; an empty text
 * means success. previewFile_ holds the path last opened or saved and is cleared by a new page,
 * and without it no preview is made. The editing mode decides whether Memo1 is read-only and which
 * menus can be used.
 */
#include "editor/Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/CodeView.h"
#include "editor/Look.h"
#include "editor/Notebook.h"
#include "editor/PreviewPane.h"
#include "editor/core/Cp1251.h"
#include "editor/core/Messages.h"
#include "editor/core/PageFile.h"

using namespace zentiro;

namespace {

// Finishing a page leaves this line in it; a preview appends it only for the write and then takes
// it out again.
const char kClosingLine[] = "</HTML>";

// Gives the name in the encoding the file system expects. Messages use the plain UTF-8 text of the
// path instead, see failureText.
std::string toFileName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString failureText(FileError error, const QString& path)
{
    return QString::fromStdString(fileErrorMessage(error, path.toStdString()));
}

// The name Begin gives: Имя странички: "Begin".
QString pageNameText(const QString& name)
{
    return QStringLiteral("Имя странички: \"") + name + QLatin1Char('"');
}

}  // namespace

// Each pair is the text shown and its patterns; several patterns in one filter are separated by
// spaces, as in "*.htm *.html". The list is built at the first call, and callers share it by
// reference.
const QList<QPair<QString, QString>>& TForm1::openFilters()
{
    static const QList<QPair<QString, QString>> filters = {
        {QStringLiteral("HTML files (*.htm)"), QStringLiteral("*.htm")},
        {QStringLiteral("HTML files 2 (*.html)"), QStringLiteral("*.html")},
        {QStringLiteral("HTML files 1,2 (*.htm;*.html)"), QStringLiteral("*.htm *.html")},
        {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
    };
    return filters;
}

const QList<QPair<QString, QString>>& TForm1::saveFilters()
{
    static const QList<QPair<QString, QString>> filters = {
        {QStringLiteral("HTML files (*.htm)"), QStringLiteral("*.htm")},
        {QStringLiteral("HTML files 2 (*.html)"), QStringLiteral("*.html")},
        {QStringLiteral("All files (*.*)"), QStringLiteral("*")},
    };
    return filters;
}

namespace {

// The current directory follows the folder in which a file was chosen.
void followChosenFolder(const QString& path)
{
    // This changes the directory of the whole process, so a relative path used afterwards, such as
    // the one in N8Click, is resolved against the folder of the last chosen file.
    QDir::setCurrent(QFileInfo(path).absolutePath());
}

}  // namespace

// The order of the steps matters: the label, the code view and the browser tab come first, then
// the menu, then the status bar, and only then does the window start listening to the page.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("(Зентиро) Редактор сайтов"));
    // A close box only, not resizable; an ordinary window, so it keeps its task-bar button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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

    NameHTML = new QLabel(pageNameText(QStringLiteral("Begin")), central);
    NameHTML->setObjectName(QStringLiteral("NameHTML"));
    NameHTML->setFont(uiFont(8, true));
    // Hidden means that no page is open: Timer1Timer reads this state and shows a count of 0 until
    // setNameShown(true).
    NameHTML->setVisible(false);
    NameHTML->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(NameHTML);

    TabbedNotebook1 = new Notebook(central);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    auto* codeTab = new QWidget;
    codeTab->setObjectName(QStringLiteral("TabSheet1"));
    auto* codeLayout = new QVBoxLayout(codeTab);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new CodeView(page_, codeTab);
    codeLayout->addWidget(Memo1);
    // The tab stays empty until the first preview. Its layout is made now because previewInto puts
    // the browser widget into it.
    browserTab_ = new QWidget;
    browserTab_->setObjectName(QStringLiteral("TabSheet2"));
    auto* browserLayout = new QVBoxLayout(browserTab_);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    TabbedNotebook1->addTab(codeTab, QStringLiteral("Код загруженной страницы"));
    TabbedNotebook1->addTab(browserTab_, QStringLiteral("Броузер"));
    // The notebook asks before it switches; setting allow to false in the handler keeps the
    // current tab.
    TabbedNotebook1->onChange = [this](int tab, bool& allow) { TabbedNotebook1Change(tab, allow); };
    layout->addWidget(TabbedNotebook1, 1);
    setCentralWidget(central);

    buildMenu();
    buildStatusBar();
    // Comes after buildStatusBar, because a change of the page writes to panel 2, whose pointer is
    // null until the panels are made.
    page_.addListener(this);

    // The client area is 537 × 406 below the menu bar.
    setFixedSize(537, 406 + menuBar()->sizeHint().height());
    // Needs the fixed size set above, since rect() supplies half the window. With an available
    // area of 1920 pixels starting at 0, the centre is 959, half the window is 268, and the left
    // edge lands at 691.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The counter's first tick comes once the window runs.
    QTimer::singleShot(0, this, &TForm1::Timer1Timer);
}

TForm1::~TForm1()
{
    page_.removeListener(this);
    // The code view and the dialogs keep a reference to the page lines and stop listening when
    // they go; as a member the page lines would be gone before the QWidget base deletes its
    // children, so the children go first, while the page lines still exist.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

std::size_t TForm1::cursorPiece() const
{
    return Memo1->cursorPiece();
}

QString TForm1::applicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The zentiro:: prefix is needed: without it the name would find this member, which takes no
    // argument, and not the function that turns a file name into a title.
    return QString::fromStdString(zentiro::applicationTitle(file.toStdString()));
}

QMenu* TForm1::topMenu(const char* name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu and its action carry the same object name, so either can be found by it.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// A caption of "-" makes a separator and ignores the handler. An entry without a handler is still
// added and named, but choosing it calls nothing in this window.
QAction* TForm1::entry(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)())
{
    QAction* action = nullptr;
    if (caption == QLatin1String("-")) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(caption);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
    }
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TForm1::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* n1 = topMenu("N1", QStringLiteral("Файл"));
    entry(n1, "N5", QStringLiteral("Создать новую страничку"), &TForm1::N5Click);
    entry(n1, "N4", QStringLiteral("Открыть"), &TForm1::N4Click);
    N2 = entry(n1, "N2", QStringLiteral("Сохранить"), &TForm1::N2Click);
    entry(n1, "N8", QStringLiteral("Закончить страничку"), &TForm1::N8Click);
    entry(n1, "N35", QStringLiteral("Прогнать страничку"), &TForm1::N35Click);
    entry(n1, "N15", QStringLiteral("-"));
    entry(n1, "N3", QStringLiteral("Выход"), &TForm1::N3Click);

    QMenu* n16 = topMenu("N16", QStringLiteral("Строки Кода"));
    entry(n16, "N17", QStringLiteral("Удалить не нужную строку"), &TForm1::N17Click);
    entry(n16, "N20", QStringLiteral("-"));
    N18 = entry(n16, "N18", QStringLiteral("Ручной режим"), &TForm1::N18Click);
    N19 = entry(n16, "N19", QStringLiteral("Програмный режим"), &TForm1::N19Click);
    N21 = entry(n16, "N21", QStringLiteral("Смешаный режим"), &TForm1::N21Click);
    for (QAction* a : {N18, N19, N21})
        a->setCheckable(true);
    // Checked directly and not through setMode, which writes to status panel 0, and the
    // constructor builds the status bar only after the menu.
    N19->setChecked(true);

    QMenu* n9 = topMenu("N9", QStringLiteral("Фон"));
    entry(n9, "N10", QStringLiteral("Цвет фона"), &TForm1::N10Click);
    entry(n9, "N11", QStringLiteral("Рисунок фона"), &TForm1::N11Click);

    QMenu* n6 = topMenu("N6", QStringLiteral("Текст"));
    entry(n6, "N7", QStringLiteral("Создать строку"), &TForm1::N7Click);

    QMenu* n25 = topMenu("N25", QStringLiteral("Картинка"));
    entry(n25, "N26", QStringLiteral("Создать картинку"), &TForm1::N26Click);

    QMenu* n12 = topMenu("N12", QStringLiteral("Движения"));
    entry(n12, "N13", QStringLiteral("Бегающая строка"), &TForm1::N13Click);
    entry(n12, "N14", QStringLiteral("Бегающая картинка"), &TForm1::N14Click);
    entry(n12, "N33", QStringLiteral("Бегающая таблица"));

    QMenu* n22 = topMenu("N22", QStringLiteral("Ссылки"));
    entry(n22, "N23", QStringLiteral("Создать гипер текст"), &TForm1::N23Click);
    entry(n22, "N24", QStringLiteral("Создать гипер картинку"), &TForm1::N24Click);
    entry(n22, "N32", QStringLiteral("Создать гипер текст в таблице"));
    entry(n22, "N34", QStringLiteral("Создать гипер картинку в таблице"));

    QMenu* n27 = topMenu("N27", QStringLiteral("Таблица"));
    entry(n27, "N28", QStringLiteral("Создать таблицу"), &TForm1::N28Click);
    entry(n27, "N31", QStringLiteral("Создать горизонтальную линию"), &TForm1::N31Click);

    QMenu* n29 = topMenu("N29", QStringLiteral("Компоненты"));
    entry(n29, "Edits1", QStringLiteral("Edits"));
    entry(n29, "Buttons1", QStringLiteral("Buttons"));
    entry(n29, "N30", QStringLiteral("RadioButtons"));

    // N16 must stay last: setElementMenusEnabled switches the entries before it by index, while
    // setPageMenusEnabled goes through the whole list.
    elementAndPageMenus_ = {n6, n9, n12, n22, n25, n27, n29, n16};
    setPageMenusEnabled(false);
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    bar->setPalette(pal);
    bar->setAutoFillBackground(true);
    // Minimum widths in pixels. A text measuring 48 in the last panel widens it from 50 to 56,
    // while one measuring 40 leaves it at 50. The widths are fixed here from the starting texts,
    // so a text set later does not widen its panel.
    const int widths[4] = {120, 185, 135, 50};
    const QString texts[4] = {QStringLiteral("Код странички..."), QStringLiteral("Страничка не загружена."),
                              QStringLiteral("Количество строк ="), QStringLiteral("Версия 1.00")};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(texts[i], bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The widths are those of the original layout; a face a little wider than the one it was
        // made for must not cut the version number.
        label->setFixedWidth(std::max(widths[i], label->fontMetrics().horizontalAdvance(texts[i]) + 8));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setLineWidth(1);
        label->setMargin(0);
        label->setIndent(2);
        bar->addWidget(label);
        panels_[static_cast<std::size_t>(i)] = label;
    }
}

// The array only borrows the dialog and does not delete it. Valid numbers are 0 to 12; a number
// outside them, such as 13, is ignored here and gives nullptr in form().
void TForm1::setForm(int number, QDialog* form)
{
    if (number >= 0 && number < static_cast<int>(forms_.size()))
        forms_[static_cast<std::size_t>(number)] = form;
}

QDialog* TForm1::form(int number) const
{
    if (number >= 0 && number < static_cast<int>(forms_.size()))
        return forms_[static_cast<std::size_t>(number)];
    return nullptr;
}

QString TForm1::panelText(int panel) const
{
    // Unlike form(), a wrong panel number is not tolerated: at() throws for 4, and also for -1,
    // which the cast turns into a huge index.
    return panels_.at(static_cast<std::size_t>(panel))->text();
}

void TForm1::setPanel(int panel, const QString& text)
{
    panels_.at(static_cast<std::size_t>(panel))->setText(text);
}

// The counter depends on whether the name is shown, so it is refreshed even when the page itself
// has not changed.
void TForm1::setNameShown(bool shown)
{
    NameHTML->setVisible(shown);
    Timer1Timer();
}

// The positions are not needed, because the counter reads the page's whole count afresh.
void TForm1::piecesReplaced(std::size_t, std::size_t, std::size_t)
{
    Timer1Timer();
}

void TForm1::Timer1Timer()
{
    // isHidden() tells only whether the label itself was hidden. isVisible() would also be false
    // while the window has not been shown yet, and the count would then be 0 for an open page.
    const std::size_t count = NameHTML->isHidden() ? 0 : page_.count();
    setPanel(2, QStringLiteral("Количество строк = ") + QString::number(count));
}

void TForm1::setElementMenusEnabled(bool enabled)
{
    // The first seven menus are those that insert elements. The eighth, N16, is left alone because
    // it holds the mode commands: disabled in manual mode, it would leave no way back through the
    // menu.
    for (std::size_t i = 0; i < 7; ++i)
        elementAndPageMenus_[i]->menuAction()->setEnabled(enabled);
}

// Saving goes together with the menus, as neither has a use without an open page. The menus' own
// actions are switched, which greys their titles in the menu bar.
void TForm1::setPageMenusEnabled(bool enabled)
{
    N2->setEnabled(enabled);
    for (QMenu* m : elementAndPageMenus_)
        m->menuAction()->setEnabled(enabled);
}

// Sets what belongs to the mode itself; the element menus are left to the callers, since opening
// or creating a page enables them together with the rest.
void TForm1::setMode(Mode mode)
{
    mode_ = mode;
    switch (mode) {
    case Mode::Programmatic: setPanel(0, QStringLiteral("Програмный режим.")); break;
    case Mode::Manual: setPanel(0, QStringLiteral("Ручной режим.")); break;
    case Mode::Mixed: setPanel(0, QStringLiteral("Смешаный режим.")); break;
    }
    Memo1->setReadOnly(mode == Mode::Programmatic);
    // Clicking a checkable entry flips its own mark, so all three are set again and exactly one
    // stays checked, even when the current mode is chosen once more. setChecked does not emit
    // triggered, so the handlers are not run again.
    N18->setChecked(mode == Mode::Manual);
    N19->setChecked(mode == Mode::Programmatic);
    N21->setChecked(mode == Mode::Mixed);
}

void TForm1::N19Click()
{
    setMode(Mode::Programmatic);
    setElementMenusEnabled(true);
}

void TForm1::N18Click()
{
    setMode(Mode::Manual);
    setElementMenusEnabled(false);
}

void TForm1::N21Click()
{
    setMode(Mode::Mixed);
    setElementMenusEnabled(true);
}

void TForm1::N3Click()
{
    close();
}

void TForm1::fileError(const QString& message)
{
    messageBoxes().error(this, applicationTitle(),
                         QString::fromStdU16String(withFullStop(message.toStdU16String())));
}

QString TForm1::writePage(const QString& path)
{
    return failureText(writePageFile(toFileName(path), page_.text()), path);
}

void TForm1::N5Click()
{
    // Back to the programmatic mode first, so that enabling all page menus below agrees with the
    // mode, whatever it was for the previous page.
    setMode(Mode::Programmatic);
    setPanel(1, QStringLiteral("Создана новая страничка."));
    NameHTML->setText(pageNameText(QStringLiteral("Begin")));
    {
        // The new page is where undo stops.
        const EditHistory::FreshStart fresh(page_.history());
        page_.clear();
        setNameShown(true);
        page_.appendLine("<HTML>");
    }
    Memo1->setVisible(true);
    setPageMenusEnabled(true);
    // A new page has no file of its own yet: the preview waits for it to be saved.
    previewFile_.clear();
}

void TForm1::N4Click()
{
    // The page is replaced only by a completed load: a cancelled dialog or a file that cannot be
    // read leaves the page being edited as it was.
    const std::optional<QString> chosen =
        fileDialogs().choose(this, FileDialogKind::Open, QStringLiteral("OnDg"), openFilters(), onDg_);
    if (!chosen)
        return;
    const QString path = *chosen;
    followChosenFolder(path);
    BufferResult file = readPageBuffer(toFileName(path));
    if (file.error != FileError::None) {
        fileError(failureText(file.error, path));
        return;
    }

    setMode(Mode::Programmatic);
    // Only the file name is shown: /home/pages/Index.htm appears as Index.htm.
    NameHTML->setText(pageNameText(QFileInfo(path).fileName()));
    setNameShown(true);
    {
        // The page as loaded, its closing lines emptied, is where undo stops.
        const EditHistory::FreshStart fresh(page_.history());
        page_.setText(std::move(file.bytes));
        setPanel(1, QStringLiteral("Загрузка странички. Подождите..."));
        emptyClosingLines(page_);
    }
    setPanel(1, QStringLiteral("Страничка загружена."));
    Memo1->setVisible(true);
    setPageMenusEnabled(true);
    // Set only after a successful load, so after a failed one a preview still belongs to the page
    // being edited.
    previewFile_ = path;
}

void TForm1::N2Click()
{
    page_.purgeEmptyLines();
    const std::optional<QString> chosen =
        fileDialogs().choose(this, FileDialogKind::Save, QStringLiteral("SvDg"), saveFilters(), svDg_);
    if (!chosen)
        return;
    followChosenFolder(*chosen);
    const QString failure = writePage(*chosen);
    if (!failure.isEmpty()) {
        fileError(failure);
        return;
    }
    // From here on previews write to this file. A failed save returns earlier and keeps the
    // previous path.
    previewFile_ = *chosen;
}

void TForm1::N8Click()
{
    {
        // The step covers both the purge and the closing line, and its scope ends before the file
        // is written.
        const EditHistory::Step finish(page_.history());
        page_.purgeEmptyLines();
        page_.appendLine(kClosingLine);
    }
    const QString path = QDir::toNativeSeparators(QStringLiteral("Странички/Begin.Htm"));
    const QString failure = writePage(path);
    if (!failure.isEmpty()) {
        fileError(failure);
        return;
    }
    // Reached only after a successful write; otherwise the page stays on screen with its menus
    // enabled. The page's lines are not cleared here, but the counter shows 0 once the name is
    // hidden.
    setNameShown(false);
    Memo1->setVisible(false);
    setPageMenusEnabled(false);
}

// Writes the page, with the closing line, over the file at previewFile_ and then has the browser
// load that file. Callers must make sure that previewFile_ is not empty. Used by both N35Click and
// the tab switch.
QString TForm1::previewInto()
{
    {
        // At a closed end the closing line, once written and taken away again, leaves the page as
        // it was: no step. A failed write, or the break an open end keeps, is one.
        EditHistory::Step closing(page_.history());
        // Has to be read before the append, which changes the end of the page.
        const bool closedEnd = !page_.openEnd();
        page_.appendLine(kClosingLine);
        // A failed write ends the command after the append: the closing line stays.
        if (const QString failure = writePage(previewFile_); !failure.isEmpty())
            return failure;
        // The last line is the one just appended, so the count is at least 1 and the subtraction
        // cannot wrap.
        page_.deleteLine(page_.count() - 1);
        if (closedEnd)
            closing.discard();
    }
    QString reason;
    // The browser is created once and then reused. When creation fails the pointer stays null, so
    // the next preview tries again.
    if (!WebBrowser1) {
        WebBrowser1 = createPreviewPane(browserTab_, &reason);
        if (!WebBrowser1)
            return reason;
        browserTab_->layout()->addWidget(WebBrowser1->widget());
    }
    // Success means only that loading has started, as navigate returns at once; a page that fails
    // to load later is not reported through this text.
    if (!WebBrowser1->navigate(previewFile_, &reason))
        return reason;
    return QString();
}

void TForm1::N35Click()
{
    if (previewFile_.isEmpty()) {
        messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle),
                             QStringLiteral("Чтобы прогнать этот файл, страницу нужно сначала сохранить..."));
        return;
    }
    // This switch runs no second preview.
    TabbedNotebook1->switchQuietly(1);
    const QString error = previewInto();
    if (!error.isEmpty())
        fileError(error);
}

void TForm1::TabbedNotebook1Change(int newTab, bool& allowChange)
{
    // Only the browser tab, index 1, needs work; going back to the code is allowed as it is.
    if (newTab != 1)
        return;
    if (previewFile_.isEmpty()) {
        messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle),
                             QStringLiteral("Чтобы просмотреть этот файл, страницу нужно сначала сохранить..."));
        return;
    }
    // Writing the file and the first start of the engine can take a while. The cursor is restored
    // before the error box, so the box does not open under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = previewInto();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        // The switch is refused, so after a failed preview the user stays on the code tab.
        allowChange = false;
        fileError(error);
    }
}

// A dialog not created yet gives nullptr, and the command then does nothing; this can happen while
// the dialogs are still waiting for the first frame. exec() blocks until the dialog is closed, and
// the same object is shown again next time.
void TForm1::showForm(int number)
{
    if (QDialog* d = form(number))
        d->exec();
}

// Menu names and dialog numbers follow no common order: N17 opens 6 while N14 opens 7. The numbers
// are those given to setForm in createDialogs, so a change there must be repeated here.
void TForm1::N7Click() { showForm(2); }
void TForm1::N10Click() { showForm(3); }
void TForm1::N11Click() { showForm(4); }
void TForm1::N13Click() { showForm(5); }
void TForm1::N17Click() { showForm(6); }
void TForm1::N14Click() { showForm(7); }
void TForm1::N23Click() { showForm(8); }
void TForm1::N24Click() { showForm(9); }
void TForm1::N26Click() { showForm(10); }
void TForm1::N28Click() { showForm(11); }
void TForm1::N31Click() { showForm(12); }

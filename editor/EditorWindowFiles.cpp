// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's page-file commands: a new page, open, save, finish, run, and the preview on
// the browser tab; the page written and read through the core's page files.

#include "editor/EditorWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <new>

#include "editor/BusyWork.h"
#include "editor/CodeView.h"
#include "editor/FindBar.h"
#include "editor/GoToLineBar.h"
#include "editor/LivePreview.h"
#include "editor/PreviewPane.h"
#include "widgets/CharsetCodecs.h"
#include "widgets/FileNames.h"
#include "widgets/Notebook.h"
#include "core/text/Charset.h"
#include "core/text/Cp1251.h"
#include "core/files/Messages.h"
#include "core/files/PageFileReading.h"
#include "core/files/PageFileWriting.h"
#include "core/recovery/RecoveryJournal.h"
#include "core/files/StateFolder.h"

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

// The current directory follows the folder in which a file was chosen (by its bytes, which Qt's
// own change of directory would not keep where they are not UTF-8).
void followChosenFolder(const QString& path)
{
    setCurrentFolder(folderOf(path));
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

}  // namespace zentiro

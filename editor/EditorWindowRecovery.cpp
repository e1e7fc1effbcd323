// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's part in the recovery of unsaved pages: the recovery copy kept as the page
// changes, the pages dropped by a new page or an open and brought back, and the pages that a
// program which ended without closing left behind.

#include "editor/EditorWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <cstdio>
#include <new>

#include "editor/CodeView.h"
#include "editor/LivePreview.h"
#include "widgets/CharsetCodecs.h"
#include "widgets/FileNames.h"
#include "core/text/Charset.h"
#include "core/recovery/DroppedPages.h"
#include "core/files/PageFileReading.h"
#include "core/recovery/RecoveryJournal.h"

namespace zentiro {

// Decides whether the page is unsaved by comparing its history's state with the state at the last
// save, and hands that answer with the page's facts to the journal on a change. Dropping a page
// moves the journal's copy into the dropped folder, or writes the page there anew. Both ways back
// read a copy and go through loadRecovered(); their callers delete the copy's file only when it
// returns true.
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
    // Asked after the update, also when that threw, because it reads whether the journal is
    // failing.
    noteRecoveryState();
}

// Warns once for a run of failures: recoveryNoted_ keeps later keystrokes from writing the panel
// again. A working journal or a saved page clears it, so the next failure is told anew.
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
    statePanel_->setToolTip(QStringLiteral("Папка состояния недоступна или диск полон: копия несохранённой "
                                           "странички не записывается. Сохраните страничку."));
}

void EditorWindow::markSaved()
{
    // Must come before pageChanged(), which compares the history with this state.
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
    // The cheap way is tried first; only when the journal cannot hand over its copy is the page
    // itself written out.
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
    // A file that cannot be read or holds nothing leaves no copy.
    if (old.error != FileError::None || old.bytes.empty())
        return;
    PageFacts facts;
    facts.path = fileNameString(absoluteFileName(path));
    facts.name = shownFileName(QFileInfo(path).fileName()).toStdString();
    // The charset is judged from the start of the file alone; substr() takes a shorter file whole.
    facts.codec = codecForPage(std::string_view(old.bytes).substr(0, kCharsetPrescanBytes)).name();
    keepDroppedText(droppedFolder_, old.bytes, facts);
    updateReturnEntry();
}

bool EditorWindow::loadRecovered(const RecoveredPage& copy, const QString& stateText)
{
    // Kept so that a text that finds no memory can give the page its former codec back.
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
    // These numbers are mode_ as pageFacts() stored it, so reordering that enum would change the
    // mode older copies open in. An unknown number opens as programmatic.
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
    // The callers delete the old copy on true, so the journal's writing is waited for first.
    journal_->waitWritten();
    return true;
}

void EditorWindow::returnDroppedPage()
{
    // Listed before dropPage() adds the present page, which therefore cannot be the one brought
    // back.
    const std::vector<std::string> pages = droppedPages(droppedFolder_);
    for (auto p = pages.rbegin(); p != pages.rend(); ++p) {
        const RecoveredPage copy = readRecoveryFile(*p);
        if (copy.status != RecoveryStatus::Ok)
            continue;  // a copy cut short, damaged or of a later version stays as it is
        // Reached only with a readable copy already in memory: the present page stays if none is
        // readable, and pruning cannot take the text away.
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
    // With load false the copies are taken over but none is opened. With three taken and the last
    // damaged, the second is loaded and the first stays for later.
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

}  // namespace zentiro

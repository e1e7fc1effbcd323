// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PathField.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include "core/text/Charset.h"
#include "core/page/PageLines.h"
#include "widgets/ElementDialog.h"
#include "widgets/FileNames.h"
#include "widgets/PicturePreview.h"
#include "widgets/Seams.h"

namespace zentiro {

namespace {

// Ties a dialog's line edit to the file chooser, to file drops and, for a picture, to a thumbnail
// and a warning about where the file lies. A chosen or dropped file goes through takeFile and a
// copied one through copyBesidePage; both end in write, which replaces the edit's text. For a
// picture that change runs refresh, which resolves the text to a file, shows the warning and asks
// the reader for the picture's facts; they come back in showFacts, often later. The source of the
// page file and the chooser's memory are shared between fields, and the page's folder is worked
// out anew at each use.
std::function<QString()>& pageFileSource()
{
    // Made at the first call, so it does not depend on the order in which statics are set up. It
    // holds no function until setPageFileSource is called.
    static std::function<QString()> source;
    return source;
}

// The path functions of the core work on byte strings: paths go in through here and come back
// through fileText.
std::string fileBytes(const QString& path)
{
    return fileNameString(path);
}

QString fileText(const std::string& bytes)
{
    return fileNameText(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// What each kind of chooser remembers between showings: the last file chosen, for the whole run.
FileDialogState& chooserState(PathKind kind)
{
    // One state for each kind: choosing a picture leaves the name and filter remembered for links
    // as they were.
    static FileDialogState picture, link;
    return kind == PathKind::Picture ? picture : link;
}

constexpr int kThumbnailSide = 32;

}  // namespace

QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // Addresses that are not local files are passed over: a web address followed by a file still
    // gives the file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

void setPageFileSource(std::function<QString()> pageFile)
{
    pageFileSource() = std::move(pageFile);
}

QString pageFolder()
{
    // The first call yields the stored function, the second pair of brackets runs it. Without a
    // source the page file is empty, as for an unsaved page.
    const QString file = pageFileSource() ? pageFileSource()() : QString();
    return fileText(pageFolderOf(fileBytes(file), fileBytes(currentFolder())));
}

const QList<QPair<QString, QString>>& PathField::filters(PathKind kind)
{
    // Static, so the reference handed out stays valid. The order counts: a chooser state starts at
    // filter index 0, the first entry here.
    static const QList<QPair<QString, QString>> pictures = {
        {QStringLiteral("Рисунки (png, jpg, gif, webp, svg, bmp, ico)"),
         QStringLiteral("*.png *.jpg *.jpeg *.gif *.webp *.svg *.bmp *.ico")},
    };
    static const QList<QPair<QString, QString>> links = {
        {QStringLiteral("Странички (htm, html)"), QStringLiteral("*.htm *.html")},
        {QStringLiteral("Все файлы"), QStringLiteral("*")},
    };
    return kind == PathKind::Picture ? pictures : links;
}

// The field is a child of the edit and is deleted with it, while the new controls belong to
// `parent`. The page is kept by reference and must outlive the field.
PathField::PathField(QLineEdit* edit, PathKind kind, const PageLines& page, QWidget* parent)
    : QObject(edit), edit_(edit), kind_(kind), page_(page)
{
    const bool picture = kind == PathKind::Picture;
    choose_ = new QPushButton(QStringLiteral("Выбрать…"), parent);
    choose_->setObjectName(picture ? QStringLiteral("ChoosePicture") : QStringLiteral("ChooseLink"));
    choose_->setFont(ElementDialog::dialogFont());
    // Enter in the dialog still presses OK.
    choose_->setAutoDefault(false);
    choose_->setToolTip(picture ? QStringLiteral("Выбрать рисунок на диске")
                                : QStringLiteral("Выбрать страничку на диске"));
    connect(choose_, &QPushButton::clicked, this, &PathField::choose);
    // The filter sees drag events before the edit does, so that a dropped file becomes a reference
    // instead of being handled by the edit itself.
    edit_->installEventFilter(this);
    if (picture) {
        thumbnail_ = new QLabel(parent);
        thumbnail_->setObjectName(QStringLiteral("PictureThumbnail"));
        thumbnail_->setFixedSize(kThumbnailSide, kThumbnailSide);
        thumbnail_->setAlignment(Qt::AlignCenter);
        thumbnail_->setFrameShape(QFrame::StyledPanel);
        const auto makeNote = [&](const QString& name) {
            auto* label = new QLabel(parent);
            label->setObjectName(name);
            label->setFont(ElementDialog::dialogFont());
            ElementDialog::setLiveColour(label, QPalette::WindowText, ElementDialog::captionColour());
            return label;
        };
        note_ = makeNote(QStringLiteral("PictureNote"));
        place_ = makeNote(QStringLiteral("PicturePlace"));
        // Replaces the caption colour that makeNote has just set, since this line is a warning.
        ElementDialog::setLiveColour(place_, QPalette::WindowText, QColor(0x80, 0, 0));
        copy_ = new QPushButton(QStringLiteral("Скопировать"), parent);
        copy_->setToolTip(
            QStringLiteral("Скопировать рисунок в папку Picture рядом со страничкой "
                           "(и рядом с начальной страничкой в «Странички»)"));
        copy_->setObjectName(QStringLiteral("CopyPicture"));
        copy_->setFont(ElementDialog::dialogFont());
        copy_->setAutoDefault(false);
        // Both keep their room while hidden, or the dialog's layout would shift each time
        // showPlace shows or hides them.
        for (QWidget* w : {static_cast<QWidget*>(place_), static_cast<QWidget*>(copy_)}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
        connect(copy_, &QPushButton::clicked, this, &PathField::copyBesidePage);
        // The box is 28 by 28 in a label of 32, which leaves two pixels on each side for the
        // frame.
        reader_ = new PictureFactsReader(QSize(kThumbnailSide - 4, kThumbnailSide - 4), this);
        connect(reader_, &PictureFactsReader::ready, this, &PathField::showFacts);
        connect(edit_, &QLineEdit::textChanged, this, &PathField::refresh);
        // The text already in the edit sends no signal, so the first showing is asked for here. It
        // must come last: refresh uses the labels, the button and the reader made above.
        refresh();
    }
}

void PathField::addTo(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(edit_, 1);
    row->addWidget(choose_);
    box->addLayout(row);
    // A link field has none of the widgets below; their pointers are null.
    if (kind_ != PathKind::Picture)
        return;
    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(thumbnail_);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(0);
    notes->addWidget(note_);
    auto* placeRow = new QHBoxLayout;
    placeRow->setSpacing(6);
    placeRow->addWidget(place_, 1);
    placeRow->addWidget(copy_);
    notes->addLayout(placeRow);
    facts->addLayout(notes, 1);
    box->addLayout(facts);
}

bool PathField::takesByName(const QString& path) const
{
    if (kind_ == PathKind::Link)
        return true;
    // The name alone decides, the file is not opened. "Photo.JPG" gives "jpg" and is taken; a name
    // without a dot gives an empty suffix and is refused. The list has the same suffixes as the
    // picture filter in filters(), so a change to one belongs in the other.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList pictures = {QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                         QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("svg"),
                                         QStringLiteral("bmp"), QStringLiteral("ico")};
    return pictures.contains(suffix);
}

Letters PathField::letters() const
{
    std::string firstBytes;
    // Lines are added whole, so the text may run past the limit by part of its last line. It is
    // built again at each call and follows changes of the page.
    for (std::size_t i = 0; i < page_.count() && firstBytes.size() < kCharsetPrescanBytes; ++i)
        firstBytes += page_.line(i) + "\r\n";
    return lettersFor(firstBytes);
}

void PathField::takeFile(const QString& path)
{
    // Both paths are absolute here, so that the reference can be worked out from the page's folder
    // to the file.
    const std::string reference =
        chosenReference(fileBytes(pageFolder()), fileBytes(absoluteFileName(path)), letters());
    write(reference);
}

void PathField::write(const std::string& reference)
{
    // Typed over the old text, as a user would, so that the field's own undo can take it back.
    edit_->selectAll();
    // insert replaces the selection and sends textChanged, so a picture field has run refresh
    // before `filled` goes out.
    edit_->insert(QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size())));
    Q_EMIT filled();
}

void PathField::choose()
{
    FileDialogState& state = chooserState(kind_);
    // Set at every showing because the page's folder may have changed; it counts only until a file
    // has been chosen.
    state.folder = pageFolder();
    const bool picture = kind_ == PathKind::Picture;
    const std::optional<QString> chosen = fileDialogs().choose(
        edit_->window(), picture ? FileDialogKind::Picture : FileDialogKind::Open,
        picture ? QStringLiteral("PictureChooser") : QStringLiteral("LinkChooser"), filters(kind_), state);
    // Nothing comes back on cancel, and the field keeps its text.
    if (chosen)
        takeFile(*chosen);
}

void PathField::copyBesidePage()
{
    const std::string folder = fileBytes(pageFolder());
    // The text is resolved again at the click, as nothing is kept from refresh. Text that names no
    // file here leaves nothing to copy.
    const std::optional<std::string> source = referencedFile(folder, edit_->text().toStdString());
    if (!source)
        return;
    std::string error;
    // The qualified name picks the free function; the bare one would find this method, which takes
    // no arguments.
    const std::optional<std::string> reference = zentiro::copyBesidePage(folder, *source, letters(), error);
    if (!reference) {
        messageBoxes().error(edit_->window(), QString::fromUtf16(kSystemErrorTitle),
                             QStringLiteral("Рисунок не скопирован: %1.").arg(QString::fromLocal8Bit(error.c_str())));
        return;
    }
    write(*reference);
}

void PathField::refresh()
{
    if (kind_ != PathKind::Picture)
        return;
    const std::string folder = fileBytes(pageFolder());
    const std::string text = edit_->text().toStdString();
    const std::optional<std::string> file = referencedFile(folder, text);
    showPlace(picturePlace(folder, text));
    const QString path = file ? fileText(*file) : QString();
    // Set before the request: an empty path can be answered inside request itself, and showFacts
    // compares the answer with this.
    asked_ = path;
    // The file the text names, its escapes decoded.
    edit_->setToolTip(shownFileName(path));
    if (!file && !edit_->text().trimmed().isEmpty()) {
        // Not a file on this machine: an address on the network, which the preview never fetches.
        thumbnail_->clear();
        note_->setText(QStringLiteral("Адрес в сети: просмотр его не покажет"));
        return;
    }
    // An empty field comes here too, with an empty path, and is answered as missing, which clears
    // the thumbnail.
    reader_->request(path);
}

void PathField::showFacts(const QString& path, const PictureFacts& facts)
{
    // An answer for a file the field has stopped naming is dropped. An empty path gets an empty
    // note, since no file was named that could be missing.
    if (path == asked_)
        showPictureFacts(thumbnail_, note_, facts, path.isEmpty() ? QString() : QStringLiteral("Рисунок не найден"));
}

void PathField::showPlace(PicturePlace place)
{
    switch (place) {
    case PicturePlace::OutsideTree:
        place_->setText(QStringLiteral("Просмотр его не покажет"));
        place_->setToolTip(
            QStringLiteral("Рисунок лежит вне папок, которые показывает просмотр: ни просмотр, "
                           "ни браузер на другом компьютере его не найдут."));
        break;
    case PicturePlace::NotForStartPage:
        place_->setText(QStringLiteral("Начальная страничка его не найдёт"));
        place_->setToolTip(
            QStringLiteral("«Закончить страничку» пишет начальную страничку в папку «Странички», "
                           "на папку ниже: оттуда этот путь ведёт к другому файлу."));
        break;
    case PicturePlace::NoFile:
    case PicturePlace::Shown:
        place_->clear();
        place_->setToolTip(QString());
        break;
    }
    // Copying is offered just for the two places where a file exists but would not be shown
    // everywhere.
    const bool offer = place == PicturePlace::OutsideTree || place == PicturePlace::NotForStartPage;
    place_->setVisible(offer);
    copy_->setVisible(offer);
}

bool PathField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!droppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            // Stops the event here; a drag without a local file goes on to the edit's own
            // handling.
            return true;
        }
    }
    if (watched == edit_ && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drop->mimeData());
        if (!file.isEmpty()) {
            // The file is taken whatever its suffix: takesByName is not asked here.
            takeFile(file);
            drop->acceptProposedAction();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zentiro

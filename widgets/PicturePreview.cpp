// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PicturePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QThreadPool>
#include <QVBoxLayout>
#include <utility>
#include <QtConcurrent/QtConcurrentRun>

namespace zentiro {

namespace {

// One thread for all thumbnails: a huge picture waits its turn instead of taking every core.
QThreadPool& thumbnailPool()
{
    // Kept for the whole run and not deleted: the destructor of a QThreadPool waits for running
    // work, so a slow picture could hold up the exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

}  // namespace

PictureFacts readPictureFacts(const QString& path, QSize box)
{
    PictureFacts facts;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return facts;
    // From here on a file exists. The kind is set before decoding, so that the early return below
    // already reports it as unreadable.
    facts.kind = PictureFacts::Kind::Unreadable;
    QImageReader reader(path);
    // Turns the picture as its orientation data says.
    reader.setAutoTransform(true);
    // The content decides, not the suffix: a JPEG named .png is still read.
    reader.setDecideFormatFromContent(true);
    facts.size = reader.size();
    // With a box of 28 by 28, a picture of 640 by 480 is read at 28 by 21, and one of 16 by 16
    // stays as it is.
    if (facts.size.isValid() && !facts.size.isEmpty()) {
        // A thumbnail is never larger than the picture.
        QSize scaled = facts.size.scaled(box, Qt::KeepAspectRatio);
        if (scaled.width() > facts.size.width() || scaled.height() > facts.size.height())
            scaled = facts.size;
        // A very long picture can round to nothing: 10000 by 100 in a box of 28 gives 28 by 0,
        // which becomes 28 by 1.
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return facts;
    if (!facts.size.isValid())
        facts.size = image.size();
    // The header gives the size as stored, before the turn. The bit is set for each quarter turn,
    // so 4000 by 3000 is reported as 3000 by 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        facts.size.transpose();
    // Still possible when the header gave no size to scale from, or when a quarter turn swaps the
    // sides in a box that is not square.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    facts.kind = PictureFacts::Kind::Picture;
    facts.thumbnail = std::move(image);
    return facts;
}

QString pictureSizeText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

void showPictureFacts(QLabel* thumbnail, QLabel* note, const PictureFacts& facts, const QString& missing)
{
    const bool picture = facts.kind == PictureFacts::Kind::Picture;
    // The pixmap is made here, on the window's thread; the reading thread hands over only a
    // QImage. An empty pixmap clears the old thumbnail.
    thumbnail->setPixmap(picture ? QPixmap::fromImage(facts.thumbnail) : QPixmap());
    switch (facts.kind) {
    case PictureFacts::Kind::Picture:
        note->setText(pictureSizeText(facts.size));
        break;
    case PictureFacts::Kind::Unreadable:
        note->setText(QStringLiteral("Рисунок не читается"));
        break;
    case PictureFacts::Kind::Missing:
        note->setText(missing);
        break;
    }
}

PictureFactsReader::PictureFactsReader(QSize box, QObject* parent)
    : QObject(parent), box_(box), watcher_(new QFutureWatcher<PictureFacts>(this))
{
    connect(watcher_, &QFutureWatcher<PictureFacts>::finished, this, &PictureFactsReader::finished);
}

PictureFactsReader::~PictureFactsReader()
{
    // The picture being read is left to its thread; its answer goes nowhere.
    watcher_->disconnect(this);
}

void PictureFactsReader::request(const QString& path)
{
    // Busy until the answer has been handled here, not only until the thread is done with it:
    // a picture read meanwhile would take the place of an answer still on its way.
    if (reading_) {
        // While a is read, a request for b and then one for c leave only c waiting; b is never
        // read.
        waiting_ = path;
        hasWaiting_ = true;
        return;
    }
    if (path.isEmpty()) {
        // Sent before request returns, so a caller must have noted the path it expects beforehand.
        Q_EMIT ready(path, PictureFacts{});
        return;
    }
    start(path);
}

void PictureFactsReader::start(const QString& path)
{
    reading_ = true;
    path_ = path;
    const QSize box = box_;
    // The job has its own copies of the path and the box and does not touch this object, which may
    // be gone before the read ends.
    watcher_->setFuture(QtConcurrent::run(&thumbnailPool(), [path, box] { return readPictureFacts(path, box); }));
}

void PictureFactsReader::finished()
{
    // Cleared first, or the request below would only put itself back in the queue.
    reading_ = false;
    const PictureFacts facts = watcher_->result();
    if (hasWaiting_ && waiting_ != path_) {
        // A later request is waiting: this answer is out of date.
        hasWaiting_ = false;
        // The exchange empties waiting_ and passes its old value on. That value may be an empty
        // path, which request answers at once.
        request(std::exchange(waiting_, QString()));
        return;
    }
    // Either nothing waits or the same file was asked for again, and this answer serves that
    // request too.
    hasWaiting_ = false;
    waiting_.clear();
    Q_EMIT ready(path_, facts);
}

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent), reader_(new PictureFactsReader(QSize(160, 160), this))
{
    setObjectName(QStringLiteral("PicturePreview"));
    thumbnail_ = new QLabel(this);
    thumbnail_->setObjectName(QStringLiteral("PictureThumbnail"));
    thumbnail_->setFixedSize(164, 164);
    thumbnail_->setAlignment(Qt::AlignCenter);
    thumbnail_->setFrameShape(QFrame::StyledPanel);
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("PictureSize"));
    size_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    size_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(thumbnail_);
    layout->addWidget(size_);
    layout->addStretch();
    connect(reader_, &PictureFactsReader::ready, this, &PicturePreview::showFacts);
}

void PicturePreview::showFile(const QString& path)
{
    // Set before the request, whose answer showFacts checks against it.
    shown_ = QFileInfo(path).isFile() ? path : QString();
    // Cleared at once, because the empty request may have to wait for a read in progress. For
    // another picture the old thumbnail stays until the new one is ready.
    if (shown_.isEmpty()) {
        thumbnail_->clear();
        size_->clear();
    }
    reader_->request(shown_);
}

void PicturePreview::showFacts(const QString& path, const PictureFacts& facts)
{
    // Drops the answer for a file the cursor has left.
    if (path == shown_)
        showPictureFacts(thumbnail_, size_, facts, QString());
}

void addPicturePreview(QFileDialog& dialog)
{
    auto* preview = new PicturePreview(&dialog);
    // The preview goes into a new column after the last one and spans all the rows. Without a grid
    // layout it is not placed in the dialog's layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::showFile);
}

}  // namespace zentiro

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Thumbnails of pictures, read off the window's thread: the picture fields of the dialogs show one
// of the picture they name, and the picture chooser one of the file under the cursor. A picture
// is decoded at the size of its thumbnail (a JPEG's decoder skips what it does not need), so that
// a photo of 50 megapixels or a broken file never holds the window up.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

class QFileDialog;
class QLabel;
template <class T>
class QFutureWatcher;

namespace zentiro {

struct PictureFacts {
    enum class Kind { Missing, Unreadable, Picture };
    Kind kind = Kind::Missing;
    QSize size;        // in pixels; known for some unreadable files too, from their header
    QImage thumbnail;  // fits the box asked for, never larger than the picture
};

// What the file at `path` holds as a picture, its thumbnail fitting `box`. Slow for a large file:
// run it off the window's thread.
PictureFacts readPictureFacts(const QString& path, QSize box);

// "640 × 480", the size as the fields and the chooser show it.
QString pictureSizeText(QSize size);
// The facts as the fields and the chooser show them: the thumbnail, and beside it the size, or
// «Рисунок не читается», or `missing` where there is no file.
void showPictureFacts(QLabel* thumbnail, QLabel* note, const PictureFacts& facts, const QString& missing);

// Reads one picture's facts at a time on a thread of its own pool and hands them over on the
// object's thread. A request made while a picture is being read waits for it, and replaces any
// request that was waiting already: only the latest is answered.
class PictureFactsReader : public QObject {
    Q_OBJECT
public:
    PictureFactsReader(QSize box, QObject* parent);
    ~PictureFactsReader() override;

    // Reads the file at `path` (an absolute path); an empty path is answered at once as missing.
    void request(const QString& path);

Q_SIGNALS:
    void ready(const QString& path, const zentiro::PictureFacts& facts);

private:
    void start(const QString& path);
    void finished();

    QSize box_;
    bool reading_ = false;  // from the start of a read until its answer is handled
    QString path_;          // the file being read
    QString waiting_;
    bool hasWaiting_ = false;
    QFutureWatcher<PictureFacts>* watcher_;
};

// The chooser's preview: a thumbnail (PictureThumbnail) and the picture's size in pixels or why
// there is no picture (PictureSize), of the file under the cursor.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);
    // Shows the picture at `path`; any other file, a folder or an empty path shows nothing.
    void showFile(const QString& path);

private:
    void showFacts(const QString& path, const PictureFacts& facts);

    PictureFactsReader* reader_;
    QLabel* thumbnail_;
    QLabel* size_;
    QString shown_;
};

// Puts a preview beside the file list of Qt's own file dialog, following the file under the cursor.
void addPicturePreview(QFileDialog& dialog);

}  // namespace zentiro

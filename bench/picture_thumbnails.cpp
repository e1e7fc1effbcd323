// SPDX-License-Identifier: GPL-3.0-or-later
// The picture dialog keeps painting while a thumbnail is read: for a 50-megapixel JPEG, the same
// file cut short, and a file of noise named as a picture, the path is put into the picture
// field and, until the field's note shows the picture's size (or why there is none), the longest
// pause between two ticks of a 5 ms timer that asks the dialog to repaint is measured. Beside it,
// how long the same file takes to read whole on the window's thread: the pause the dialog would
// make if it read pictures there. Prints "key value" lines for bench.sh.
// Usage: picture_thumbnails [FOLDER]   (the pictures are made there, by default in a temporary folder)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "core/page/PageLines.h"
#include "dialogs/PictureDialog.h"

namespace {

struct Figures {
    double shownMs = -1;
    double longestPauseMs = -1;
    QString note;
};

// Puts the path into the dialog's field and watches until the note changes.
Figures watch(zentiro::PictureDialog& dialog, const QString& path)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("PictureNote"));
    edit->setText(QStringLiteral("nothing-here.png"));
    while (note->text() != QStringLiteral("Рисунок не найден"))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString before = note->text();

    Figures f;
    QElapsedTimer clock, sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    double longest = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        dialog.update();
    });
    clock.start();
    sinceTick.start();
    ticks.start();
    edit->setText(path);
    while (note->text() == before && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.shownMs = clock.nsecsElapsed() / 1e6;
    // One more tick after the note, so that the last pause is counted too.
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticks.stop();
    f.longestPauseMs = std::max(longest, 0.0);
    f.note = note->text();
    return f;
}

double wholeReadMs(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QImageReader reader(path);
    reader.setAllocationLimit(0);
    const QImage image = reader.read();
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    const QString big = folder + QStringLiteral("/50mp.jpg");
    if (!QFile::exists(big)) {
        QImage image(8660, 5774, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
        if (!image.save(big, "JPEG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(big));
            return 1;
        }
    }
    QFile whole(big);
    whole.open(QIODevice::ReadOnly);
    const QByteArray bytes = whole.readAll();
    const QString cut = folder + QStringLiteral("/cut.jpg");
    QFile cutFile(cut);
    cutFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    cutFile.write(bytes.left(bytes.size() / 3));
    cutFile.close();
    const QString noise = folder + QStringLiteral("/noise.png");
    QFile noiseFile(noise);
    noiseFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray random(20 * 1024 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    noiseFile.write(random);
    noiseFile.close();

    zentiro::PageLines page;
    zentiro::PictureDialog dialog(page);
    dialog.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const struct {
        const char* key;
        QString path;
    } files[] = {{"jpeg_50mp", big}, {"jpeg_cut", cut}, {"noise", noise}};
    for (const auto& file : files) {
        const Figures f = watch(dialog, file.path);
        std::printf("thumbnail_%s_shown_ms %.1f\n", file.key, f.shownMs);
        std::printf("thumbnail_%s_longest_pause_ms %.1f\n", file.key, f.longestPauseMs);
        std::printf("thumbnail_%s_whole_read_ms %.1f\n", file.key, wholeReadMs(file.path));
        std::fprintf(stderr, "%s: %s\n", file.key, qPrintable(f.note));
    }
    return 0;
}

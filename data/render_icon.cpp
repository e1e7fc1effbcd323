// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's scalable icon into a square PNG picture of the given size, for the icon
// theme's folders of fixed sizes (desktops that draw no SVG look only there).
// Usage: zentiro-render-icon ICON.svg SIZE OUT.png

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    // No window and no platform: the build may run without a display, and the icon has no text.
    QCoreApplication app(argc, argv);
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "not a size: %s\n", argv[2]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    // Drawn at the size asked for rather than scaled from a picture of another size.
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

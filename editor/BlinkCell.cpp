// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BlinkCell.h"

#include <QPaintEngine>
#include <QPainter>

namespace zentiro {

namespace {

// The pixels the painter paints, where it paints into an image (the window's own, as a
// window's backing store is on the raster platforms); null elsewhere.
QImage* paintedImage(QPainter& painter)
{
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// Where `rect` of the view lies in those pixels.
QRect paintedPixels(const QPainter& painter, const QRect& rect)
{
    return painter.deviceTransform().mapRect(QRectF(rect)).toAlignedRect();
}

}  // namespace

void BlinkCell::keep(QPainter& painter, const QRect& cell, bool cursorOn)
{
    QImage* image = paintedImage(painter);
    const QRect pixels = paintedPixels(painter, cell);
    if (!image || !image->rect().contains(pixels) || (cell_.isValid() && pixels != pixels_)) {
        forget();
        return;
    }
    cell_ = cell;
    pixels_ = pixels;
    QImage& shown = shown_[cursorOn ? 1 : 0];
    shown = image->copy(pixels);
    shown.setDevicePixelRatio(1);
}

bool BlinkCell::putBack(QPainter& painter, const QRect& cell, bool cursorOn) const
{
    const QImage& shown = shown_[cursorOn ? 1 : 0];
    QImage* image = paintedImage(painter);
    if (shown.isNull() || !image || paintedPixels(painter, cell) != pixels_)
        return false;
    // In the image's own pixels, one for one.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(pixels_.topLeft(), shown);
    return true;
}

}  // namespace zentiro

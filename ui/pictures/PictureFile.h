// What a picture file from outside holds, read from its own blocks before a decoder sees it, and its first
// picture decoded within those bounds. Any thread: the web's pictures are decoded on PictureWorkers.
//
// A decoder's header scan reports what a file announces, which is not always what it makes: a GIF's frame
// may announce one pixel while its decoder paints a logical screen of 8000 x 4000, and a JPEG of a few
// kilobytes may hold thousands of scans, each of which the decoder walks over the whole picture. So the
// scan here walks a GIF's logical screen and each of its frames, and counts a JPEG's scans; and what the
// decoder makes is checked against it once more.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ui {

/// `netpbm` is the plain format of grey and colour maps (PBM, PGM, PPM), in which image codes come.
enum class PictureKind { png, jpeg, gif, netpbm };

struct PictureFile {
    PictureKind kind = PictureKind::png;
    /// The name of the decoder that takes it.
    const char* format = "png";
    /// In pixels, as stored (before a turn that the file asks for): the largest that its decoder makes.
    QSize size;
    int frames = 1;
    /// Empty when the file may be decoded; else why it may not.
    QString fault;
};

/// Pictures beyond this are not decoded at all: a photo of a phone's camera (12 million) passes, and a
/// picture that cannot be decoded at a smaller size while it is read takes no more than 64 MB on its way.
constexpr qint64 maxPicturePixels = 4096 * 4096;
/// Real progressive files have about ten scans; the decoder walks the whole picture for each one.
constexpr int maxJpegScans = 64;

/// Only these kinds are shown from outside: they are what the platform's servers send, and what is scanned
/// here.
PictureFile scanPicture(const QByteArray& bytes);

struct DecodedPicture {
    /// Null when the file is refused. The first frame, upright, in a format that the screen takes as it is.
    QImage image;
    /// In pixels, upright: the picture's own size, whatever it was decoded at.
    QSize size;
    bool isAnimated = false;
    QString fault;
};

/// Decodes the first picture of the file to cover `shownPixels` (in its own proportions) and no larger.
DecodedPicture decodePicture(const QByteArray& bytes, QSize shownPixels);

/// The size that covers `shown` in the picture's proportions, and no larger than the picture.
QSize coveringSize(QSize picture, QSize shown);

/// For the screen: premultiplied when it has alpha, so that a pixmap takes it as it is.
QImage forScreen(QImage image);

}  // namespace ui

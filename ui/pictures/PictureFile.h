// What a picture file from outside holds, read from its own blocks before a decoder sees it, and its first
// picture decoded within those bounds. Any thread: the web's pictures are decoded on PictureWorkers.
//
// A decoder's header scan reports what a file announces, which is not always what it makes: a GIF's frame
// may announce one pixel while its decoder paints a logical screen of 8000 x 4000, and a JPEG of a few
// kilobytes may hold thousands of scans, each of which the decoder walks over the whole picture. So the
// scan here walks a GIF's logical screen and each of its frames, and counts a JPEG's scans; and what the
// decoder makes is checked against it once more.
//
// What a decode holds grows with more than the pixels: 16 bits a channel take twice the memory of 8, and a
// progressive JPEG keeps the coefficients of every block of every component until its last scan. So the scan
// also reads what the decoder will make of each pixel and what it keeps beside them, and a file whose decode
// would hold more than maxDecodeBytes is refused before a decoder sees it.
//
// Beside its pixels a file may carry metadata, which a decoder keeps whole, inflated and copied into texts:
// sixty compressed texts of 8 KB that each inflate to 8 MB would hold 2 GB. So the scan walks a PNG's chunks
// and a JPEG's segments and sets aside what the picture's look does not need; its decoder is given the file
// without them (SplicedBuffer).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "ui/pictures/SplicedBuffer.h"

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
    /// What its decoder makes of a pixel: at most, and at least. A picture made of fewer than 4 bytes a pixel
    /// is copied to the screen's format; one of 4 or 8 is turned into it where it lies.
    int maxPixelBytes = 4;
    int minPixelBytes = 4;
    /// What the decoder keeps beside the picture while it reads, and which grows with it: the coefficients of
    /// a JPEG of several scans, the copy of what a GIF's frame restores, the rows of a JPEG in flight.
    qint64 decoderBytes = 0;
    /// What its decoder is not given, in order: the metadata that the look does not need.
    SplicedBuffer::Ranges leftOut;
    /// Empty when the file may be decoded; else why it may not.
    QString fault;
};

/// Pictures beyond this are not decoded at all: a photo of a phone's camera (12 million) passes.
constexpr qint64 maxPicturePixels = 4096 * 4096;
/// The most that one decode holds at once: the picture as its decoder makes it, what the decoder keeps
/// beside it and any copy on the way to the screen's format, 64 MB, as a picture of maxPicturePixels at 4
/// bytes a pixel. The picture at the size shown comes beside it, as do the few hundred kilobytes of state
/// that each decoder keeps whatever the picture.
constexpr qint64 maxDecodeBytes = 4 * maxPicturePixels;
/// Real progressive files have about ten scans; the decoder walks the whole picture for each one.
constexpr int maxJpegScans = 64;

/// Kept for the look: a PNG's palette, transparency, gamma and colour chunks; a JPEG's JFIF and Adobe
/// segments, which say how its colours are coded, the first EXIF segment, which says how it is turned, and
/// its colour profile. Left out: texts, comments, thumbnails, an animated PNG's further frames and all else,
/// which then cost nothing however large. Of texts (a PNG's text chunks, a JPEG's comments) real pictures
/// carry a few kilobytes; a file with more than this is no picture but a carrier of text, and is refused.
constexpr qint64 maxPictureTextBytes = 1 << 20;
/// Real pictures carry their metadata in a few places; each place costs a note here and a piece of the
/// buffer that passes over it, so a file of metadata in more places than this, apart, is refused.
constexpr qsizetype maxLeftOutRanges = 4096;
/// A colour profile is a few kilobytes (sRGB's is 3 KB); one beyond this is left out, and the picture is
/// taken for sRGB.
constexpr qint64 maxColourProfileBytes = 256 << 10;

/// Only these kinds are shown from outside: they are what the platform's servers send, and what is scanned
/// here.
PictureFile scanPicture(const QByteArray& bytes);

struct DecodedPicture {
    /// Null when the file is refused. The first frame, upright, in a format that the screen takes as it is.
    QImage image;
    /// In pixels, upright: the picture's own size, whatever it was decoded at.
    QSize size;
    bool isAnimated = false;
    /// What decoding one of its frames holds at most: for an animation, what its player keeps while it plays.
    qint64 decodeBytes = 0;
    QString fault;
};

/// Decodes the first picture of the file to cover `shownPixels` (in its own proportions) and no larger.
DecodedPicture decodePicture(const QByteArray& bytes, QSize shownPixels);

/// The size that covers `shown` in the picture's proportions, and no larger than the picture.
QSize coveringSize(QSize picture, QSize shown);

/// For the screen: premultiplied when it has alpha, so that a pixmap takes it as it is.
QImage forScreen(QImage image);

}  // namespace ui

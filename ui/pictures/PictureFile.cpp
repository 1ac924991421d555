#include "ui/pictures/PictureFile.h"

#include <QImageReader>
#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <vector>

#include <zlib.h>

namespace ui {
namespace {

/// Reads what a file holds at an offset, as nothing when the file ends there.
class Bytes {
public:
    explicit Bytes(const QByteArray& bytes) : bytes_(bytes) {}

    qsizetype size() const { return bytes_.size(); }
    bool has(qsizetype at, qsizetype count) const { return at >= 0 && count <= size() - at; }
    int byte(qsizetype at) const { return has(at, 1) ? static_cast<unsigned char>(bytes_[at]) : -1; }
    int little16(qsizetype at) const { return has(at, 2) ? byte(at) | byte(at + 1) << 8 : -1; }
    int big16(qsizetype at) const { return has(at, 2) ? byte(at) << 8 | byte(at + 1) : -1; }
    qint64 big32(qsizetype at) const { return has(at, 4) ? qint64{big16(at)} << 16 | big16(at + 2) : -1; }
    bool startsWith(const char* prefix, qsizetype length) const {
        return bytes_.startsWith(QByteArrayView(prefix, length));
    }
    /// As much of `count` bytes as the file holds.
    QByteArrayView view(qsizetype at, qsizetype count) const {
        return has(at, 0) ? QByteArrayView(bytes_).sliced(at, std::min(count, size() - at))
                          : QByteArrayView();
    }

private:
    const QByteArray& bytes_;
};

QString sizeFault(const char* what, qint64 width, qint64 height) {
    return QString("%1 of %2 x %3 pixels, larger than %4")
        .arg(what)
        .arg(width)
        .arg(height)
        .arg(maxPicturePixels);
}

/// Each side first: two sides of 32 bits each would overflow their product.
bool isTooLarge(qint64 width, qint64 height) {
    return width > maxPicturePixels || height > maxPicturePixels || width * height > maxPicturePixels;
}

qint64 divideUp(qint64 value, qint64 divisor) {
    return (value + divisor - 1) / divisor;
}

/// A range after those in `ranges`, joined to the last where it follows on from it: what a file of a million
/// small pieces side by side notes is one range. False where it would be one more than maxLeftOutRanges.
bool addRange(SplicedBuffer::Ranges& ranges, qsizetype from, qsizetype to) {
    if (!ranges.empty() && ranges.back().second == from) {
        ranges.back().second = to;
        return true;
    }
    if (std::ssize(ranges) >= maxLeftOutRanges) {
        return false;
    }
    ranges.emplace_back(from, to);
    return true;
}

QString rangesFault() {
    return QString("a picture with metadata in more than %1 places").arg(maxLeftOutRanges);
}

/// Notes what the decoder is not given. Its texts count: once they pass maxPictureTextBytes, the file is
/// refused.
bool setAside(PictureFile& file, qint64& textBytes, qsizetype from, qsizetype to, bool isText) {
    if (!addRange(file.leftOut, from, to)) {
        file.fault = rangesFault();
        return false;
    }
    textBytes += isText ? to - from : 0;
    if (textBytes > maxPictureTextBytes) {
        file.fault = QString("a picture with more than %1 kB of text").arg(maxPictureTextBytes >> 10);
        return false;
    }
    return true;
}

/// The size that a zlib stream's first four bytes give, as an ICC profile begins: what its decoder inflates
/// it to. -1 where the stream does not hold them.
qint64 inflatedProfileBytes(QByteArrayView stream) {
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK) {
        return -1;
    }
    std::array<unsigned char, 4> head{};
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = static_cast<uInt>(std::min<qsizetype>(stream.size(), 1 << 20));
    inflater.next_out = head.data();
    inflater.avail_out = head.size();
    inflate(&inflater, Z_SYNC_FLUSH);
    const bool isWhole = inflater.avail_out == 0;
    inflateEnd(&inflater);
    return isWhole ? qint64{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3] : -1;
}

/// Besides the critical chunks (whose first letter is a capital), the decoder is given those that its look
/// needs, and one colour profile of up to maxColourProfileBytes. A chunk is its length, its type, its data
/// and a checksum.
void setAsidePngMetadata(const Bytes& bytes, PictureFile& file) {
    constexpr std::array<QByteArrayView, 5> looks{"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
    constexpr std::array<QByteArrayView, 3> texts{"tEXt", "zTXt", "iTXt"};
    constexpr qsizetype framingBytes = 12;
    bool hasProfile = false;
    qint64 textBytes = 0;
    for (qsizetype at = 8; bytes.has(at, 8);) {
        const qint64 length = bytes.big32(at);
        const QByteArrayView type = bytes.view(at + 4, 4);
        const qsizetype end = std::min(at + framingBytes + length, bytes.size());
        bool isKept = (bytes.byte(at + 4) & 0x20) == 0 || std::ranges::find(looks, type) != looks.end();
        if (type == "iCCP" && !hasProfile) {
            // Its name, a zero, the compression's method and then the profile, compressed.
            const QByteArrayView data = bytes.view(at + 8, length);
            const qsizetype nameEnd = data.indexOf('\0');
            const qint64 profileBytes = nameEnd < 0 || nameEnd + 2 > data.size()
                                            ? -1
                                            : inflatedProfileBytes(data.sliced(nameEnd + 2));
            isKept = hasProfile = profileBytes > 0 && profileBytes <= maxColourProfileBytes;
        }
        const bool isText = std::ranges::find(texts, type) != texts.end();
        if (!isKept && !setAside(file, textBytes, at, end, isText)) {
            return;
        }
        if (type == "IEND" || end == bytes.size()) {
            break;
        }
        at = end;
    }
}

PictureFile scanPng(const Bytes& bytes) {
    PictureFile file{.kind = PictureKind::png, .format = "png"};
    // The signature, then the header chunk's length and type.
    constexpr qsizetype headerAt = 16;
    const qint64 width = bytes.big32(headerAt);
    const qint64 height = bytes.big32(headerAt + 4);
    const int bitDepth = bytes.byte(headerAt + 8);
    const int colourType = bytes.byte(headerAt + 9);
    // 16 bits a channel become 8 bytes a pixel, or 2 of grey; grey and a palette of 8 bits or fewer 1.
    constexpr int grey = 0;
    constexpr int palette = 3;
    if (bitDepth == 16) {
        file.maxPixelBytes = 8;
        file.minPixelBytes = colourType == grey ? 2 : 8;
    } else if (colourType == grey || colourType == palette) {
        file.minPixelBytes = 1;
    }
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", headerAt) || width <= 0 || height <= 0) {
        file.fault = "a PNG file without a header";
    } else if (isTooLarge(width, height)) {
        file.fault = sizeFault("a picture", width, height);
    } else {
        file.size = QSize(static_cast<int>(width), static_cast<int>(height));
        setAsidePngMetadata(bytes, file);
    }
    return file;
}

struct JpegComponent {
    int across = 1;  ///< Its sampling factors, 1 to 4.
    int down = 1;
};

/// As the decoder lays out its buffers: the rows of a few groups of blocks in flight, and, where a file
/// holds more than one scan or another than a sequential one, the coefficients of every block of the
/// picture, 64 of 2 bytes each, padded to whole groups of the component's sampling.
qint64 jpegDecoderBytes(QSize size, const std::vector<JpegComponent>& components, bool keepsCoefficients) {
    constexpr qint64 blockSide = 8;
    constexpr qint64 coefficientBytes = 64 * 2;
    constexpr qint64 groupsInFlight = 3;
    int maxAcross = 1;
    int maxDown = 1;
    for (const JpegComponent& component : components) {
        maxAcross = std::max(maxAcross, component.across);
        maxDown = std::max(maxDown, component.down);
    }
    qint64 bytes = 0;
    for (const JpegComponent& component : components) {
        const qint64 blocksAcross = divideUp(qint64{size.width()} * component.across, maxAcross * blockSide);
        const qint64 blocksDown = divideUp(qint64{size.height()} * component.down, maxDown * blockSide);
        bytes += blocksAcross * blockSide * component.down * blockSide * groupsInFlight +
                 qint64{size.width()} * maxDown * blockSide;
        if (keepsCoefficients) {
            bytes += divideUp(blocksAcross, component.across) * component.across *
                     divideUp(blocksDown, component.down) * component.down * coefficientBytes;
        }
    }
    return bytes;
}

/// What of a JPEG's application segments and comments its decoder is given: the first JFIF, EXIF and Adobe
/// segments, and the pieces of its colour profile as long as they stay within maxColourProfileBytes.
class JpegMetadata {
public:
    /// Of the segment from `at` to `end`, whose marker is `marker` and whose own bytes begin at `dataAt`,
    /// after its length. False once the file is refused.
    bool note(const Bytes& bytes, PictureFile& file, int marker, qsizetype at, qsizetype dataAt,
              qsizetype end) {
        const bool isApplication = marker >= 0xE0 && marker <= 0xEF;
        if (!isApplication && marker != 0xFE) {
            return true;
        }
        const QByteArrayView data = bytes.view(dataAt, end - dataAt);
        if (marker == 0xE2 && data.startsWith(QByteArrayView("ICC_PROFILE\0", 12))) {
            profileBytes_ += end - at;
            if (!addRange(profile_, at, end)) {
                file.fault = rangesFault();
                return false;
            }
            return true;
        }
        bool& isTaken = marker == 0xE0 ? hasJfif_ : marker == 0xEE ? hasAdobe_ : hasExif_;
        const bool isLook = marker == 0xE0 || marker == 0xEE ||
                            (marker == 0xE1 && data.startsWith(QByteArrayView("Exif\0\0", 6)));
        if (isLook && !isTaken) {
            isTaken = true;
            return true;
        }
        return setAside(file, textBytes_, at, end, marker == 0xFE);
    }

    /// Once every segment has been noted: a profile beyond its bound is left out, the whole of it, among the
    /// rest in order. False once the file is refused.
    bool finish(PictureFile& file) {
        if (profileBytes_ <= maxColourProfileBytes) {
            return true;
        }
        SplicedBuffer::Ranges noted;
        std::ranges::merge(file.leftOut, profile_, std::back_inserter(noted));
        file.leftOut.clear();
        return std::ranges::all_of(noted, [&](const auto& range) {
            return setAside(file, textBytes_, range.first, range.second, false);
        });
    }

private:
    SplicedBuffer::Ranges profile_;
    qint64 profileBytes_ = 0;
    qint64 textBytes_ = 0;
    bool hasJfif_ = false;
    bool hasExif_ = false;
    bool hasAdobe_ = false;
};

/// Every marker that the decoder acts on is counted, also one behind bytes that are no marker: the decoder
/// skips those in search of the next. A segment's own bytes are passed over by its length.
PictureFile scanJpeg(const Bytes& bytes) {
    PictureFile file{.kind = PictureKind::jpeg, .format = "jpeg"};
    JpegMetadata metadata;
    int scans = 0;
    std::vector<JpegComponent> components;
    bool isSequential = false;
    bool firstScanIsWhole = false;
    for (qsizetype at = 2; at < bytes.size();) {
        if (bytes.byte(at) != 0xFF) {
            ++at;
            continue;
        }
        const qsizetype markerAt = at;
        while (bytes.byte(at) == 0xFF) {
            ++at;
        }
        const int marker = bytes.byte(at++);
        const bool hasNoLength = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (marker == 0xD9 || marker < 0) {
            break;
        }
        if (hasNoLength) {
            continue;
        }
        // A length below its own two bytes: the decoder reads a comment or an application segment as those
        // two alone and goes on after them (and refuses any other segment), as must the scan.
        const int length = std::max(2, bytes.big16(at));
        if (!bytes.has(at, 2)) {
            break;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && !file.size.isValid()) {
            const int height = bytes.big16(at + 3);
            const int width = bytes.big16(at + 5);
            if (width <= 0 || height <= 0) {
                file.fault = "a JPEG file without its size";
                return file;
            }
            file.size = QSize(width, height);
            isSequential = marker == 0xC0 || marker == 0xC1;
            // The identifier, the sampling factors and the table of each component.
            const int count = std::max(0, bytes.byte(at + 7));
            for (int index = 0; index < count && bytes.has(at + 8 + 3 * index, 3); ++index) {
                const int sampling = bytes.byte(at + 9 + 3 * index);
                components.push_back({std::clamp(sampling >> 4, 1, 4), std::clamp(sampling & 0x0F, 1, 4)});
            }
        }
        if (marker == 0xDA && ++scans > maxJpegScans) {
            file.fault = QString("a JPEG file of more than %1 scans").arg(maxJpegScans);
            return file;
        }
        if (marker == 0xDA && scans == 1) {
            firstScanIsWhole = bytes.byte(at + 2) >= static_cast<int>(components.size());
        }
        if (!metadata.note(bytes, file, marker, markerAt, at + 2, std::min(at + length, bytes.size()))) {
            return file;
        }
        at += length;
    }
    if (!metadata.finish(file)) {
        return file;
    }
    if (!file.size.isValid()) {
        file.fault = "a JPEG file without its size";
    } else if (isTooLarge(file.size.width(), file.size.height())) {
        file.fault = sizeFault("a picture", file.size.width(), file.size.height());
    }
    if (components.empty()) {
        components.resize(1);
    }
    file.minPixelBytes = components.size() == 1 ? 1 : 4;
    const bool keepsCoefficients = !isSequential || scans > 1 || !firstScanIsWhole;
    file.decoderBytes = jpegDecoderBytes(file.size, components, keepsCoefficients);
    return file;
}

/// Past a chain of sub-blocks, each led by its length and the chain by one of 0.
qsizetype afterSubBlocks(const Bytes& bytes, qsizetype at) {
    for (int length = bytes.byte(at); length > 0; length = bytes.byte(at)) {
        at += 1 + length;
    }
    return at + 1;
}

qsizetype afterColourTable(int flags, qsizetype at) {
    return flags & 0x80 ? at + (qsizetype{3} << ((flags & 0x07) + 1)) : at;
}

/// The decoder paints each frame onto the logical screen; where a screen is missing or smaller than a frame,
/// what covers both is taken for it. Before it paints a frame that is to restore what lay beneath, it keeps a
/// copy of 4 bytes a pixel as wide and as high as the largest such frame.
PictureFile scanGif(const Bytes& bytes) {
    PictureFile file{.kind = PictureKind::gif, .format = "gif", .frames = 0};
    qint64 width = bytes.little16(6);
    qint64 height = bytes.little16(8);
    if (isTooLarge(width, height)) {
        file.fault = sizeFault("a logical screen", width, height);
        return file;
    }
    constexpr int restoresPrevious = 3;
    int disposal = 0;
    qint64 restoredWidth = 0;
    qint64 restoredHeight = 0;
    for (qsizetype at = afterColourTable(bytes.byte(10), 13); bytes.has(at, 1);) {
        const int introducer = bytes.byte(at);
        if (introducer == 0x21) {
            // A graphic control extension: its flags hold what becomes of the next frame.
            if (bytes.byte(at + 1) == 0xF9 && bytes.byte(at + 2) >= 1) {
                disposal = bytes.byte(at + 3) >> 2 & 0x07;
            }
            at = afterSubBlocks(bytes, at + 2);
        } else if (introducer == 0x2C && bytes.has(at, 10)) {
            const int left = bytes.little16(at + 1);
            const int top = bytes.little16(at + 3);
            const int frameWidth = bytes.little16(at + 5);
            const int frameHeight = bytes.little16(at + 7);
            if (isTooLarge(frameWidth, frameHeight)) {
                file.fault = sizeFault("a frame", frameWidth, frameHeight);
                return file;
            }
            width = std::max<qint64>(width, left + frameWidth);
            height = std::max<qint64>(height, top + frameHeight);
            if (disposal == restoresPrevious) {
                restoredWidth = std::max<qint64>(restoredWidth, frameWidth);
                restoredHeight = std::max<qint64>(restoredHeight, frameHeight);
            }
            disposal = 0;
            ++file.frames;
            // The colour table, the code size and the image's data.
            at = afterSubBlocks(bytes, afterColourTable(bytes.byte(at + 9), at + 10) + 1);
        } else {
            // The trailer, or bytes where the decoder stops as well.
            break;
        }
    }
    file.decoderBytes = 4 * restoredWidth * restoredHeight;
    if (file.frames == 0 || width <= 0 || height <= 0) {
        file.fault = "a GIF file without a frame";
    } else if (isTooLarge(width, height)) {
        file.fault = sizeFault("a picture whose frames cover", width, height);
    } else {
        file.size = QSize(static_cast<int>(width), static_cast<int>(height));
    }
    return file;
}

/// "P", the kind's digit, then the width and the height in decimal, among blanks and comments.
PictureFile scanNetpbm(const Bytes& bytes) {
    constexpr std::array<const char*, 3> formats{"pbm", "pgm", "ppm"};
    const int kind = (bytes.byte(1) - '1') % 3;
    PictureFile file{.kind = PictureKind::netpbm, .format = formats[kind]};
    // Its decoder makes 8 bits a channel, whatever the file holds: one bit or one byte of grey, or RGB.
    if (kind != 2) {
        file.maxPixelBytes = 1;
        file.minPixelBytes = 1;
    }
    constexpr qint64 maxSide = 1 << 20;
    std::array<qint64, 2> sides{};
    qsizetype at = 2;
    for (qint64& side : sides) {
        for (int next = bytes.byte(at); next == '#' || std::isspace(next); next = bytes.byte(++at)) {
            while (next == '#' && bytes.byte(at + 1) >= 0 && bytes.byte(at + 1) != '\n') {
                ++at;
            }
        }
        for (; std::isdigit(bytes.byte(at)) && side <= maxSide; ++at) {
            side = side * 10 + bytes.byte(at) - '0';
        }
    }
    if (sides[0] <= 0 || sides[1] <= 0) {
        file.fault = "a grey or colour map without its size";
    } else if (isTooLarge(sides[0], sides[1])) {
        file.fault = sizeFault("a picture", sides[0], sides[1]);
    } else {
        file.size = QSize(static_cast<int>(sides[0]), static_cast<int>(sides[1]));
    }
    return file;
}

}  // namespace

PictureFile scanPicture(const QByteArray& bytes) {
    const Bytes file(bytes);
    if (file.startsWith("\x89PNG", 4)) {
        return scanPng(file);
    }
    if (file.startsWith("\xFF\xD8", 2)) {
        return scanJpeg(file);
    }
    if (file.startsWith("GIF87a", 6) || file.startsWith("GIF89a", 6)) {
        return scanGif(file);
    }
    if (file.byte(0) == 'P' && file.byte(1) >= '1' && file.byte(1) <= '6') {
        return scanNetpbm(file);
    }
    return {.fault = "a file that is no PNG, JPEG, GIF or grey or colour map"};
}

QSize coveringSize(QSize picture, QSize shown) {
    const double scale = std::max(static_cast<double>(shown.width()) / picture.width(),
                                  static_cast<double>(shown.height()) / picture.height());
    if (scale >= 1) {
        return picture;
    }
    return {std::max(1, qRound(picture.width() * scale)), std::max(1, qRound(picture.height() * scale))};
}

QImage forScreen(QImage image) {
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

namespace {

qint64 pixelsOf(QSize size) {
    return qint64{size.width()} * size.height();
}

/// The size at which a JPEG's decoder makes it to cover `target`: a division by 1, 2, 4 or 8 that it does in
/// its transform, then a scale to the size asked. A decoder may divide by less than this, never by more.
QSize jpegReadSize(QSize stored, QSize target) {
    const int ratio = std::min(stored.width() / std::max(1, target.width()),
                               stored.height() / std::max(1, target.height()));
    int divisor = 1;
    while (divisor < 8 && divisor * 2 <= ratio) {
        divisor *= 2;
    }
    return {static_cast<int>(divideUp(stored.width(), divisor)),
            static_cast<int>(divideUp(stored.height(), divisor))};
}

/// How a picture goes from its decoder to the screen's format, and what it holds at most on the way.
struct DecodePlan {
    /// A picture made of fewer than 4 bytes a pixel is first brought down to cover this many times the size
    /// shown, without filtering, in its own format, and then copied to the screen's format.
    int roughFactor = 2;
    qint64 bytes = 0;
};

/// While it reads: the picture, the decoder's own, and a turned copy where the file asks for one. Then the
/// copy to the screen's format of a picture of fewer than 4 bytes a pixel, beside the picture that it copies.
DecodePlan planDecode(const PictureFile& file, QSize readSize, QSize shown, bool isTransformed) {
    const qint64 pixels = pixelsOf(readSize);
    const qint64 read = file.decoderBytes + file.maxPixelBytes * pixels * (isTransformed ? 2 : 1);
    const auto copying = [&](QSize rough) {
        if (file.minPixelBytes >= 4) {
            return qint64{0};
        }
        const qint64 roughPixels = rough == readSize ? 0 : pixelsOf(rough);
        return file.minPixelBytes * (pixels + roughPixels) + 4 * pixelsOf(rough);
    };
    // Twice the size shown keeps its detail; the size shown itself where that is all that fits.
    DecodePlan plan;
    if (std::max(read, copying(coveringSize(readSize, shown * plan.roughFactor))) > maxDecodeBytes) {
        plan.roughFactor = 1;
    }
    plan.bytes = std::max(read, copying(coveringSize(readSize, shown * plan.roughFactor)));
    return plan;
}

/// Turns a picture of 4 or 8 bytes a pixel into the screen's format where it lies, when nothing else holds
/// it; one of fewer bytes is brought down to `roughSize` first.
QImage toScreenFormat(QImage image, QSize roughSize) {
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.depth() < 32 && image.size() != roughSize) {
        image = image.scaled(roughSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    image.convertTo(format);
    return image;
}

}  // namespace

DecodedPicture decodePicture(const QByteArray& bytes, QSize shownPixels) {
    const PictureFile file = scanPicture(bytes);
    if (!file.fault.isEmpty()) {
        return {.fault = file.fault};
    }
    const bool isScaledWhileRead = file.kind == PictureKind::jpeg;
    QImage image;
    QSize upright;
    QSize target;
    DecodePlan plan;
    {
        // The reader goes before the picture is turned into the screen's format: a decoder may keep a share
        // of what it made, which the turn would then copy.
        SplicedBuffer buffer(bytes, file.leftOut);
        // Only the decoder of the kind that was scanned: no other may guess at the file.
        QImageReader reader(&buffer, file.format);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        const QImageIOHandler::Transformations transformation = reader.transformation();
        const bool isTurned = transformation.testFlag(QImageIOHandler::TransformationRotate90);
        upright = isTurned ? file.size.transposed() : file.size;
        target = coveringSize(upright, shownPixels);
        // A JPEG is decoded at a smaller size while it is read; the scaled size applies before the turn.
        const QSize readSize = isScaledWhileRead ? jpegReadSize(upright, target) : upright;
        plan = planDecode(file, readSize, target, transformation != QImageIOHandler::TransformationNone);
        if (plan.bytes > maxDecodeBytes) {
            return {.fault = QString("a picture whose decode would hold %1 MB, more than %2")
                                 .arg(divideUp(plan.bytes, 1 << 20))
                                 .arg(maxDecodeBytes >> 20)};
        }
        if (isScaledWhileRead && target != upright) {
            reader.setScaledSize(isTurned ? target.transposed() : target);
        }
        image = reader.read();
        if (image.isNull()) {
            return {.fault = "a file that cannot be decoded: " + reader.errorString()};
        }
    }
    const QSize announced = isScaledWhileRead ? target : upright;
    if (image.width() > announced.width() || image.height() > announced.height()) {
        return {.fault = QString("a picture decoded at %1 x %2 pixels, larger than its file announces")
                             .arg(image.width())
                             .arg(image.height())};
    }
    // A GIF's frames may reach beyond its logical screen, which the decoder keeps to: the picture is what
    // it made, not the larger size that the scan allowed for.
    const QSize size = isScaledWhileRead ? upright : image.size();
    const QSize shown = isScaledWhileRead ? target : coveringSize(size, shownPixels);
    image = toScreenFormat(std::move(image), coveringSize(image.size(), shown * plan.roughFactor));
    if (image.size() != shown) {
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A conversion that could not be made is a failure, never an empty picture.
    if (image.isNull()) {
        return {.fault = "a picture that could not be brought to the screen's format"};
    }
    return {.image = std::move(image),
            .size = size,
            .isAnimated = file.frames > 1,
            .decodeBytes = file.decoderBytes + file.maxPixelBytes * pixelsOf(file.size)};
}

}  // namespace ui

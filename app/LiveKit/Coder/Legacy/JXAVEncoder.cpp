#include "app/LiveKit/Coder/Legacy/JXAVEncoder.h"

#include <fstream>
#include <utility>

#include "app/LiveKit/Coder/Legacy/JXMP4Atom.h"
#include "app/LiveKit/Coder/Legacy/JXNALUnit.h"
#include "app/LiveKit/Objects/BigEndian.h"
#include "platform/codec/NalUnits.h"
#include "platform/storage/Folders.h"

namespace kx {
namespace {

using platform::NalType;

constexpr std::uintmax_t maxFileBytes = 52'428'800;
constexpr int fileCount = 5;
constexpr std::chrono::milliseconds pollInterval{20};
constexpr std::size_t lengthSizeOffset = 4;
constexpr int referenceMask = 0x60;

std::shared_ptr<std::istream> openFile(const std::filesystem::path& file) {
    return std::make_shared<std::ifstream>(file, std::ios::binary);
}

void removeFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

bool isReference(std::string_view unit) {
    return !unit.empty() && (unit.front() & referenceMask) != 0;
}

bool isSlice(NalType type) {
    return type >= NalType::slice && type <= NalType::idrSlice;
}

/// The units that go in front of a picture's slices.
bool opensPicture(NalType type) {
    constexpr auto accessUnitDelimiter = static_cast<NalType>(9);
    return type == NalType::sei || type == NalType::sps || type == NalType::pps ||
           type == accessUnitDelimiter;
}

}  // namespace

bool beginsNewPicture(std::string_view previous, std::string_view unit) {
    const NalType type = platform::nalType(unit);
    const NalType previousType = platform::nalType(previous);
    // An SEI or a parameter set after a slice opens the next picture, and the slices after it belong to the
    // picture it opened: the rules for slices would tear it off its picture, where it would use up a time.
    if (!isSlice(type)) {
        return isSlice(previousType) && opensPicture(type);
    }
    if (!isSlice(previousType)) {
        return !opensPicture(previousType);
    }
    if (isReference(previous) != isReference(unit) ||
        (previousType == NalType::idrSlice) != (type == NalType::idrSlice)) {
        return true;
    }
    JXNALUnit slice(unit);
    slice.readByte();
    return slice.readUnsigned() == 0 && !slice.hasFailed();
}

JXAVEncoder::JXAVEncoder(platform::Size size, int bitrate, int frameRate, Output output,
                         Parameters parameters)
    : size_(size),
      frameRate_(frameRate),
      output_(std::move(output)),
      parameters_(std::move(parameters)),
      bitrate_(bitrate),
      headerWriter_(makeWriter("params.mp4")),
      writer_(makeCaptureWriter()) {}

JXAVEncoder::~JXAVEncoder() {
    readQueue_.sync([this] { poll_.cancel(); });
    for (const Writer& writer : {headerWriter_, writer_}) {
        if (writer) {
            removeFile(writer->path());
        }
    }
}

void JXAVEncoder::encodeFrame(const platform::PixelBufferPtr& picture, std::uint64_t timeMs,
                              bool forceKeyFrame) {
    const std::chrono::milliseconds time(timeMs);
    const std::lock_guard lock(mutex_);
    // A movie's parameter sets are written when it ends, so the first picture also makes a movie of its own.
    if (const Writer header = std::move(headerWriter_); header && header->encodeFrame(picture, time)) {
        readQueue_.post([this, header, first = writer_->path()] {
            header->finishWithCompletionHandler([&] { parseParams(header->path()); });
            removeFile(header->path());
            startReading(first);
        });
    } else {
        swapIfDue();
    }
    const std::lock_guard timesLock(timesMutex_);
    if (writer_->encodeFrame(picture, time, forceKeyFrame)) {
        times_.push_back(timeMs);
    }
}

void JXAVEncoder::setBitrate(int bitrate) {
    const std::lock_guard lock(mutex_);
    bitrate_ = bitrate;
    bitrateChanged_ = true;
}

JXAVEncoder::Writer JXAVEncoder::makeWriter(const std::string& fileName) const {
    return std::make_shared<JXVideoEncoder>(platform::folders::temporary() / fileName, size_, bitrate_,
                                            frameRate_);
}

JXAVEncoder::Writer JXAVEncoder::makeCaptureWriter() {
    currentFile_ = currentFile_ % fileCount + 1;
    return makeWriter("capture" + std::to_string(currentFile_) + ".mp4");
}

void JXAVEncoder::swapIfDue() {
    std::error_code unreadable;
    const bool isFull = std::filesystem::file_size(writer_->path(), unreadable) > maxFileBytes && !unreadable;
    if (swapping_ || !(isFull || bitrateChanged_)) {
        return;
    }
    swapping_ = true;
    bitrateChanged_ = false;
    const Writer old = std::exchange(writer_, makeCaptureWriter());
    readQueue_.post([this, old, next = writer_->path()] { swapFiles(*old, next); });
}

void JXAVEncoder::parseParams(const std::filesystem::path& file) {
    const std::string avcC = readAvcRecord(JXMP4Atom::ofFile(openFile(file)));
    if (avcC.size() > lengthSizeOffset) {
        lengthBytes_ = (avcC[lengthSizeOffset] & 3) + 1;
        parameters_(avcC);
    }
}

void JXAVEncoder::startReading(const std::filesystem::path& file) {
    if (lengthBytes_ > 0) {
        input_ = openFile(file);
        mediaBytesRead_ = 0;
        poll_.startRepeating(pollInterval, [this] { onFileUpdate(); });
    }
}

void JXAVEncoder::swapFiles(JXVideoEncoder& old, const std::filesystem::path& next) {
    old.finishWithCompletionHandler([this] { onFileUpdate(); });
    removeFile(old.path());
    startReading(next);
    swapping_ = false;
}

void JXAVEncoder::onFileUpdate() {
    // Until the movie ends, this box has the size 0: it runs to wherever the file has got to.
    const auto media = input_ ? JXMP4Atom::ofFile(input_).childOfType("mdat") : std::nullopt;
    while (media && mediaBytesRead_ + lengthBytes_ <= media->length()) {
        const std::int64_t start = mediaBytesRead_ + lengthBytes_;
        const auto size =
            static_cast<std::int64_t>(fromBigEndian(media->readAt(mediaBytesRead_, lengthBytes_)));
        if (start + size > media->length()) {
            return;
        }
        mediaBytesRead_ = start + size;
        onNALU(media->readAt(start, size));
    }
}

void JXAVEncoder::onNALU(std::string unit) {
    if (!pendingUnits_.empty() && beginsNewPicture(pendingUnits_.back(), unit)) {
        onEncodedFrame();
    }
    pendingUnits_.push_back(std::move(unit));
}

void JXAVEncoder::onEncodedFrame() {
    std::uint64_t timeMs = 0;
    if (const std::lock_guard lock(timesMutex_); !times_.empty()) {
        timeMs = times_.front();
        times_.pop_front();
    }
    output_(std::exchange(pendingUnits_, {}), timeMs);
}

}  // namespace kx

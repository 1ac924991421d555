/*
 * Takes pictures on the decoder's thread and draws them on the render thread at the pace of the
 * video ticks. OnBuffer copies a picture into a free slot of the ring; a tick then runs drawNext,
 * which converts a waiting slot to BGRA, gives it back and shows the result. Setters and format
 * changes reach the render thread as posted tasks, so its state is not shared.
 */
#include "framework/ve/modules/vrnd/VideoRndImpl.h"

#include <algorithm>

#include "framework/ve/engine/base/Log.h"

namespace AVE {
namespace {

void logFormat(const VideoFormat& format) {
    CLog::RT("[INFO] vrnd -- [t=%d, w=%d, h=%d, s0=%d, s1=%d, s2=%d, s3=%d]\n", format.codec, format.width,
             format.height, format.strides[0], format.strides[1], format.strides[2], format.strides[3]);
}

}  // namespace

int CVideoRndImpl::SetContext(CContext& context) {
    // ticks_ holds this subscription and is the last member, so it is destroyed before the thread
    // that the listener uses.
    ticks_ = context.AddVideoListener([this](double, double) {
        if (!slots_.isEmpty()) {
            thread_.Run([this] {
                drawNext();
                return 0;
            });
        }
    });
    return CModuleBase::SetContext(context);
}

CStreamConnector CVideoRndImpl::GetConnector(int) {
    return {{this, &CVideoRndImpl::OnBuffer},
            {this, &CVideoRndImpl::OnFormat},
            {this, &CVideoRndImpl::OnCommand}};
}

int CVideoRndImpl::InitModule() {
    // Set before the call to SetView, which reads it to decide whether the view or null is passed
    // on.
    initialised_ = true;
    return SetView(parent_);
}

int CVideoRndImpl::UninitModule() {
    initialised_ = false;
    return SetView(parent_);
}

int CVideoRndImpl::SetView(platform::ViewHandlePtr view) {
    parent_ = std::move(view);
    // The view travels inside the task, because parent_ belongs to the control thread. Before
    // InitModule the view is just stored, and null is posted.
    return post([this, shown = initialised_ ? parent_ : nullptr] { view_.setParent(shown); });
}

int CVideoRndImpl::SetViewMode(int mode) {
    return post([this, mode] { view_.doSetViewMode(mode); });
}

int CVideoRndImpl::SetViewRotation(int degrees) {
    return post([this, degrees] { view_.doSetViewRotation(degrees); });
}

int CVideoRndImpl::OnVideoSize(CDelegate<int, int> delegate) {
    return post([this, delegate] { sizeChanged_ = delegate; });
}

int CVideoRndImpl::TakeSnapshot(SnapshotDelegate delegate) {
    return post([this, delegate] { snapshot_ = delegate; });
}

void CVideoRndImpl::OnFormat(const CStreamType& type) {
    arriving_ = type.GetVideo();
    logFormat(arriving_);
    post([this, format = arriving_] { applyFormat(format); });
}

void CVideoRndImpl::OnBuffer(CMemDataBlock& block) {
    auto* slot = slots_.writable();
    if (!slot) {
        CLog::RT("[INFO] vrnd -- no frame buffer available [%p]\n", this);
        return;
    }
    // drawNext finds the planes again from the format alone, so the lengths have to be those that
    // the format implies. A refused picture leaves the slot uncommitted.
    if (!block.planes[0] || totalBytes(block.lengths) > slotBytes || block.lengths != planeSizes(arriving_)) {
        return;
    }
    const Planes target = planesAt(slot->bytes.get(), block.lengths);
    for (std::size_t plane = 0; plane < target.size() && target[plane] && block.planes[plane]; ++plane) {
        std::copy_n(block.planes[plane], block.lengths[plane], target[plane]);
    }
    // Written before commit, which hands the slot to the render thread.
    slot->label = arriving_;
    slots_.commit();
}

void CVideoRndImpl::OnCommand(CStreamCommand command) {
    if (command != CStreamCommand::endOfStream) {
        return;
    }
    arriving_ = {};
    thread_.Run([this] {
        // Without this buffer nothing is drawn until OnFormat is called again, even with a format
        // equal to current_.
        converted_ = nullptr;
        while (!slots_.isEmpty()) {
            slots_.release();
        }
        return 0;
    });
}

void CVideoRndImpl::applyFormat(const VideoFormat& format) {
    current_ = format;
    logFormat(format);
    converted_ = platform::PixelBuffer::create(platform::PixelFormat::bgra, {format.width, format.height});
    const bool isKnown = format.codec == CodecId::i420 || format.codec == CodecId::bgra;
    if (!isKnown || !converted_ || converter_->SetFormat(format, formatOf(*converted_)) != 0) {
        CLog::RT("[INFO] vrnd -- unknown format\n");
        converted_ = nullptr;
    }
    sizeChanged_(format.width, format.height);
}

void CVideoRndImpl::drawNext() {
    const auto* slot = slots_.readable();
    if (!slot) {
        return;
    }
    // A slot labelled with another format than current_ would be read with the wrong plane sizes,
    // so it is discarded.
    const bool isWanted = converted_ && slot->label == current_ && (view_.hasParent() || snapshot_);
    const bool isReady = isWanted && converter_->Convert(planesAt(slot->bytes.get(), planeSizes(current_)),
                                                         planesOf(*converted_)) == 0;
    // Comes after the conversion, which still reads the slot. An unwanted picture is released too,
    // or it would keep its place in the ring.
    slots_.release();
    if (isReady) {
        show();
    }
}

void CVideoRndImpl::show() {
    if (snapshot_) {
        // Emptied before the call, so one request gets one picture. It stands ahead of the view
        // test, so a snapshot needs no view.
        std::exchange(snapshot_, {})(makeSnapshot(*converted_));
    }
    if (!gl_ && view_.hasParent()) {
        gl_ = platform::GlContext::create();
    }
    if (!gl_ || !view_.hasParent()) {
        return;
    }
    const platform::GlContext::Scope scope(gl_);
    if ((texture_ ? *texture_ : texture_.emplace()).upload(*converted_)) {
        view_.doRenderBuf(*texture_);
    }
}

}  // namespace AVE

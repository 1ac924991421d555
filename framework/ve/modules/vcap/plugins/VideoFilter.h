// How an app puts a filter of its own in the beauty chain's place. Pictures are BGRA, and time stamps are
// in the capture clock's units of 100 ns.
//
// The engine calls factory and filter on the camera queue. A synchronous filter hands its result to the
// client before its own OnProcess returns; an asynchronous one may use the client's pool from any thread.
#pragma once

#include "framework/ve/modules/vcap/plugins/VideoCapture.h"

namespace AVE {

class VideoFilterCallback {
public:
    virtual ~VideoFilterCallback() = default;

    virtual void OnProcess(const platform::PixelBufferPtr& picture, std::uint64_t timestamp) = 0;
};

/// Each picture takes the three calls in this order.
class VideoBufferPool {
public:
    virtual ~VideoBufferPool() = default;

    /// Negative when no buffer is free.
    virtual int DequeueInputBuffer(int width, int height, int stride) = 0;
    /// The buffer to fill, or null.
    virtual platform::PixelBufferPtr GetInputBuffer(int index) = 0;
    virtual void QueueInputBuffer(int index, int width, int height, int stride, std::uint64_t timestamp) = 0;
};

class VideoFilter {
public:
    /// The callback for a synchronous filter, the pool for an asynchronous one; it lives as long as its
    /// owner.
    using Input = std::variant<VideoFilterCallback*, VideoBufferPool*>;

    class Client {
    public:
        virtual ~Client() = default;

        /// Gives the client back; later pictures are ignored.
        virtual void Destroy() = 0;
        virtual Input GetInterface() = 0;
    };

    virtual ~VideoFilter() = default;

    /// Both come with each start and stop of the camera.
    virtual void AllocateAndStart(std::shared_ptr<Client> client) = 0;
    virtual void StopAndDeAllocate() = 0;
    /// synchronousPixelBuffers, or pixelBuffers for asynchronous work; the first wins.
    virtual int SupportBufferType() = 0;
    virtual Input GetInterface() = 0;
};

class VideoFilterFactory {
public:
    virtual ~VideoFilterFactory() = default;

    virtual VideoFilter* Create() = 0;
    virtual void Destroy(VideoFilter* filter) = 0;
};

}  // namespace AVE

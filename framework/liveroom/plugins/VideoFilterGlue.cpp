/*
 * Stands between an app's video filter and the engine and translates each side's calls for the
 * other. Create asks the app's factory for a filter and wraps it in the glue that suits the buffer
 * type it reports. On start the engine's client is wrapped in turn and given to the filter, so a
 * picture goes from the engine through the glue into the filter, and from there through the
 * client's wrapper back to the engine. Pictures travel either by direct callback or by lending and
 * returning buffers.
 */
#include "framework/liveroom/plugins/VideoFilterGlue.h"

namespace demo {
namespace {

/// Calls through the interface that does not suit the filter's type have no effect.
class VideoFilterClient final : public KeluVideoFilterClient {
public:
    explicit VideoFilterClient(std::shared_ptr<AVE::VideoFilter::Client> client)
        : client_(std::move(client)) {}

    void destroy() override { client_.Destroy(); }

    void onProcess(const platform::PixelBufferPtr& image, std::uint64_t timestamp) override {
        if (const auto callback = engineInput<AVE::VideoFilterCallback>(); callback && image) {
            callback->OnProcess(image, timestamp);
        }
    }

    platform::PixelBufferPtr dequeueInputBuffer(int width, int height, int stride) override {
        const auto pool = engineInput<AVE::VideoBufferPool>();
        // A missing pool is given the index -1, so the one test below refuses it together with a
        // failed dequeue; 0 is a valid index.
        const int index = pool ? pool->DequeueInputBuffer(width, height, stride) : -1;
        return index >= 0 ? pool->GetInputBuffer(index) : nullptr;
    }

    void queueInputBuffer(const platform::PixelBufferPtr& image, std::uint64_t timestamp) override {
        // The engine's pool takes its buffers back in the order in which it lent them, whatever the index.
        if (const auto pool = engineInput<AVE::VideoBufferPool>(); pool && image) {
            pool->QueueInputBuffer(0, image->width(), image->height(), image->stride(), timestamp);
        }
    }

private:
    /// It keeps the engine's client alive.
    template <typename Input>
    std::shared_ptr<Input> engineInput() const {
        const auto client = client_.Get();
        if (!client) {
            return nullptr;
        }
        const AVE::VideoFilter::Input input = client->GetInterface();
        // The result shares ownership of the client but points at its input. If the client offers
        // the other kind of input, the pointer is null and tests false, so onProcess does nothing
        // on a client that offers a pool.
        return {client, std::holds_alternative<Input*>(input) ? std::get<Input*>(input) : nullptr};
    }

    EngineClient<AVE::VideoFilter::Client> client_;
};

// Holds the filter together with the factory that made it, so the filter goes back to its own
// maker even if the app has set another factory since.
class VideoFilterGlue : public AVE::VideoFilter {
public:
    VideoFilterGlue(std::shared_ptr<KeluVideoFilterFactory> maker, std::shared_ptr<KeluVideoFilter> filter)
        : maker_(std::move(maker)), filter_(std::move(filter)) {}
    ~VideoFilterGlue() override { maker_->kelu_destroy(filter_); }

    void AllocateAndStart(std::shared_ptr<Client> client) override {
        filter_->kelu_allocateAndStart(std::make_shared<VideoFilterClient>(std::move(client)));
    }
    void StopAndDeAllocate() override { filter_->kelu_stopAndDeAllocate(); }

protected:
    const std::shared_ptr<KeluVideoFilterFactory> maker_;
    const std::shared_ptr<KeluVideoFilter> filter_;
};

class VideoFilterSyncGlue final : public VideoFilterGlue, public AVE::VideoFilterCallback {
public:
    using VideoFilterGlue::VideoFilterGlue;

    int SupportBufferType() override { return AVE::synchronousPixelBuffers; }
    Input GetInterface() override { return this; }

    void OnProcess(const platform::PixelBufferPtr& picture, std::uint64_t timestamp) override {
        filter_->onProcess(picture, timestamp);
    }
};

// Lends one buffer at a time: each dequeue needs its queue before the next, as a new dequeue
// overwrites the buffer held.
class VideoFilterAsyncGlue final : public VideoFilterGlue, public AVE::VideoBufferPool {
public:
    using VideoFilterGlue::VideoFilterGlue;

    int SupportBufferType() override { return AVE::pixelBuffers; }
    Input GetInterface() override { return this; }

    int DequeueInputBuffer(int width, int height, int stride) override {
        input_ = filter_->dequeueInputBuffer(width, height, stride);
        // With a single slot, 0 is the only index handed out, which is why GetInputBuffer can
        // ignore its argument; -1 says that the filter gave no buffer.
        return input_ ? 0 : -1;
    }
    platform::PixelBufferPtr GetInputBuffer(int) override { return input_; }
    void QueueInputBuffer(int, int, int, int, std::uint64_t timestamp) override {
        filter_->queueInputBuffer(std::exchange(input_, nullptr), timestamp);
    }

private:
    platform::PixelBufferPtr input_;
};

}  // namespace

AVE::VideoFilter* VideoFilterFactoryGlue::Create() {
    // Holds one factory for the whole call, so creating and wrapping use the same one even if
    // SetFactory replaces it meanwhile.
    const auto factory = factory_.Get();
    const auto filter = factory ? factory->kelu_create() : nullptr;
    switch (filter ? filter->supportBufferType() : 0) {
    case kKeluSyncFilter: return new VideoFilterSyncGlue(factory, filter);
    case kKeluAsyncFilter: return new VideoFilterAsyncGlue(factory, filter);
    default: return nullptr;
    }
}

void VideoFilterFactoryGlue::Destroy(AVE::VideoFilter* filter) {
    // Deletes through the glue base, whose destructor returns the app's filter to its factory. A
    // null filter, or one that is not glue, casts to null, and deleting null does nothing.
    delete dynamic_cast<VideoFilterGlue*>(filter);
}

}  // namespace demo

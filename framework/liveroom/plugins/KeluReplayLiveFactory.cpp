#include "framework/liveroom/plugins/KeluReplayLiveFactory.h"

void KeluMediaCaptureFromBroadcast::kelu_allocateAndStart(std::shared_ptr<KeluMediaCaptureClient> client) {
    client_.Exchange(std::move(client));
}

void KeluMediaCaptureFromBroadcast::kelu_stopAndDeAllocate() {
    if (const auto client = client_.Exchange(nullptr)) {
        client->destroy();
    }
}

void KeluMediaCaptureFromBroadcast::handleVideoInputSampleBuffer(const KeluVideoSampleBuffer& picture) const {
    if (const auto client = client_.Get()) {
        client->onIncomingCapturedData(picture.image, picture.presentationTime);
    }
}

void KeluMediaCaptureFromBroadcast::handleAudioInputSampleBuffer(const KeluAudioSampleBuffer& sound,
                                                                 int type) const {
    if (const auto client = client_.Get()) {
        client->onCapturedAudioData(sound, type);
    }
}

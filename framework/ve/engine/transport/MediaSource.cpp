#include "framework/ve/engine/transport/MediaSource.h"

#include "platform/core/SerialQueue.h"

namespace AVE {
namespace {

bool play(const MediaSource::Job& job) {
    switch (job.url.scheme) {
    case MediaUrl::Scheme::rtmp: return playRtmp(job);
    case MediaUrl::Scheme::http: return playHttpFlv(job);
    case MediaUrl::Scheme::file: return playFile(job);
    }
    return false;
}

}  // namespace

MediaSource::MediaSource(MediaUrl url, std::string ip, Listener& listener, LinkTimeouts timeouts)
    : thread_([job = Job{std::move(url), std::move(ip), timeouts, link_, listener}] {
          platform::setThreadName("media-recv");
          const bool endedInOrder = play(job);
          job.link.close();
          if (!endedInOrder && !job.link.isInterrupted()) {
              job.listener.OnBroken();
          }
      }) {}

MediaSource::~MediaSource() {
    link_.interrupt();
    thread_.join();
}

}  // namespace AVE

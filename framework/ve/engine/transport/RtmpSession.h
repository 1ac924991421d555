// The client's side of one RTMP connection, for publishing and for playing. It lives on that
// connection's thread, and answers the server's pings and acknowledgement windows itself.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/ve/engine/base/EngineTypes.h"
#include "framework/ve/engine/transport/Amf0.h"
#include "framework/ve/engine/transport/ChunkStream.h"
#include "framework/ve/engine/transport/Link.h"
#include "framework/ve/engine/transport/MediaUrl.h"

namespace AVE {

class RtmpSession {
public:
    enum class Purpose { publish, play };
    enum class UserControl {
        streamBegin = 0,
        streamEnd = 1,
        bufferLength = 3,
        pingRequest = 6,
        pingResponse = 7
    };

    explicit RtmpSession(Link& link) : link_(link) {}

    /// Goes as far as the server's word that the stream runs. Otherwise tells the stage that failed.
    PublishEndDetail open(const MediaUrl& url, const std::string& ip, Purpose purpose,
                          Link::Clock::time_point deadline);

    /// Queues media or metadata on the open stream.
    void send(Message message);

    /// Waits until something happens, then writes and reads what it can. False once the connection has
    /// ended, the server has broken the format or reported an error, or the link is interrupted.
    bool exchange(Link::Clock::time_point deadline);

    /// The next media or user-control message that has arrived.
    std::optional<Message> take();

    /// Tells the server that the stream is over, if that needs no waiting.
    void close();

    bool hasArrivals() const { return !arrived_.empty(); }
    bool isWriting() const { return !output_.empty(); }
    std::uint64_t bytesWritten() const { return bytesWritten_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    using Values = std::vector<Amf0Value>;

    bool handshake(Link::Clock::time_point deadline);
    /// The result of the call; nothing if the server refuses it.
    std::optional<Amf0Value> call(const char* name, Values arguments, Link::Clock::time_point deadline);
    void sendCommand(const char* name, double transaction, Values arguments, std::uint32_t streamId);
    void sendControl(MessageType type, std::string payload);
    void sendUserControl(UserControl event, std::string_view argument);

    bool write();
    bool read(std::string_view bytes);
    bool handle(Message message);
    bool handleCommand(const Values& values);

    Link& link_;
    ChunkReader chunks_;
    std::string output_;
    std::deque<Message> arrived_;
    std::uint32_t streamId_ = 0;
    double transaction_ = 0;
    std::optional<Amf0Value> result_;
    std::string status_;  ///< The code of the last "onStatus".
    bool started_ = false;
    std::uint64_t bytesWritten_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t bytesAcknowledged_ = 0;
    std::uint32_t windowBytes_ = 0;
};

}  // namespace AVE

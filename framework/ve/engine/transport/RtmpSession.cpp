#include "framework/ve/engine/transport/RtmpSession.h"

#include "framework/ve/engine/base/Log.h"
#include "framework/ve/engine/transport/Bytes.h"
#include "platform/core/Encoding.h"

namespace AVE {
namespace {

enum ChunkStreamId { controlChunks = 2, commandChunks = 3, audioChunks = 4, dataChunks = 5, videoChunks = 6 };

constexpr char protocolVersion = 3;
constexpr std::size_t handshakeBytes = 1536;
constexpr std::size_t handshakeHeaderBytes = 8;
constexpr std::size_t outgoingChunkBytes = 4096;
constexpr std::uint32_t playBufferMs = 100;
constexpr double liveOrRecorded = -2000;
// What a server can pile up by asking without reading, or by sending before it has accepted the stream.
constexpr std::size_t maxOutputBytes = 2 * Message::maxBytes;
constexpr std::size_t maxMessagesBeforeStart = 8;

std::string bigEndian32(std::uint64_t value) {
    std::string bytes;
    appendBigEndian(bytes, value, 4);
    return bytes;
}

Amf0Value::Object connectProperties(const MediaUrl& url) {
    return {{"app", url.application()},
            {"type", "nonprivate"},
            {"flashVer", "FMLE/3.0 (compatible; KeluLiveRoom)"},
            {"tcUrl", "rtmp://" + url.authority + "/" + url.application()}};
}

}  // namespace

PublishEndDetail RtmpSession::open(const MediaUrl& url, const std::string& ip, Purpose purpose,
                                   Link::Clock::time_point deadline) {
    if (!link_.connect(ip.empty() ? url.host : ip, url.port, deadline)) {
        return PublishEndDetail::server;
    }
    if (!handshake(deadline)) {
        return PublishEndDetail::handshake;
    }
    sendControl(MessageType::setChunkSize, bigEndian32(outgoingChunkBytes));
    if (!call("connect", {connectProperties(url)}, deadline)) {
        return PublishEndDetail::app;
    }
    const auto stream = call("createStream", {Amf0Value()}, deadline);
    if (!stream || !(stream->number() >= 1 && stream->number() <= UINT32_MAX)) {
        return PublishEndDetail::createStream;
    }
    streamId_ = static_cast<std::uint32_t>(stream->number());
    if (purpose == Purpose::publish) {
        sendCommand("publish", 0, {Amf0Value(), url.streamName(), "live"}, streamId_);
    } else {
        sendCommand("play", 0, {Amf0Value(), url.streamName(), liveOrRecorded}, streamId_);
        sendUserControl(UserControl::bufferLength, bigEndian32(streamId_) + bigEndian32(playBufferMs));
    }
    while (!started_ && Link::Clock::now() < deadline && exchange(deadline)) {
    }
    if (started_) {
        return PublishEndDetail::noError;
    }
    return status_ == "NetStream.Publish.BadName" ? PublishEndDetail::publishBadName
                                                  : PublishEndDetail::serverDisconnect;
}

bool RtmpSession::handshake(Link::Clock::time_point deadline) {
    output_ = protocolVersion + std::string(handshakeHeaderBytes, '\0') +
              platform::randomBytes(handshakeBytes - handshakeHeaderBytes);
    std::string answer;
    const auto await = [&](std::size_t size) {
        while (answer.size() < size) {
            const auto bytes = Link::Clock::now() < deadline && link_.wait(deadline, isWriting()) && write()
                                   ? link_.receive()
                                   : std::nullopt;
            if (!bytes) {
                return false;
            }
            answer += *bytes;
        }
        return true;
    };
    if (!await(1 + handshakeBytes) || answer[0] != protocolVersion) {
        return false;
    }
    output_ += answer.substr(1, handshakeBytes);
    return await(1 + 2 * handshakeBytes) && read(answer.substr(1 + 2 * handshakeBytes));
}

std::optional<Amf0Value> RtmpSession::call(const char* name, Values arguments,
                                           Link::Clock::time_point deadline) {
    result_.reset();
    sendCommand(name, ++transaction_, std::move(arguments), 0);
    while (!result_ && Link::Clock::now() < deadline && exchange(deadline)) {
    }
    return result_;
}

void RtmpSession::send(Message message) {
    message.streamId = streamId_;
    const int chunkStream = message.type == MessageType::audio   ? audioChunks
                            : message.type == MessageType::video ? videoChunks
                                                                 : dataChunks;
    output_ += writeChunks(message, chunkStream, outgoingChunkBytes);
}

void RtmpSession::sendCommand(const char* name, double transaction, Values arguments,
                              std::uint32_t streamId) {
    const std::string payload = writeAmf0({name, transaction}) + writeAmf0(arguments);
    output_ += writeChunks({MessageType::command, 0, payload, streamId}, commandChunks, outgoingChunkBytes);
}

void RtmpSession::sendControl(MessageType type, std::string payload) {
    output_ += writeChunks({type, 0, std::move(payload)}, controlChunks, outgoingChunkBytes);
}

void RtmpSession::sendUserControl(UserControl event, std::string_view argument) {
    sendControl(MessageType::userControl, std::string{0, static_cast<char>(event)}.append(argument));
}

void RtmpSession::close() {
    if (started_) {
        sendCommand("deleteStream", 0, {Amf0Value(), static_cast<double>(streamId_)}, 0);
        write();
    }
    link_.close();
}

bool RtmpSession::exchange(Link::Clock::time_point deadline) {
    if (!link_.wait(deadline, isWriting())) {
        return false;
    }
    // Reading comes first: a server that hangs up may have said why.
    const auto bytes = link_.receive();
    return bytes && read(*bytes) && write();
}

std::optional<Message> RtmpSession::take() {
    if (arrived_.empty()) {
        return std::nullopt;
    }
    Message message = std::move(arrived_.front());
    arrived_.pop_front();
    return message;
}

bool RtmpSession::write() {
    const auto count = isWriting() ? link_.send(output_) : 0;
    output_.erase(0, count.value_or(0));
    bytesWritten_ += count.value_or(0);
    return count && output_.size() <= maxOutputBytes;
}

bool RtmpSession::read(std::string_view bytes) {
    bytesRead_ += bytes.size();
    std::deque<Message> messages;
    const bool wellFormed = chunks_.feed(bytes, messages);
    for (Message& message : messages) {
        if (!handle(std::move(message))) {
            return false;
        }
    }
    if (windowBytes_ > 0 && bytesRead_ - bytesAcknowledged_ >= windowBytes_ / 2) {
        bytesAcknowledged_ = bytesRead_;
        sendControl(MessageType::acknowledgement, bigEndian32(bytesRead_));
    }
    return wellFormed;
}

bool RtmpSession::handle(Message message) {
    ByteReader in(message.payload);
    switch (message.type) {
    case MessageType::command: {
        const auto values = readAmf0(message.payload);
        return values && handleCommand(*values);
    }
    case MessageType::windowAcknowledgementSize: windowBytes_ = in.bigEndian(4); return true;
    case MessageType::userControl:
        if (static_cast<UserControl>(in.bigEndian(2)) == UserControl::pingRequest) {
            sendUserControl(UserControl::pingResponse, in.take(4));
            return true;
        }
        [[fallthrough]];
    case MessageType::audio:
    case MessageType::video:
    case MessageType::aggregate:
        if (streamId_ != 0 && (started_ || arrived_.size() < maxMessagesBeforeStart)) {
            arrived_.push_back(std::move(message));
        }
        return true;
    default: return true;
    }
}

// A command is its name, its transaction, an object that is mostly null, and its argument.
bool RtmpSession::handleCommand(const Values& values) {
    if (values.size() < 3) {
        return true;
    }
    const std::string_view name = values[0].text();
    const Amf0Value& argument = values.back();
    if (name == "onStatus") {
        status_ = argument.member("code").text();
        started_ = started_ || status_ == "NetStream.Publish.Start" || status_ == "NetStream.Play.Start";
        CLog::RT("[INFO] rtmp -- status %s\n", status_);
        return argument.member("level").text() != "error";
    }
    const bool answersCall = values[1].number() == transaction_;
    if (answersCall && name == "_result") {
        result_ = argument;
    }
    return !(answersCall && name == "_error");
}

}  // namespace AVE

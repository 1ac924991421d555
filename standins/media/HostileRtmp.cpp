#include "standins/media/HostileRtmp.h"

#include <bit>
#include <utility>
#include <variant>

#include <poll.h>
#include <sys/socket.h>

namespace standins {
namespace {

constexpr std::size_t handshakeBytes = 1536;
constexpr char protocolVersion = 3;
constexpr std::size_t chunkBytes = 128;
constexpr char controlChunkStream = 2;
constexpr char commandChunkStream = 3;
constexpr char setChunkSizeType = 1;
constexpr char userControlType = 4;
constexpr char flexCommandType = 17;
constexpr char commandType = 20;
constexpr char pingRequestEvent = 6;
constexpr std::uint32_t chatteredChunkBytes = 4096;

std::string bigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift);
    }
    return out;
}

/// A message in chunks of the protocol's first chunk size, each after the first with a one-byte header.
std::string chunked(char chunkStream, char type, const std::string& payload) {
    std::string bytes = chunkStream + bigEndian(0, 3) + bigEndian(payload.size(), 3) + type + bigEndian(0, 4);
    for (std::size_t at = 0; at < payload.size(); at += chunkBytes) {
        if (at > 0) {
            bytes += static_cast<char>(0xC0 | chunkStream);
        }
        bytes += payload.substr(at, chunkBytes);
    }
    return bytes;
}

std::string amfText(const std::string& text) {
    return bigEndian(text.size(), 2) + text;
}

/// `_result` for the first transaction, with one argument that nests `depth` levels deep.
std::string deepAnswer(const HostileRtmp::Options& options) {
    constexpr std::uint64_t one = 0x3FF0000000000000;  // The number 1.0.
    const int depth = options.depth;
    std::string answer = '\x02' + amfText("_result") + '\x00' + bigEndian(one, 8);
    if (options.nesting == HostileRtmp::Nesting::amf3Objects) {
        // The switch to AMF3, then in each level an object that is its own class, externalizable and
        // nameless, whose one value is the next level. A decoder skips one byte after an object's marker;
        // here it is no marker.
        constexpr std::string_view level("\x00\x07\x01", 3);
        answer += '\x11';
        answer += level;
        for (int each = 1; each < depth; ++each) {
            answer += '\x0A';
            answer += level;
        }
        return answer + '\x01';
    }
    if (options.nesting == HostileRtmp::Nesting::arrays) {
        for (int level = 1; level < depth; ++level) {
            answer += '\x0A' + bigEndian(1, 4);
        }
        return answer + '\x0A' + bigEndian(options.width, 4) + std::string(options.width, '\x05');
    }
    answer += '\x03';
    for (int level = 1; level < depth; ++level) {
        answer += amfText("a") + '\x03';
    }
    answer += amfText("a") + '\x05';
    for (int level = 0; level < depth; ++level) {
        answer += amfText("") + '\x09';
    }
    return answer;
}

std::string amfNumber(double number) {
    return '\x00' + bigEndian(std::bit_cast<std::uint64_t>(number), 8);
}

std::string amfString(const std::string& text) {
    return text.size() > 0xFFFF ? '\x0C' + bigEndian(text.size(), 4) + text : '\x02' + amfText(text);
}

/// An object of texts and numbers.
std::string amfObject(const std::vector<std::pair<std::string, std::variant<std::string, double>>>& members) {
    std::string bytes = "\x03";
    for (const auto& [name, value] : members) {
        bytes += amfText(name);
        bytes += std::holds_alternative<double>(value) ? amfNumber(std::get<double>(value))
                                                       : amfString(std::get<std::string>(value));
    }
    return bytes + amfText("") + '\x09';
}

/// The number that follows the command `name` in what was received, once all of it has come. The client's
/// commands are short enough to come in one chunk each.
std::optional<double> transactionOf(TcpConnection& connection, std::string& received,
                                    const std::string& name) {
    const std::string command = amfString(name) + '\x00';
    for (;;) {
        if (const std::size_t at = received.find(command);
            at != std::string::npos && received.size() >= at + command.size() + 8) {
            std::uint64_t bits = 0;
            for (std::size_t index = at + command.size(); index < at + command.size() + 8; ++index) {
                bits = bits << 8 | static_cast<std::uint8_t>(received[index]);
            }
            received.erase(0, at + command.size() + 8);
            return std::bit_cast<double>(bits);
        }
        const auto bytes = connection.readSome();
        if (!bytes) {
            return std::nullopt;
        }
        received += *bytes;
    }
}

}  // namespace

HostileRtmp::HostileRtmp(Options options)
    : options_(options),
      server_({.name = "hostile rtmp"},
              [this](const std::shared_ptr<TcpConnection>& connection) { serve(*connection); }) {}

HostileRtmp::~HostileRtmp() {
    stopping_ = true;
    server_.closeConnections();
}

std::string HostileRtmp::url() const {
    return "rtmp://127.0.0.1:" + std::to_string(server_.port()) + "/live";
}

std::vector<HostileRtmp::Connection> HostileRtmp::connections() const {
    const std::lock_guard lock(mutex_);
    return connections_;
}

void HostileRtmp::serve(TcpConnection& connection) {
    std::size_t index = 0;
    {
        const std::lock_guard lock(mutex_);
        index = connections_.size();
        connections_.push_back({.opened = std::chrono::steady_clock::now()});
    }
    if (!handshake(connection)) {
    } else if (options_.behaviour == Behaviour::deepAnswer) {
        answerConnect(connection, deepAnswer(options_));
    } else if (options_.behaviour == Behaviour::givenAnswer) {
        answerConnect(connection, options_.answer);
    } else if (options_.behaviour == Behaviour::takesPublish) {
        takePublish(connection, index);
    } else {
        chatter(connection);
    }
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
        connections_[index].closed = std::chrono::steady_clock::now();
    }
}

bool HostileRtmp::handshake(TcpConnection& connection) {
    const auto first = connection.readExactly(1 + handshakeBytes);
    if (!first) {
        return false;
    }
    const std::string answer = protocolVersion + std::string(handshakeBytes, 'S') + first->substr(1);
    if (options_.behaviour != Behaviour::drippedHandshake) {
        return connection.write(answer) && connection.readExactly(handshakeBytes);
    }
    for (const char byte : answer) {
        if (!connection.write(std::string_view(&byte, 1)) || !pause(connection, options_.interval)) {
            return false;
        }
    }
    return true;
}

/// Then it waits for the client to let go, or resets the connection.
void HostileRtmp::answerConnect(TcpConnection& connection, const std::string& answer) {
    std::string received;
    while (received.find("connect") == std::string::npos) {
        const auto bytes = connection.readSome();
        if (!bytes) {
            return;
        }
        received += *bytes;
    }
    if (!connection.write(chunked(commandChunkStream, commandType, answer))) {
        return;
    }
    if (options_.resets) {
        const linger reset{.l_onoff = 1, .l_linger = 0};
        setsockopt(connection.descriptor(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return;
    }
    while (connection.readSome()) {
    }
}

void HostileRtmp::takePublish(TcpConnection& connection, std::size_t index) {
    constexpr char streamChunkStream = 5;
    constexpr double streamId = 1;
    std::string received;
    const auto answer = [&](char chunkStream, const std::string& values) {
        return connection.write(options_.flexCommands ? chunked(chunkStream, flexCommandType, '\0' + values)
                                                      : chunked(chunkStream, commandType, values));
    };
    const auto connect = transactionOf(connection, received, "connect");
    const std::string connected = amfString("_result") + amfNumber(connect.value_or(0)) +
                                  amfObject({{"fmsVer", "FMS/3,0,1,123"}, {"capabilities", 31.0}}) +
                                  amfObject({{"level", "status"},
                                             {"code", "NetConnection.Connect.Success"},
                                             {"description", options_.description},
                                             {"objectEncoding", 0.0}});
    if (!connect || !answer(commandChunkStream, connected)) {
        return;
    }
    const auto createStream = transactionOf(connection, received, "createStream");
    const std::string created =
        amfString("_result") + amfNumber(createStream.value_or(0)) + '\x05' + amfNumber(streamId);
    if (!createStream || !answer(commandChunkStream, created)) {
        return;
    }
    const std::string started =
        amfString("onStatus") + amfNumber(0) + '\x05' +
        amfObject({{"level", "status"}, {"code", "NetStream.Publish.Start"}, {"description", "Publishing."}});
    if (!transactionOf(connection, received, "publish") || !answer(streamChunkStream, started)) {
        return;
    }
    // Once the client is live, which its first message after the publish shows.
    if (!options_.answer.empty() &&
        (!connection.readSome() ||
         !connection.write(chunked(commandChunkStream, commandType, options_.answer)))) {
        return;
    }
    while (const auto bytes = connection.readSome()) {
        const std::lock_guard lock(mutex_);
        connections_[index].bytesAfterAnswer += bytes->size();
    }
}

/// Until the client lets go.
void HostileRtmp::chatter(TcpConnection& connection) {
    for (std::uint32_t turn = 0;; ++turn) {
        const std::string message =
            turn % 2 == 0 ? chunked(controlChunkStream, setChunkSizeType, bigEndian(chatteredChunkBytes, 4))
                          : chunked(controlChunkStream, userControlType,
                                    bigEndian(pingRequestEvent, 2) + bigEndian(turn, 4));
        if (!pause(connection, options_.interval) || !connection.write(message)) {
            return;
        }
    }
}

bool HostileRtmp::pause(TcpConnection& connection, std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < until && !stopping_;
         now = std::chrono::steady_clock::now()) {
        pollfd watched{connection.descriptor(), POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        if (poll(&watched, 1, static_cast<int>(left.count())) > 0 && !connection.readSome()) {
            return false;
        }
    }
    return !stopping_;
}

}  // namespace standins

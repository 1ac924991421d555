// An RTMP server on loopback that plays a hostile ingest: it answers `connect` with an object nested far
// deeper than any answer needs or with any bytes it is given, drips its handshake a byte at a time, or keeps
// the connection busy with control messages and never answers `connect`; or, to show what such an ingest is
// told from, it takes the publish after an answer that holds what it is given, and may send any bytes in the
// live that follows. It notes when each connection opened and when it ended.
//
// Its methods may be called from any thread; each connection has a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standins/base/TcpServer.h"

namespace standins {

class HostileRtmp {
public:
    enum class Behaviour {
        /// Answers `connect` with `_result` whose first argument nests `depth` levels deep, then says no
        /// more.
        deepAnswer,
        /// Sends its handshake one byte each `interval`.
        drippedHandshake,
        /// After the handshake, sends a chunk size and a ping by turns, one each `interval`, and nothing
        /// else.
        chatterWithoutAnswer,
        /// Answers `connect` with a `_result` whose status has `description`, then takes the publish as an
        /// ingest would, sends `answer` as a command once the client has sent something in the live, and
        /// reads what comes until the client lets go.
        takesPublish,
        /// Answers `connect` with a command that holds `answer`, then says no more.
        givenAnswer,
    };
    /// How a deep answer nests: AMF0 objects of one member each; AMF0 arrays of one element each, in which
    /// no byte but each level's own marker could open a level, the innermost holding `width` nulls; or AMF3
    /// objects of one value each, likewise.
    enum class Nesting { objects, arrays, amf3Objects };

    struct Options {
        Behaviour behaviour = Behaviour::deepAnswer;
        int depth = 20'000;
        Nesting nesting = Nesting::objects;
        std::uint32_t width = 1;
        std::chrono::milliseconds interval{500};
        /// Whether a deep answer is followed at once by a reset, which makes the client's next write fail
        /// while it still handles the answer. A long answer may then be cut short.
        bool resets = false;
        std::string description;
        /// Whether the answers of takesPublish are flex commands: a 0, then the values of a command.
        bool flexCommands = false;
        /// The whole of a command message, which may be no command at all.
        std::string answer;
    };

    struct Connection {
        std::chrono::steady_clock::time_point opened;
        /// Once the client has let go, or the server has reset the connection.
        std::optional<std::chrono::steady_clock::time_point> closed;
        /// What came after takesPublish sent its `answer`, or after it took the publish.
        std::size_t bytesAfterAnswer = 0;
    };

    explicit HostileRtmp(Options options);
    /// Ends every connection.
    ~HostileRtmp();

    /// Such as "rtmp://127.0.0.1:40123/live".
    std::string url() const;
    std::vector<Connection> connections() const;

private:
    void serve(TcpConnection& connection);
    bool handshake(TcpConnection& connection);
    /// Once the client has asked to connect, with `answer`.
    void answerConnect(TcpConnection& connection, const std::string& answer);
    void chatter(TcpConnection& connection);
    void takePublish(TcpConnection& connection, std::size_t index);
    /// Waits that long while it reads and drops what the client sends; false once the client has let go.
    bool pause(TcpConnection& connection, std::chrono::milliseconds duration);

    const Options options_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    TcpServer server_;
};

}  // namespace standins

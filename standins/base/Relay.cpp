/*
 * Passes bytes between each accepted client and a connection of its own to the target port, and
 * spoils the traffic as told. Each link has two pumps, one for each direction: the session's
 * thread carries the client's bytes and a second thread the answers. For each piece a pump asks
 * admit() how much may pass, writes it, and then waits in pauseAfter(). Settings and links share
 * one mutex, and with() wakes the pumps after a change, so most settings also act on open links.
 */
#include "standins/base/Relay.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>

#include "standins/base/TcpServer.h"

namespace standins {
namespace {

using namespace std::chrono_literals;

// Small, so that a sender soon feels a stall or a throttle.
constexpr int receiveBufferBytes = 32 * 1024;
constexpr std::size_t largestPieceBytes = 16 * 1024;
constexpr std::size_t recordedBytes = 1024 * 1024;
// Spreads a throttled rate over small steps. At 1000 bytes a second, a piece is (1000 + 49) / 50 =
// 20 bytes, followed by a pause of 20 ms.
constexpr std::size_t throttledPiecesPerSecond = 50;
constexpr auto pauseAfterPiece = 1ms;

}  // namespace

class Relay::Impl {
public:
    // Stays in the list after its connection has ended, for the counts and the recording. The weak
    // pointers let the sockets go before it does.
    struct Link {
        std::string sentByClient;
        std::size_t bytesFromClient = 0;
        // Copied from the state when the link is made, so a later change leaves this link alone.
        std::size_t cutAfterBytes = 0;
        bool open = true;
        bool cut = false;
        std::weak_ptr<TcpConnection> client;
        std::weak_ptr<TcpConnection> target;
    };
    struct State {
        bool refusing = false;
        bool stalled = false;
        std::size_t cutAfterBytes = 0;
        std::size_t bytesPerSecond = 0;
        std::size_t pieceBytes = 0;
        // A deque, because a session keeps a reference to its link while others are appended.
        // Nothing is removed, so a connection's number stays valid.
        std::deque<Link> links;
    };

    Impl(int targetPort, int port)
        : targetPort_(targetPort),
          server_({"the relay", port, receiveBufferBytes}, [this](const auto& client) { serve(client); }) {}

    // The server would close the clients, but it does not know the targets, nor can it wake a pump
    // that waits out a stall. Refusing comes first, so that no new link slips in after the cut.
    ~Impl() {
        with([](State& state) { state.refusing = true; });
        cutAll();
    }

    int port() const { return server_.port(); }

    template <typename Use>
    std::invoke_result_t<Use, State&> with(Use use) {
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
        return use(state_);
    }

    void cutAll() {
        with([](State& state) { std::ranges::for_each(state.links, cutLink); });
    }

private:
    // The caller must hold the mutex. The flag ends the waits in admit() and pauseAfter(); closing
    // the sockets ends blocked reads and writes.
    static void cutLink(Link& link) {
        link.cut = true;
        for (const auto& side : {link.client.lock(), link.target.lock()}) {
            if (side) {
                side->close();
            }
        }
    }

    void serve(const std::shared_ptr<TcpConnection>& client) {
        std::unique_lock lock(mutex_);
        // Connecting under the lock means that a cut comes either before this check or after the
        // link is listed, and never misses a target in between. Without a target the session just
        // ends, and the server closes the client.
        const auto target = state_.refusing ? nullptr : TcpConnection::connect(targetPort_);
        Link& link = state_.links.emplace_back(
            Link{.cutAfterBytes = state_.cutAfterBytes, .client = client, .target = target});
        if (target) {
            lock.unlock();
            std::thread back([&] { pump(link, *target, *client, false); });
            pump(link, *client, *target, true);
            // The second thread uses this function's locals, so it must end before they go.
            back.join();
            lock.lock();
        }
        link.open = false;
    }

    void pump(Link& link, TcpConnection& from, TcpConnection& to, bool fromClient) {
        while (const auto bytes = from.readSome(largestPieceBytes)) {
            for (std::string_view rest = *bytes; !rest.empty();) {
                const std::string_view piece = admit(link, rest, fromClient);
                if (piece.empty() || !to.write(piece) || !pauseAfter(link, piece.size())) {
                    // Ends the other direction too, wherever it is blocked.
                    with([&](State&) { cutLink(link); });
                    return;
                }
                rest.remove_prefix(piece.size());
            }
        }
        // The sender has finished, but the other direction may still have data, so just this half
        // is closed.
        to.finishWriting();
    }

    /// Waits out a stall and returns how much of `bytes` may pass now; nothing once the link is cut.
    std::string_view admit(Link& link, std::string_view bytes, bool fromClient) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return link.cut || !state_.stalled; });
        if (link.cut) {
            return {};
        }
        const std::size_t throttled =
            (state_.bytesPerSecond + throttledPiecesPerSecond - 1) / throttledPiecesPerSecond;
        // With a limit of 100 and 90 bytes passed, 10 may still go. It cannot become 0 by reaching
        // the limit, because pauseAfter() ends the client's pump at that point.
        const std::size_t untilCut =
            fromClient && link.cutAfterBytes ? link.cutAfterBytes - link.bytesFromClient : 0;
        // The smallest limit wins, and 0 means none. That is why the throttled size is rounded up:
        // a rate of 10 gives 1 byte, not 0.
        for (const std::size_t limit : {state_.pieceBytes, throttled, untilCut}) {
            bytes = limit ? bytes.substr(0, limit) : bytes;
        }
        if (fromClient) {
            link.bytesFromClient += bytes.size();
            // The recording never grows beyond recordedBytes, so the subtraction cannot wrap; once
            // full, it adds nothing.
            link.sentByClient += bytes.substr(0, recordedBytes - link.sentByClient.size());
        }
        return bytes;
    }

    /// Whether the link goes on.
    bool pauseAfter(const Link& link, std::size_t bytes) {
        std::unique_lock lock(mutex_);
        if (link.cutAfterBytes && link.bytesFromClient >= link.cutAfterBytes) {
            return false;
        }
        std::chrono::microseconds pause = state_.pieceBytes ? pauseAfterPiece : 0ms;
        if (state_.bytesPerSecond) {
            // Follows from the bytes that really passed, so the rate also holds when another limit
            // made the piece smaller. It replaces the short pause.
            pause = std::chrono::microseconds{bytes * std::micro::den / state_.bytesPerSecond};
        }
        // A cut ends the pause early; other changes do not.
        return !changed_.wait_for(lock, pause, [&] { return link.cut; });
    }

    const int targetPort_;
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_;
    TcpServer server_;  // Last, so that its sessions end before the rest goes.
};

Relay::Relay(int targetPort, int port) : impl_(std::make_unique<Impl>(targetPort, port)) {}

Relay::~Relay() = default;

int Relay::port() const {
    return impl_->port();
}

void Relay::cut() {
    impl_->cutAll();
}

void Relay::setRefusing(bool refusing) {
    impl_->with([&](auto& state) { state.refusing = refusing; });
}

void Relay::setCutAfterBytes(std::size_t bytes) {
    impl_->with([&](auto& state) { state.cutAfterBytes = bytes; });
}

void Relay::setStalled(bool stalled) {
    impl_->with([&](auto& state) { state.stalled = stalled; });
}

void Relay::setBytesPerSecond(std::size_t rate) {
    impl_->with([&](auto& state) { state.bytesPerSecond = rate; });
}

void Relay::setPieceBytes(std::size_t bytes) {
    impl_->with([&](auto& state) { state.pieceBytes = bytes; });
}

std::size_t Relay::connectionCount() const {
    return impl_->with([](auto& state) { return state.links.size(); });
}

std::size_t Relay::openConnectionCount() const {
    return impl_->with([](auto& state) { return std::ranges::count_if(state.links, &Impl::Link::open); });
}

std::string Relay::sentByClient(std::size_t connection) const {
    return impl_->with([&](auto& state) {
        return connection < state.links.size() ? state.links[connection].sentByClient : std::string();
    });
}

}  // namespace standins

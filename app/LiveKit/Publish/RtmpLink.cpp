#include "app/LiveKit/Publish/RtmpLink.h"

#include <algorithm>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <librtmp/log.h>
#include <librtmp/rtmp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Objects/BigEndian.h"
#include "app/LiveKit/Publish/IngestAnswers.h"
#include "platform/core/Outcome.h"
#include "platform/core/SerialQueue.h"

namespace kx {
namespace {

constexpr std::chrono::seconds linkTimeOut{5};
/// Left to itself the kernel would queue half a minute of stream, out of reach of the buffer's drop rules.
constexpr int maxUnsentBytes = 128 * 1024;

constexpr int controlChunkStream = 2;
constexpr int dataChunkStream = 3;
constexpr int mediaChunkStream = 4;
constexpr short setBufferLengthEvent = 3;
constexpr std::size_t audioHeaderBytes = 4;

using Addresses = std::shared_ptr<addrinfo>;

/// A look-up cannot be interrupted, so it runs elsewhere and is abandoned instead.
Addresses resolve(const std::string& host, unsigned port, const LinkBreaker& breaker) {
    const auto answer = std::make_shared<platform::Outcome<Addresses>>();
    platform::runInBackground([answer, host, port] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const bool resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0;
        answer->set(resolved ? Addresses(found, freeaddrinfo) : nullptr);
    });
    const bool answered =
        answer->waitUntil(std::chrono::steady_clock::now() + linkTimeOut, breaker.stopToken());
    return answered ? answer->value() : nullptr;
}

void setSocketOptions(int socket) {
    const timeval limit{.tv_sec = linkTimeOut.count(), .tv_usec = 0};
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);  // It bounds connect() too.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &maxUnsentBytes, sizeof maxUnsentBytes);
}

/// librtmp writes without MSG_NOSIGNAL.
void blockBrokenPipeSignal() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

/// Visible ASCII only: librtmp reads what follows a blank as its own options.
bool isPlainAddress(const QString& url) {
    return std::ranges::all_of(url, [](QChar character) { return character > u' ' && character <= u'~'; });
}

}  // namespace

struct RtmpLink::Envelope {
    Message type;
    int chunkStream;
    std::uint32_t timestampMs = 0;
    bool hasFullHeader = true;
};

std::unique_ptr<RtmpLink> RtmpLink::connect(const QString& url, LinkBreaker& breaker) {
    if (!isPlainAddress(url)) {
        return nullptr;
    }
    blockBrokenPipeSignal();
    // Its complaints may quote the stream name.
    static std::once_flag silenced;
    std::call_once(silenced, RTMP_LogSetLevel, RTMP_LOGCRIT);

    std::unique_ptr<RtmpLink> link(new RtmpLink(url.toStdString(), breaker));
    // Each read has its time-out, but an ingest that sends a little at a time can hold the connect for ever.
    LinkBreaker::Deadline deadline(breaker, connectLimit);
    const bool isOpen = link->open();
    // It may also have broken off a link that had just opened.
    if (deadline.end()) {
        logWarning(QString("The ingest has not taken the publish within %1 s").arg(connectLimit.count()));
        return nullptr;
    }
    return isOpen ? std::move(link) : nullptr;
}

RtmpLink::RtmpLink(std::string url, LinkBreaker& breaker)
    : url_(std::move(url)), breaker_(breaker), rtmp_(RTMP_Alloc()) {
    RTMP_Init(rtmp_);
}

RtmpLink::~RtmpLink() {
    if (socket_) {
        fcntl(socket_.get(), F_SETFL, O_NONBLOCK);
    }
    RTMP_Close(rtmp_);
    RTMP_Free(rtmp_);
    if (socket_) {
        // Closing over unread input resets the connection, and the ingest would lose what is still under way.
        recv(socket_.get(), nullptr, INT32_MAX, MSG_TRUNC);
    }
}

bool RtmpLink::open() {
    if (!RTMP_SetupURL(rtmp_, url_.data())) {
        return false;
    }
    // Through HTTP librtmp reads the replies' heads with no bound, and its encryption lies in the reads that
    // IngestAnswers stands in for.
    if ((rtmp_->Link.protocol & (RTMP_FEATURE_HTTP | RTMP_FEATURE_ENC)) != 0) {
        logWarning("The push address asks for RTMP through HTTP or with librtmp's encryption, which the "
                   "publisher does not speak: only rtmp");
        return false;
    }
    // librtmp's TLS takes any certificate for any name, so whoever stands between would receive the stream's
    // name and key. Refused before any connection, as the web refuses an ingest it cannot check.
    if ((rtmp_->Link.protocol & RTMP_FEATURE_SSL) != 0) {
        logWarning("The push address asks for rtmps, whose certificate librtmp does not check; the publisher "
                   "refuses it: only rtmp");
        return false;
    }
    if (!openSocket()) {
        return false;
    }
    keepStreamName();
    rtmp_->m_msgCounter = 1;
    rtmp_->Link.timeout = linkTimeOut.count();
    rtmp_->m_bSendCounter = TRUE;
    rtmp_->m_sb.sb_socket = fcntl(socket_.get(), F_DUPFD_CLOEXEC, 0);
    RTMP_EnableWrite(rtmp_);
    const LinkBreaker::Guard guard(breaker_, socket_.get());
    return RTMP_Connect1(rtmp_, nullptr) && connectStream();
}

// librtmp frees the stream's name whenever a read or a write fails; when that write is the first of the
// commands with which it handles an answer, it then writes the others with the freed name.
void RtmpLink::keepStreamName() {
    AVal& name = rtmp_->Link.playpath;
    if (name.av_val) {
        streamName_.assign(name.av_val, name.av_len);
    }
    free(rtmp_->Link.playpath0.av_val);
    rtmp_->Link.playpath0 = {};
    name = {streamName_.data(), static_cast<int>(streamName_.size())};
}

// As librtmp's own RTMP_ConnectStream, except that what the ingest sends is read by IngestAnswers, which
// hands librtmp's decoder only what it reads whole. What librtmp has read already, with the handshake, comes
// first.
bool RtmpLink::connectStream() {
    IngestAnswers answers;
    RTMPSockBuf& received = rtmp_->m_sb;
    while (!rtmp_->m_bPlaying && RTMP_IsConnected(rtmp_)) {
        if (received.sb_size == 0 && RTMPSockBuf_Fill(&received) <= 0) {
            return false;
        }
        // librtmp may close the link, and reset its buffer, while it handles these.
        const std::string bytes(received.sb_start, static_cast<std::size_t>(received.sb_size));
        received.sb_size = 0;
        if (const std::string fault = answers.take(*rtmp_, bytes); !fault.empty()) {
            logWarning(QString::fromStdString("Before it has taken the publish, the ingest " + fault +
                                              "; the connection is given up"));
            return false;
        }
    }
    return rtmp_->m_bPlaying;
}

/// In place of librtmp's own, which has no time limit.
bool RtmpLink::openSocket() {
    const AVal& host = rtmp_->Link.hostname;
    const Addresses addresses =
        resolve(std::string(host.av_val, host.av_val + host.av_len), rtmp_->Link.port, breaker_);
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        socket_.reset(socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        setSocketOptions(socket_.get());
        const LinkBreaker::Guard guard(breaker_, socket_.get());
        if (!breaker_.isTripped() && ::connect(socket_.get(), address->ai_addr, address->ai_addrlen) == 0) {
            return true;
        }
    }
    return false;
}

bool RtmpLink::sendMetaData(std::string_view body) {
    return sendPacket({Message::data, dataChunkStream}, body);
}

bool RtmpLink::sendChangeChunkSize(int bytes) {
    rtmp_->m_outChunkSize = bytes;
    return sendPacket({Message::chunkSize, controlChunkStream}, toBigEndian(bytes, sizeof(std::uint32_t)));
}

bool RtmpLink::sendBufferTime(int milliseconds) {
    const LinkBreaker::Guard guard(breaker_, socket_.get());
    RTMP_SetBufferMS(rtmp_, milliseconds);
    return RTMP_IsConnected(rtmp_) &&
           RTMP_SendCtrl(rtmp_, setBufferLengthEvent, rtmp_->m_stream_id, milliseconds);
}

bool RtmpLink::sendMedia(Message type, std::string_view body, std::uint32_t timestampMs) {
    // A short header holds a difference, which librtmp garbles unless time has moved forward.
    const bool movesForward = timestampMs > std::exchange(lastMediaTimestampMs_, timestampMs);
    const bool isShort = type == Message::audio && body.size() != audioHeaderBytes && movesForward;
    return sendPacket({type, mediaChunkStream, timestampMs, !isShort}, body);
}

bool RtmpLink::sendPacket(const Envelope& envelope, std::string_view body) {
    // librtmp writes its chunk headers in front of the body, and over it.
    std::string room(RTMP_MAX_HEADER_SIZE, '\0');
    room += body;
    RTMPPacket packet{};
    packet.m_headerType = envelope.hasFullHeader ? RTMP_PACKET_SIZE_LARGE : RTMP_PACKET_SIZE_MEDIUM;
    packet.m_packetType = static_cast<std::uint8_t>(envelope.type);
    packet.m_hasAbsTimestamp = envelope.type == Message::data;
    packet.m_nChannel = envelope.chunkStream;
    packet.m_nTimeStamp = envelope.timestampMs;
    packet.m_nInfoField2 = envelope.chunkStream == controlChunkStream ? 0 : rtmp_->m_stream_id;
    packet.m_nBodySize = static_cast<std::uint32_t>(body.size());
    packet.m_body = room.data() + RTMP_MAX_HEADER_SIZE;
    const LinkBreaker::Guard guard(breaker_, socket_.get());
    return RTMP_IsConnected(rtmp_) && RTMP_SendPacket(rtmp_, &packet, FALSE);
}

}  // namespace kx

// What an ingest sends the publisher while it connects, through the publisher's own reader and on into
// librtmp's, which gets whatever that reader hands it. Each input is tried as a command's body, as a flex
// command's and as the chunks themselves.
//
// librtmp's reader is watched on a thread whose stack is a quarter of the one that connects, and with the
// memory that it holds counted wherever a sanitizer tells allocations: an input that it would read too deep
// or without end is a finding, and so is one whose levels it counts otherwise than the publisher.

#include <array>
#include <atomic>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <librtmp/amf.h>
#include <librtmp/log.h>
#include <librtmp/rtmp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/LiveKit/Publish/Amf0Nesting.h"
#include "app/LiveKit/Publish/IngestAnswers.h"

extern "C" {
// The sanitizers' own; absent from a plain build, which then watches the stack alone.
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*)) __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer) __attribute__((weak));
}

namespace {

constexpr std::size_t stackBytes = 2 << 20;
constexpr std::size_t chunkBytes = 128;
/// Beyond what the input itself takes: librtmp keeps some fifty bytes for each value, and a value takes a
/// byte at least.
constexpr std::int64_t baseMemoryBytes = 4 << 20;
constexpr std::int64_t memoryBytesPerInputByte = 128;

thread_local bool isWatched = false;
std::atomic<std::int64_t> heldBytes{0};
std::int64_t heldLimitBytes = 0;

void onMalloc(const volatile void* /*pointer*/, std::size_t size) {
    if (isWatched && (heldBytes += static_cast<std::int64_t>(size)) > heldLimitBytes) {
        constexpr std::string_view complaint =
            "the reading of an ingest's answer holds more memory than it may\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, complaint.data(), complaint.size());
        std::abort();
    }
}

void onFree(const volatile void* pointer) {
    if (isWatched && pointer) {
        heldBytes -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
    }
}

std::string bigEndian(std::size_t value, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out += static_cast<char>(value >> shift);
    }
    return out;
}

/// As an ingest sends a message.
std::string chunked(std::uint8_t type, std::string_view body) {
    constexpr char chunkStream = 3;
    std::string bytes =
        chunkStream + bigEndian(0, 3) + bigEndian(body.size(), 3) + static_cast<char>(type) + bigEndian(0, 4);
    for (std::size_t at = 0; at < body.size(); at += chunkBytes) {
        if (at > 0) {
            bytes += static_cast<char>(0xC0 | chunkStream);
        }
        bytes += body.substr(at, chunkBytes);
    }
    return bytes;
}

/// A publisher's link that has sent connect, createStream and publish, so that librtmp follows their
/// answers as far as it would; what it writes goes to a socket that nobody reads.
class Link {
public:
    Link() : rtmp_(RTMP_Alloc()) {
        RTMP_Init(rtmp_);
        std::array<int, 2> ends{};
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data());
        rtmp_->m_sb.sb_socket = ends[0];
        peer_ = ends[1];
        RTMP_EnableWrite(rtmp_);
        int transaction = 0;
        for (const std::string_view call : {"connect", "createStream", "publish"}) {
            send(call, ++transaction);
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() {
        RTMP_Close(rtmp_);
        RTMP_Free(rtmp_);
        close(peer_);
    }

    RTMP& rtmp() { return *rtmp_; }

private:
    void send(std::string_view call, int transaction) {
        std::string bytes(RTMP_MAX_HEADER_SIZE, '\0');
        bytes += '\x02' + bigEndian(call.size(), 2) + std::string(call) + '\x00' +
                 bigEndian(std::bit_cast<std::uint64_t>(static_cast<double>(transaction)), 8) + '\x05';
        RTMPPacket packet{};
        packet.m_headerType = RTMP_PACKET_SIZE_LARGE;
        packet.m_packetType = RTMP_PACKET_TYPE_INVOKE;
        packet.m_nChannel = 3;
        packet.m_nBodySize = static_cast<std::uint32_t>(bytes.size() - RTMP_MAX_HEADER_SIZE);
        packet.m_body = bytes.data() + RTMP_MAX_HEADER_SIZE;
        RTMP_SendPacket(rtmp_, &packet, TRUE);
    }

    RTMP* rtmp_;
    int peer_ = -1;
};

/// The deepest level of librtmp's decoded values, without recursion.
std::size_t levelsOf(const AMFObject& top) {
    std::vector<std::pair<const AMFObject*, std::size_t>> open{{&top, 0}};
    std::size_t deepest = 0;
    while (!open.empty()) {
        const auto [object, level] = open.back();
        open.pop_back();
        deepest = std::max(deepest, level);
        for (int index = 0; index < object->o_num; ++index) {
            const AMFObjectProperty& property = object->o_props[index];
            if (property.p_type == AMF_OBJECT || property.p_type == AMF_ECMA_ARRAY ||
                property.p_type == AMF_STRICT_ARRAY) {
                open.emplace_back(&property.p_vu.p_object, level + 1);
            }
        }
    }
    return deepest;
}

/// Each command that the publisher hands librtmp must read as the publisher read it.
void compareLevels(std::string_view bytes) {
    std::vector<kx::IngestAnswers::Message> messages;
    kx::IngestAnswers().join(bytes, messages);
    for (kx::IngestAnswers::Message& message : messages) {
        if (!kx::IngestAnswers::faultOf(message).empty()) {
            return;
        }
        const bool isFlex = message.type == RTMP_PACKET_TYPE_FLEX_MESSAGE;
        if (!kx::IngestAnswers::isForLibrtmp(message) ||
            (!isFlex && message.type != RTMP_PACKET_TYPE_INVOKE)) {
            continue;
        }
        const std::string_view values = std::string_view(message.body).substr(isFlex ? 1 : 0);
        const kx::Amf0Reading reading = kx::readAmf0(values, kx::IngestAnswers::maxNestingLevels);
        AMFObject decoded{};
        const int read = AMF_Decode(&decoded, message.body.data() + (isFlex ? 1 : 0),
                                    static_cast<int>(values.size()), FALSE);
        const std::size_t levels = levelsOf(decoded);
        AMF_Reset(&decoded);
        if (read != static_cast<int>(values.size()) || levels != reading.levels ||
            levels > kx::IngestAnswers::maxNestingLevels) {
            std::abort();
        }
    }
}

void* readAsThePublisher(void* input) {
    const std::string_view bytes = *static_cast<const std::string_view*>(input);
    isWatched = true;
    for (const std::string& stream :
         {chunked(RTMP_PACKET_TYPE_INVOKE, bytes),
          chunked(RTMP_PACKET_TYPE_FLEX_MESSAGE, '\0' + std::string(bytes)), std::string(bytes)}) {
        {
            Link link;
            kx::IngestAnswers().take(link.rtmp(), stream);
        }
        compareLevels(stream);
    }
    isWatched = false;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool isSetUp = [] {
        RTMP_LogSetLevel(RTMP_LOGCRIT);
        std::signal(SIGPIPE, SIG_IGN);
        if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size) {
            __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        }
        return true;
    }();
    (void)isSetUp;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    heldBytes = 0;
    heldLimitBytes = baseMemoryBytes + memoryBytesPerInputByte * static_cast<std::int64_t>(size);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t reader;
    if (pthread_create(&reader, &attributes, readAsThePublisher, &bytes) != 0) {
        std::abort();
    }
    pthread_join(reader, nullptr);
    pthread_attr_destroy(&attributes);
    return 0;
}

/*
 * Writes a frame's header and reads back its two lengths, at offsets that both directions share.
 */
#include "app/Network/Barrage/Frame.h"

#include <QtEndian>

namespace kx {
namespace {

constexpr std::uint16_t magic = 0xCCBB;
constexpr int inflatedLengthOffset = 2;
constexpr int payloadLengthOffset = 6;
constexpr int typeOffset = 10;

}  // namespace

FrameHeader FrameHeader::read(std::string_view bytes) {
    return {qFromLittleEndian<quint32>(bytes.data() + inflatedLengthOffset),
            qFromLittleEndian<quint32>(bytes.data() + payloadLengthOffset)};
}

QByteArray encodeFrame(FrameType type, const QByteArray& payload) {
    // The inflated length is not written below: the zero fill leaves it at 0, which marks the
    // payload as not compressed.
    QByteArray header(FrameHeader::size, '\0');
    qToLittleEndian(magic, header.data());
    qToLittleEndian(static_cast<quint32>(payload.size()), header.data() + payloadLengthOffset);
    qToLittleEndian(static_cast<quint16>(type), header.data() + typeOffset);
    return header + payload;
}

}  // namespace kx

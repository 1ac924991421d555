// A reply of the platform API, through its envelope into each reply model and back out to JSON.

#include <cstdint>

#include "app/Network/Api/Client/Callbacks.h"
#include "app/Network/Api/Models/KXCdnsConfig.h"
#include "app/Network/Api/Models/KXRoomConfig.h"
#include "app/Network/Api/Models/KXRoomItem.h"
#include "app/Network/Api/Models/KXUser.h"

namespace {

using namespace kx;

/// The value as one model, and as a list of them.
template <Model T>
std::optional<T> read(const QJsonValue& value) {
    for (const T& model : listFromJson<T>(value)) {
        // The JSON is dropped; the conversion only has to survive whatever the model took from the
        // input.
        toJson(model);
    }
    auto model = fromJson<T>(value);
    if (model) {
        toJson(*model);
    }
    // Handed back so that the caller can also try the methods that work on the fields read.
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonValue json = parseJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // toObject() gives an empty object for any other kind of JSON, so the calls below also run on
    // replies without a single field.
    const ApiReply reply{{}, json.toObject()};
    reply.code();
    parseBase64Json(reply.message());
    const QJsonValue payload = reply.payload();
    // Both places are tried as every model, whatever the reply's code says, so models also meet
    // values meant for another.
    for (const QJsonValue& value : {payload, safeValueForKey(reply.data(), "list")}) {
        if (const auto user = read<KXUser>(value)) {
            user->isTryLive();
            user->avatarIcon();
            user->avatarCover();
        }
        if (const auto room = read<KXRoomInfo>(value)) {
            // Also builds the room's configuration from a parsed room, a way that reading
            // KXRoomConfig from JSON does not take.
            toJson(KXRoomConfig(*room));
            if (room->flashvars) {
                room->flashvars->getIPPort();
            }
        }
        read<KXRoomItem>(value);
        read<KXRoomConfig>(value);
        if (const auto cdns = read<KXCdnsConfig>(value)) {
            for (const KXTrule& rule : cdns->trules) {
                rule.isValid();
            }
        }
    }
    return 0;
}

// The API's operations that belong to the chat.

#include <algorithm>
#include <ctime>
#include <random>
#include <regex>

#include "standins/chat/ChatServer.h"

namespace standins {
namespace {

/// A user's number in the chat is not their id on the platform.
constexpr std::int64_t firstGid = 900'000'000;

// "uid" names the host whose room is wanted, while call.user is the one who asks. The ticket
// stored here is what ChatServer::authenticate() later compares a log-in with, so the reply must
// carry the same values, the timestamp included, as it is part of the signature.
HttpReply viewer(const ApiCall& call, ChatRecords& records) {
    const auto host = call.state.accounts.find(call.number("uid"));
    if (host == call.state.accounts.end() || host->second.roomId == 0) {
        return refusal("房间不存在");
    }
    ChatRecords::Ticket ticket{{.uid = call.user->uid,
                                .gid = firstGid + call.user->uid,
                                .roomId = host->second.roomId,
                                .nickname = call.user->nickname},
                               std::time(nullptr)};
    // Only the host of the room gets the host's permission; others keep the default of 1.
    if (call.user->uid == host->first) {
        ticket.user.permission = ChatUser::hostPermission;
    }
    std::random_device random;
    const std::string sid = "chat-" + std::to_string(random()) + std::to_string(random());
    const std::lock_guard lock(records.mutex);
    records.tickets[sid] = ticket;
    return success({{"uid", ticket.user.uid},
                    {"gid", ticket.user.gid},
                    {"sid", sid},
                    {"timestamp", ticket.timestamp},
                    {"isFollow", false}});
}

HttpReply blockList(const ApiCall& call, ChatRecords& records) {
    // The limits on the digits keep stol() and the product below within a 64-bit long, and pages
    // start at 1. "5/20-2.json" asks for room 5, 20 entries a page, page 2.
    static const std::regex roomSizeAndPage(R"((\d{1,9})/(\d{1,4})-([1-9]\d{0,5})\.json)");
    std::smatch parts;
    if (!std::regex_match(call.wildcard, parts, roomSizeAndPage)) {
        return refusal("参数错误");
    }
    const std::lock_guard lock(records.mutex);
    const auto& mutes = records.mutes[std::stol(parts[1])];
    // Cut off at the end of the list: of 45 mutes at 20 a page, page 3 holds entries 40 to 44, and
    // page 4 is empty. "cnt" is 45 on each page.
    const auto pageEnd = [&](long page) {
        return mutes.begin() + std::min(page * std::stol(parts[2]), std::ssize(mutes));
    };
    const long page = std::stol(parts[3]);
    return success({{"cnt", mutes.size()}, {"blocks", std::vector(pageEnd(page - 1), pageEnd(page))}});
}

}  // namespace

// Each operation holds its own share of the records, so they stay valid for as long as the API
// keeps the operation.
void addChatOperations(PlatformApi& api, const std::shared_ptr<ChatRecords>& records) {
    api.post("public/room.viewer", Access::user,
             [records](const ApiCall& call) { return viewer(call, *records); });
    api.get("user/block.list/*", Access::anyone,
            [records](const ApiCall& call) { return blockList(call, *records); });
}

}  // namespace standins

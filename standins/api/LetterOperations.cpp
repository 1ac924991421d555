// Private letters. The demo host starts with two pages of received letters and a few sent ones.
#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <set>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr std::int64_t pageSize = 20;
constexpr std::time_t secondsPerDay = 24 * 60 * 60;

/// The values are those of "rf".
enum class Box { inbox = 1, outbox = 2 };

struct Letter {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string title;
    std::string content;
    std::time_t sentAt = 0;
    std::int64_t answers = 0;  ///< The letter that this one replies to.
    bool isRead = false;
    std::set<Box> boxes{Box::inbox, Box::outbox};  ///< Each party deletes only its own copy.

    bool liesIn(Box box, std::int64_t uid) const {
        return boxes.contains(box) && uid == (box == Box::inbox ? to : from);
    }
};

std::string localText(std::time_t time, const char* format) {
    std::tm parts{};
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), format, localtime_r(&time, &parts));
    return text.data();
}

std::string dayLabel(std::time_t time) {
    const auto day = [](std::time_t moment) { return localText(moment, "%Y/%m/%d"); };
    const std::time_t now = std::time(nullptr);
    return day(time) == day(now) ? "今天" : day(time) == day(now - secondsPerDay) ? "昨天" : day(time);
}

Box boxOf(const ApiCall& call) {
    return static_cast<Box>(call.number("rf"));
}

HttpReply noSuchLetter() {
    return refusal("私信不存在");
}

HttpReply noSuchUser() {
    return refusal("用户不存在");
}

HttpReply checkUser(const ApiCall& call) {
    for (const auto& [uid, account] : call.state.accounts) {
        if (account.nickname == call.text("nickname")) {
            return success({{"uid", uid}});
        }
    }
    return noSuchUser();
}

/// Guarded by the API's lock, under which all handlers run.
class PostOffice {
public:
    explicit PostOffice(PlatformState& state) {
        constexpr std::int64_t firstFan = 42;
        constexpr int received = 27;
        constexpr int lettersPerDay = 4;
        constexpr int avatarSize = 96;
        constexpr std::array fans{"海边的风", "橘子汽水", "夜航星"};
        constexpr std::array titles{"Hello", "下次什么时候开播", "求昨天的歌单", "海边的日落太美了",
                                    "想和你连麦"};
        for (std::int64_t uid = firstFan; const char* nickname : fans) {
            state.accounts[uid] = {.uid = uid,
                                   .nickname = nickname,
                                   .avatar = state.storePicture(paintPicture(avatarSize, uid))};
            ++uid;
        }
        const std::time_t now = std::time(nullptr);
        for (int i = 0; i < received; ++i) {
            letters_[firstId + i] = {
                .from = firstFan + i % std::ssize(fans),
                .to = demo::uid,
                .title = titles[i % titles.size()],
                .content = "主播你好！一直在看你的直播，很喜欢你带大家去的那些地方，期待下一场。",
                .sentAt = now - i / lettersPerDay * secondsPerDay,
                .isRead = i >= lettersPerDay};
        }
        for (int i = 0; i < std::ssize(fans); ++i) {
            add({.from = demo::uid,
                 .to = firstFan + i,
                 .title = "谢谢支持",
                 .content = "谢谢你的礼物，明晚八点见。",
                 .sentAt = now - (i + 1) * secondsPerDay});
        }
    }

    HttpReply inbox(const ApiCall& call) { return list(call, Box::inbox); }
    HttpReply outbox(const ApiCall& call) { return list(call, Box::outbox); }

    HttpReply detail(const ApiCall& call) {
        const std::int64_t id = call.number("id");
        if (Letter* letter = find(call, id, Box::inbox)) {
            letter->isRead = true;
        } else if (!find(call, id, Box::outbox)) {
            return noSuchLetter();
        }
        nlohmann::json whole = record(call, id);
        whole["content"] = letters_.at(id).content;
        whole["touid"] = whole["uid"];
        return success(std::move(whole));
    }

    HttpReply mark(const ApiCall& call) {
        Letter* letter = find(call, call.number("id"), boxOf(call));
        if (!letter) {
            return noSuchLetter();
        }
        letter->isRead |= boxOf(call) == Box::inbox;
        return success();
    }

    HttpReply remove(const ApiCall& call) {
        Letter* letter = find(call, call.number("id"), boxOf(call));
        if (!letter) {
            return noSuchLetter();
        }
        letter->boxes.erase(boxOf(call));
        return success();
    }

    HttpReply setRefusal(const ApiCall& call) {
        const std::pair parties{call.number("uid"), call.user->uid};
        if (!call.state.accounts.contains(parties.first)) {
            return noSuchUser();
        }
        switch (call.number("type")) {
        case 1: refused_.insert(parties); return success();
        case 2: refused_.erase(parties); return success();
        default: return refusal("参数错误");
        }
    }

    HttpReply write(const ApiCall& call) {
        Letter letter{call.user->uid,       call.number("touid"), call.text("title"),
                      call.text("content"), std::time(nullptr),   call.number("pid")};
        if (!call.state.accounts.contains(letter.to)) {
            return noSuchUser();
        }
        if (letter.title.empty() || letter.content.empty()) {
            return refusal("标题和内容不能为空");
        }
        if (refused_.contains({letter.from, letter.to})) {
            return refusal("对方已拒收您的私信");
        }
        add(std::move(letter));
        return success();
    }

    HttpReply reply(const ApiCall& call) {
        return find(call, call.number("pid"), Box::inbox) ? write(call) : noSuchLetter();
    }

private:
    static constexpr std::int64_t firstId = 7;

    void add(Letter letter) { letters_.emplace(letters_.rbegin()->first + 1, std::move(letter)); }

    Letter* find(const ApiCall& call, std::int64_t id, Box box) {
        const auto found = letters_.find(id);
        return found != letters_.end() && found->second.liesIn(box, call.user->uid) ? &found->second
                                                                                    : nullptr;
    }

    /// A letter as the caller sees it: user, nickname and avatar are the other party's.
    nlohmann::json record(const ApiCall& call, std::int64_t id) const {
        const Letter& letter = letters_.at(id);
        const Account& other = call.state.accounts.at(letter.to == call.user->uid ? letter.from : letter.to);
        return {{"id", id},
                {"pid", letter.answers},
                {"type", 0},
                {"uid", other.uid},
                {"nickname", other.nickname},
                {"avatar", call.state.userRecord(other)["avatar"]},
                {"title", letter.title},
                {"dateline", localText(letter.sentAt, "%Y-%m-%d %H:%M:%S")},
                {"readtype", letter.isRead ? 1 : 0},
                {"refuse", refused_.contains({other.uid, call.user->uid})}};
    }

    HttpReply list(const ApiCall& call, Box box) const {
        std::vector<std::int64_t> ids;
        for (const auto& [id, letter] : letters_) {
            if (letter.liesIn(box, call.user->uid)) {
                ids.push_back(id);
            }
        }
        std::ranges::stable_sort(ids, std::greater(),
                                 [this](std::int64_t id) { return letters_.at(id).sentAt; });

        nlohmann::json groups = nlohmann::json::object();
        nlohmann::json logs = nlohmann::json::array();
        for (std::int64_t i = 0; i < std::ssize(ids); ++i) {
            if (i / pageSize + 1 == call.number("page")) {
                logs.push_back(record(call, ids[i]));
                groups[dayLabel(letters_.at(ids[i]).sentAt)].push_back(logs.back());
            }
        }
        return success({{"total", ids.size()}, {"list", groups}, {"logs", logs}});
    }

    std::map<std::int64_t, Letter> letters_;
    std::set<std::pair<std::int64_t, std::int64_t>> refused_;  ///< Sender and recipient.
};

}  // namespace

void addLetterOperations(PlatformApi& api) {
    const auto office =
        api.withState([](PlatformState& state) { return std::make_shared<PostOffice>(state); });
    const std::pair<const char*, HttpReply (PostOffice::*)(const ApiCall&)> operations[] = {
        {"user/letter.inbox", &PostOffice::inbox},   {"user/letter.outbox", &PostOffice::outbox},
        {"user/letter.detail", &PostOffice::detail}, {"user/letter.mark", &PostOffice::mark},
        {"user/letter.delete", &PostOffice::remove}, {"user/letter.set", &PostOffice::setRefusal},
        {"user/letter.write", &PostOffice::write},   {"user/letter.reply", &PostOffice::reply}};
    for (const auto& [path, operation] : operations) {
        api.post(path, Access::user, std::bind_front(operation, office));
    }
    api.post("user/letter.user_check", Access::user, checkUser);
}

}  // namespace standins

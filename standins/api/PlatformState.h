// Everything that the platform knows. PlatformApi guards it with one lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standins/api/Picture.h"

namespace standins {

/// The approved host with whom the platform starts.
namespace demo {
constexpr std::int64_t uid = 1001;
constexpr std::int64_t roomId = 77;
constexpr auto account = "demo";
constexpr auto password = "demo-pass-77";
constexpr auto nickname = "小鹿主播";
constexpr auto videoId = "v77";
}  // namespace demo

struct Account {
    std::int64_t uid = 0;
    std::string account;
    std::string password;
    std::string nickname;
    std::string mobile;
    std::int64_t roomId = 0;  ///< 0 without a room.
    bool isAnchor = false;
    /// 0 under review, 1 and 3 approved, 2 rejected; nothing before the first application.
    std::optional<int> applyStatus;
    std::vector<std::string> idCardPhotos;  ///< The references that the uploads were answered with.
    std::string faceId;                     ///< Of the last application for the automatic review.
    int levelTier = 1;
    int level = 1;
    std::int64_t gold = 0;
    std::int64_t coins = 0;
    std::string avatar;  ///< The picture's path on the server; empty without one.
    /// Laid over the user's record, for the fields that no operation looks at.
    nlohmann::json extra = nlohmann::json::object();
};

struct Room {
    std::int64_t id = 0;
    std::int64_t uid = 0;
    std::string title;
    std::int64_t gameId = 0;
    std::string videoId;
    int heatLevel = 1;
    std::int64_t online = 0;
    std::string city;
    std::optional<std::int64_t> liveSince;  ///< In seconds since 1970, while it is live.
    /// Laid over the room's record.
    nlohmann::json extra = nlohmann::json::object();
};

struct Game {
    std::int64_t id = 0;
    std::int64_t parentId = 0;
    std::string name;
    std::string key;
};

/// 32 random hexadecimal digits.
std::string randomName();

struct PlatformState {
    /// With the demo host, the host's room and the games. `serverUrl` begins the pictures' addresses.
    explicit PlatformState(std::string serverUrl);

    Account* findAccount(const std::string& accountOrMobile);
    Account* accountOfToken(const std::string& token);
    const Game* findGame(std::int64_t id) const;

    /// Returns the new token.
    std::string openSession(std::int64_t uid);
    /// Returns the picture's new path on the server.
    std::string storePicture(Picture picture);

    /// As a sign-in and the profile give them.
    nlohmann::json userRecord(const Account& account) const;
    nlohmann::json wealthRecord(const Account& account) const;

    const std::string url;
    /// The platform's calendar time, which dates its records; a test sets it to the app's clock.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
    std::map<std::int64_t, Account> accounts;
    std::map<std::string, std::int64_t> sessions;  ///< The user of each token.
    std::map<std::int64_t, Room> rooms;
    std::vector<Game> games;
    std::map<std::string, Picture> pictures;          ///< By path.
    std::map<std::string, int> sliderGaps;            ///< By challenge, until it is solved.
    std::map<std::string, std::string> sliderProofs;  ///< By challenge, until it is used.
    std::map<std::string, std::string> imageCodes;    ///< By key, until it is tried.
    std::map<std::string, std::string> phoneCodes;    ///< By "+86 138...", until it is used.
    std::map<std::string, std::string> socialTokens;  ///< The open id of each access token.

    /// What a push grant names; by default the first CDN's ingest, to which its dispatcher leads.
    std::string rtmpUrl;
    /// The list that a room's record carries.
    nlohmann::json chatServers = nlohmann::json::array();
    nlohmann::json linkMicService = {{"status", 1}, {"startTime", "00:00:00"}, {"endTime", "23:59:59"}};
};

}  // namespace standins

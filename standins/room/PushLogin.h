// The push server's side of one connection's handshake and login: it opens the two signed records and
// checks them against the frames that carried them. One thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standins {

std::string randomBytes(std::size_t count);

/// The record inside a sign; nothing unless its padding shows that the key was right.
std::optional<std::string> openSign(const std::string& sign, const std::string& key);

class PushLogin {
public:
    bool checkHandshake(const std::string& sign, const std::string& key, std::uint32_t appId,
                        std::uint64_t userId, std::uint32_t seq);
    /// False before a good handshake.
    bool checkLogin(const std::string& sign, std::uint32_t flag, std::uint64_t tick,
                    const std::string& handshakeRandom);

    const std::string& serverRandom() const { return serverRandom_; }
    /// Empty before a good login.
    const std::string& md5Check() const { return md5Check_; }

private:
    const std::string serverRandom_ = randomBytes(16);
    std::string key_;
    std::string handshakeRandom_;
    std::string md5Check_;
};

}  // namespace standins

// The slider captcha (the platform's challenge and the captcha service's puzzle), and the image code.

#include <array>
#include <random>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr auto captchaId = "4f1c9be07a2d46358c0e5b7d91a3f268";
constexpr int gapTolerance = 5;
constexpr int codeLength = 4;

int randomBetween(int lowest, int highest) {
    std::random_device random;
    return std::uniform_int_distribution(lowest, highest)(random);
}

int randomGap() {
    return randomBetween(70, 200);
}

HttpReply plain(const nlohmann::json& body) {
    return {.body = body.dump()};
}

HttpReply challenge(const ApiCall& call) {
    const std::string name = randomName();
    call.state.sliderGaps[name] = randomGap();
    return plain({{"success", 1}, {"gt", captchaId}, {"challenge", name}});
}

/// Null for a challenge that was not given out, or is solved.
int* gapOf(const ApiCall& call) {
    const auto found = call.state.sliderGaps.find(call.text("challenge"));
    return found == call.state.sliderGaps.end() || call.text("gt") != captchaId ? nullptr : &found->second;
}

HttpReply puzzle(const ApiCall& call) {
    const int* gap = gapOf(call);
    return gap ? plain({{"gap", *gap}}) : HttpReply{.status = 404};
}

HttpReply verify(const ApiCall& call) {
    int* gap = gapOf(call);
    if (!gap) {
        return {.status = 404};
    }
    if (std::abs(call.number("position") - *gap) > gapTolerance) {
        *gap = randomGap();
        return plain({{"code", "0"}, {"message", "fail"}, {"gap", *gap}});
    }
    const std::string name = call.text("challenge");
    call.state.sliderGaps.erase(name);
    const std::string proof = call.state.sliderProofs[name] = randomName();
    return plain({{"code", "1"},
                  {"message", "success"},
                  {"result",
                   {{"geetest_challenge", name},
                    {"geetest_validate", proof},
                    {"geetest_seccode", proof + "|slider"}}}});
}

/// Speckled digits as a portable grey map.
std::string paintCode(const std::string& code) {
    // Five rows of three dots, one octal digit a row.
    constexpr std::array glyphs{075557, 026227, 071747, 071717, 055711,
                                074717, 074757, 071122, 075757, 075717};
    constexpr int dot = 8;
    constexpr int width = 160;
    constexpr int height = 80;
    std::string pixels(width * height, '\xf4');
    std::minstd_rand speckle(std::stoi(code) + 1);
    for (int count = 0; count < 900; ++count) {
        pixels[speckle() % pixels.size()] = '\x70';
    }
    for (int index = 0; index < codeLength; ++index) {
        const int left = 14 + index * 35;
        const int top = 10 + static_cast<int>(speckle() % 20);
        for (int y = 0; y < 5 * dot; ++y) {
            for (int x = 0; x < 3 * dot; ++x) {
                if (glyphs[code[index] - '0'] >> (14 - y / dot * 3 - x / dot) & 1) {
                    pixels[(top + y) * width + left + x + (5 * dot - y) / 6] = '\x30';
                }
            }
        }
    }
    return "P5 " + std::to_string(width) + ' ' + std::to_string(height) + " 255\n" + pixels;
}

HttpReply imageCode(const ApiCall& call) {
    const std::string key = randomName();
    const std::string code = call.state.imageCodes[key] = std::to_string(randomBetween(1000, 9999));
    const std::string path = call.state.storePicture({"image/x-portable-graymap", paintCode(code)});
    return success({{"captchaKey", key}, {"img", call.state.url + path}});
}

/// Each key serves for one try.
bool redeem(std::map<std::string, std::string>& issued, const std::string& key, const std::string& answer) {
    const auto entry = issued.extract(key);
    return entry && entry.mapped() == answer;
}

}  // namespace

std::optional<HttpReply> refuseWrongCaptcha(const ApiCall& call) {
    const auto& form = call.request.form;
    if (form.contains("geetest_challenge") &&
        !redeem(call.state.sliderProofs, call.text("geetest_challenge"), call.text("geetest_validate"))) {
        return refusal("滑动验证未通过");
    }
    if ((form.contains("captchaKey") || form.contains("captcha")) &&
        !redeem(call.state.imageCodes, call.text("captchaKey"), call.text("captcha"))) {
        return refusal("验证码错误");
    }
    return std::nullopt;
}

void addCaptchaOperations(PlatformApi& api) {
    api.get("auth/user.geetest_str", Access::anyone, challenge);
    api.get("auth/user.captcha", Access::anyone, imageCode);
    api.post("captcha/puzzle", Access::anyone, puzzle);
    api.post("captcha/verify", Access::anyone, verify);
}

}  // namespace standins

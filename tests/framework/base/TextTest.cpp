/*
 * Checks the text helpers on their edge cases: typed formatting, lenient number parsing, writing
 * and reading JSON, encryption and hashing. The functions are called directly and share no state,
 * so each test stands alone.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "framework/xplatform/common/Crypto.h"
#include "framework/xplatform/common/Format.h"
#include "framework/xplatform/common/Json.h"
#include "framework/xplatform/common/JsonWriter.h"
#include "framework/xplatform/common/Text.h"

namespace kelu {
namespace {

enum class Colour { red = 3 };

// Checked while compiling: a format must match its arguments in kind and in number, and may not
// end in a lone percent sign.
static_assert(!FormatText<int>::matches("%s") && !FormatText<int>::matches("%d %d") &&
              !FormatText<std::string>::matches("text") && !FormatText<int>::matches("%d%"));

TEST(Format, TakesCppValuesAndPrintsThemAsPrintfWould) {
    // The string "%d" is an argument and comes out unchanged, and a null pointer prints as
    // nothing.
    EXPECT_EQ(format("%s|%s|%-4s|%s", std::string("%d"), static_cast<const char*>(nullptr), "ab",
                     std::filesystem::path("/a")),
              "%d||ab  |/a");
    EXPECT_EQ(format("%d %u %d %llu %04x", 4294967295U, -1, std::int64_t{-5}, 7, 255),
              "-1 4294967295 -5 7 00ff");
    // The size is 2 to the power of 40, and %u prints it in full instead of cutting it to 32 bits.
    EXPECT_EQ(format("%d %d %u %.2f%%", Colour::red, std::atomic(true), std::size_t{1} << 40, 1.5F),
              "3 1 1099511627776 1.50%");
}

TEST(Text, ReadsNumbersLeniently) {
    // The flag tells whether the whole text was a number, so "12ab" gives 12 and false. The last
    // number is one above the largest 32-bit value and gives 0.
    const std::tuple<const char*, std::uint32_t, bool> cases[] = {
        {" +42 ", 42, true}, {"0XfF", 255, true}, {"12ab", 12, false},      {"", 0, false},
        {"-1", 0, false},    {"x", 0, false},     {"4294967296", 0, false},
    };
    for (const auto& [text, expected, isWhole] : cases) {
        // Starts at 9 to show that a failure sets the value to 0 and does not leave it alone.
        std::uint32_t value = 9;
        EXPECT_EQ(kelu_str2uint32(text, value), isWhole) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(Json, WritesMembersInOrder) {
    JsonObject object{{"b", "x\"\n中"}, {"a", JsonArray{JsonObject{{"c", Colour::red}}}}};
    // The empty value is left out. A key added twice stays twice, in the order of adding.
    object.AddIfSet("unset", "")
        .Add("a", std::vector<unsigned>{4294967295, 1})
        .Append({{"t", true}, {"d", 0.5}});
    EXPECT_EQ(object.Text(), R"({"b":"x\"\n中","a":[{"c":3}],"a":[4294967295,1],"t":true,"d":0.5})");
}

TEST(Json, ReadsWhatIsMissingOrOfAnotherKindAsNothing) {
    const auto data =
        CKeluJson(R"({"data":{"n":-1,"t":"42","big":5000000000,"list":["a",1,"b"]}}   )")["data"];
    EXPECT_EQ(data["n"].AsInt(), -1);
    EXPECT_EQ(data["n"].AsUInt64(), 0U);
    // Conversion works one way: a number does not read as text, but the text "42" reads as a
    // number.
    EXPECT_EQ(data["n"].AsString(), "");
    EXPECT_EQ(data["t"].AsUInt64(), 42U);
    EXPECT_EQ(data["big"].AsUInt(), 0U);
    EXPECT_EQ(data["big"].AsUInt64(), 5000000000U);
    EXPECT_THAT(data["list"].AsStrings(), testing::ElementsAre("a", "b"));
    // A missing element is itself an invalid value that can be asked further, so chains need no
    // checks between.
    EXPECT_FALSE(data["list"][3].IsValid() || data["list"]["a"].IsValid() || data[0]["x"].IsValid());
    EXPECT_FALSE(CKeluJson("<html>").IsValid());
    // Nesting this deep must be refused without exhausting the stack.
    EXPECT_FALSE(CKeluJson(std::string(1'000'000, '[')).IsValid());
}

TEST(Crypto, PadsOnlyToTheNextBlock) {
    const std::string key = "0123456789abcdef";
    // A full block gets no extra padding. One byte more fills a second block with 15 spaces, which
    // stay after decryption.
    EXPECT_EQ(CKeluCrypto::AESEnc(key, key, key).size(), 16U);
    EXPECT_EQ(CKeluCrypto::AESDec(CKeluCrypto::AESEnc(key + "x", key, "short"), key, std::string(16, '\0')),
              key + "x" + std::string(15, ' '));
    EXPECT_EQ(CKeluCrypto::AESEnc("text", "bad key", ""), "");
}

// GNU's standard library hashes bytes with the same function.
TEST(Crypto, MurmurHashAgreesWithAnIndependentOne) {
    // The lengths cover no bytes, less than one 8-byte word, exactly one, and two with a byte left
    // over.
    for (const std::string text : {"", "a", "8 bytes.", "seventeen \xff bytes"}) {
        EXPECT_EQ(MurmurHash64A(text, 7), std::_Hash_bytes(text.data(), text.size(), 7)) << text;
    }
}

}  // namespace
}  // namespace kelu

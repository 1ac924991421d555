/*
 * Tests the emoji catalogue, from property lists on disk to the keyboard that types from it. Small
 * catalogues written to a temporary folder show which sets are loaded and how the tokens of a text
 * become a permission code; the app's own catalogue is checked for pictures and page sizes. The
 * keyboard test clicks through a real page, whose delegate notes each event in order.
 */
#include <QTemporaryDir>
#include <fstream>

#include <gmock/gmock.h>

#include "app/Vendor/Emoji/KXEmojiFile.h"
#include "app/Vendor/Emoji/Keyboard/KXEmojiView.h"
#include "tests/support/PrintQt.h"
#include "tests/support/ui/WindowTest.h"
#include "ui/pictures/Pictures.h"

namespace {

using kx::KXEmojiFile;
using testing::ElementsAre;

std::string entry(const std::string& path, int type, const std::string& more = "") {
    return "<dict><key>path</key><string>" + path + "</string><key>type</key><integer>" +
           std::to_string(type) + "</integer>" + more + "</dict>";
}

std::string icon(const std::string& token, int code) {
    return "<dict><key>emojiText</key><string>" + token + "</string><key>emojiCode</key><integer>" +
           std::to_string(code) + "</integer></dict>";
}

TEST(EmojiCatalogue, LoadsTheUsableSetsAndFindsTheCodesOfAText) {
    const QTemporaryDir folder;
    const auto write = [&](const QString& name, const std::string& value) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a catalogue reads the folder.
        std::ofstream(folder.filePath(name + ".plist").toStdString()) << "<plist>" << value << "</plist>";
    };
    const auto set = [](const std::string& icons) {
        return "<dict><key>icons</key><array>" + icons + "</array></dict>";
    };
    // Three of the six entries stay: a, b and missing. The disabled one, the one with an empty
    // path and the one of type 3 are left out, while a set whose own file does not exist is kept
    // without icons.
    write("EmojiFile", "<array>" + entry("a", 0) + entry("a", 0, "<key>disable</key><true/>") + entry("", 0) +
                           entry("a", 3) + entry("b", 1, "<key>locked</key><true/>") + entry("missing", 2) +
                           "</array>");
    write("a", set(icon("[free]", -1) + icon("[二号]", 8)));
    write("b", set(icon("[二号]", 2) + icon("[x]", 4)));

    KXEmojiFile catalogue{QDir(folder.path())};
    ASSERT_EQ(catalogue.emojiModels().size(), 3U);
    EXPECT_TRUE(catalogue.emojiModels()[1].isLocked);
    EXPECT_TRUE(catalogue.emojiModels()[2].icons.empty());
    // The token that both sets define counts with the 2 of the later set, not the 8 of the first;
    // with the 4 of [x] that makes 6. The -1 of [free] and the unknown token add nothing.
    EXPECT_EQ(catalogue.getEmojisCodeByText("[二号]a[x][free][other]"), 6);
    EXPECT_EQ(catalogue.getEmojisCodeByText("[x]"), 0);
    // Tokens of the catalogue are removed, while one it does not know stays as plain text.
    EXPECT_EQ(catalogue.filterEmojiTextByText("a[x]b[other][free]"), "ab[other]");
    EXPECT_TRUE(KXEmojiFile(QDir(folder.filePath("nowhere"))).emojiModels().empty());
}

TEST(EmojiCatalogue, ReadsThePermissionOfTheFirstPairOfTypeOne) {
    // Pairs are separated by semicolons and read as type#code. A piece without # is passed over,
    // and of several pairs of type 1 the first counts, so 1;1#4;1#8 gives 4. Without such a pair
    // the code is 0.
    for (const auto& [text, code] : {std::pair{"2#3;1#4", 4}, {"1;1#4;1#8", 4}, {"0", 0}, {"", 0}}) {
        EXPECT_EQ(KXEmojiFile::getGirlCodeByEmot(text), code) << text;
    }
}

TEST(EmojiCatalogue, TheAppsOwnHasEveryPictureAndDividesIntoPages) {
    std::vector<int> perPage;
    for (const kx::KXEmojiM& set : KXEmojiFile::sharedKXEmojiFile().emojiModels()) {
        perPage.push_back(set.countOnePage(375));
        for (const kx::KXEmoji& emoji : set.icons) {
            // An emoji may have a still picture or a moving one; either is enough.
            EXPECT_FALSE(ui::findPicture(emoji.emojiImage).isNull() ||
                         ui::findPicture(emoji.emojiGif).isNull());
        }
    }
    EXPECT_THAT(perPage, ElementsAre(20, 10, 8));

    kx::KXEmojiM small(kx::EmojiSetType::icon, {});
    // At 20 icons a page, 41 fill two pages and leave one for a third. Pages count from 0, so page
    // 2 is the last.
    small.icons.resize(41);
    EXPECT_EQ(small.countPageAll(375), 3);
    EXPECT_EQ(small.countPageIndex(1, 375), 20);
    EXPECT_EQ(small.countPageIndex(2, 375), 1);
}

// Puts every event into one list, so that a single comparison checks both what was reported and in
// what order.
struct Editor : ui::Page, kx::KXEmojiViewDelegate {
    void emojiSelected(const kx::KXEmoji& emoji) override { typed << emoji.emojiText; }
    void emojiDeleted() override { typed << "delete"; }
    void emojiGoType(kx::EmojiGoType type) override { typed << QString::number(static_cast<int>(type)); }

    QStringList typed;
};

using EmojiKeyboard = test::WindowTest;

TEST_F(EmojiKeyboard, TypesFreeEmojisAndLockedOnesOnceTheyAreUnlocked) {
    auto* editor = showPage<Editor>();
    auto* keyboard = new kx::KXEmojiView(editor, editor->width());
    // Clicks are reported through the delegate, so it has to be set before the first one.
    keyboard->delegate = editor;
    test::click("emoji_faces_1");
    test::keepScreenshot("emoji-keyboard");
    test::click("emoji_delete");
    test::click("emoji_tab_fairy");
    test::click("unlock_btn_add");
    test::click("pic_emoji");
    // With code 2, emoji_fairy_3_unlock can be clicked and types its token, while
    // emoji_fairy_1_unlock is not on show.
    keyboard->setUnlockCode(2);
    test::click("emoji_fairy_3_unlock");
    EXPECT_FALSE(test::isShowing("emoji_fairy_1_unlock"));
    EXPECT_THAT(editor->typed, ElementsAre("[微笑]", "delete", "1", "0", "[跳舞]"));
}

}  // namespace

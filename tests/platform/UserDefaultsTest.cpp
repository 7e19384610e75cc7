/*
 * Checks a store of named values kept in a property list file: setters change an instance in
 * memory, synchronize writes the file and reload reads it again. A second instance on the same
 * path is how the tests see what has reached the file. Typed reads convert the stored value or
 * fall back to none, zero or false. The last test covers the shared instance that setUserDefaults
 * replaces and userDefaults hands out.
 */
#include "support/TestSupport.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::PlistValue;
using platform::UserDefaults;

TEST(UserDefaultsTest, ValuesOfEveryKindSurviveSynchronizeIntoAFreshInstance) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    {
        // The writer lives in a block of its own, so the reads below can draw only on the file.
        UserDefaults d(path);
        d.setString("SysAccount", "张三");
        d.setInteger("LaunchTest", -3);
        d.setBool("DebugInfo", true);
        d.setDouble("Ratio", 0.75);
        // The explicit length is needed because the data begins with a zero byte, where a plain
        // literal would end and leave an empty string.
        d.setData("Blob", std::string("\x00\xff", 2));
        d.setObject("LeftMenuProfile",
                    PlistValue::Array{PlistValue::Array{"a", "b"}, PlistValue::Dictionary{{"a", 1}}});
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_EQ(again.stringForKey("SysAccount"), "张三");
    EXPECT_EQ(again.integerForKey("LaunchTest"), -3);
    EXPECT_TRUE(again.boolForKey("DebugInfo"));
    EXPECT_DOUBLE_EQ(again.doubleForKey("Ratio"), 0.75);
    EXPECT_EQ(again.dataForKey("Blob"), std::string("\x00\xff", 2));
    auto profile = again.arrayForKey("LeftMenuProfile");
    ASSERT_TRUE(profile.has_value());
    ASSERT_EQ(profile->size(), 2u);
    EXPECT_EQ((*profile)[1], PlistValue(PlistValue::Dictionary{{"a", 1}}));
    // Containers are not converted into each other: an array under the key reads as no dictionary.
    EXPECT_FALSE(again.dictionaryForKey("LeftMenuProfile").has_value());
}

TEST(UserDefaultsTest, TypedReadsConvertStoredValuesLikeThePlatform) {
    testsupport::TempDir dir;
    UserDefaults d(dir.file("defaults.plist"));
    struct Case {
        const char* name;
        PlistValue stored;
        std::optional<std::string> text;
        std::int64_t integer;
        bool flag;
        double real;
    };
    // Text is read as a number from its front: " 12abc" gives 12, and "2.5" gives 2 as an integer.
    // The flag does not simply follow that number, since YES has integer 0 and still reads as
    // true. Data gives nothing even when its bytes are digits. Reals lose their fraction as
    // integers, 3.75 becoming 3.
    const Case cases[] = {
        {"integer", 42, "42", 42, true, 42.0},
        {"zero", 0, "0", 0, false, 0.0},
        {"negative", -5, "-5", -5, true, -5.0},
        {"real", 3.75, "3.75", 3, true, 3.75},
        {"true", true, "1", 1, true, 1.0},
        {"false", false, "0", 0, false, 0.0},
        {"numeric text", " 12abc", " 12abc", 12, true, 12.0},
        {"real text", "2.5", "2.5", 2, true, 2.5},
        {"YES", "YES", "YES", 0, true, 0.0},
        {"true text", "true", "true", 0, true, 0.0},
        {"zeros then digit", "007", "007", 7, true, 7.0},
        {"NO", "NO", "NO", 0, false, 0.0},
        {"plain text", "abc", "abc", 0, false, 0.0},
        {"data", PlistValue::data("12"), std::nullopt, 0, false, 0.0},
        {"array", PlistValue::Array{1}, std::nullopt, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One key serves all rows, so later rows also check that a value of another kind is
        // replaced.
        d.setObject("k", c.stored);
        EXPECT_EQ(d.stringForKey("k"), c.text);
        EXPECT_EQ(d.integerForKey("k"), c.integer);
        EXPECT_EQ(d.boolForKey("k"), c.flag);
        EXPECT_DOUBLE_EQ(d.doubleForKey("k"), c.real);
        EXPECT_EQ(d.objectForKey("k"), c.stored);
    }
    // After removal the integer and flag reads give 0 and false, just as for a stored 0; the
    // optional from objectForKey tells the two apart.
    d.removeObjectForKey("k");
    EXPECT_FALSE(d.objectForKey("k").has_value());
    EXPECT_FALSE(d.stringForKey("k").has_value());
    EXPECT_EQ(d.integerForKey("k"), 0);
    EXPECT_FALSE(d.boolForKey("k"));
    EXPECT_EQ(d.doubleForKey("k"), 0.0);
    EXPECT_FALSE(d.dataForKey("k").has_value());
}

TEST(UserDefaultsTest, ChangesStayInMemoryUntilSynchronizeAndReloadDropsThem) {
    testsupport::TempDir dir;
    const std::string path = dir.file("defaults.plist");
    UserDefaults d(path);
    d.setString("kept", "yes");
    ASSERT_TRUE(d.synchronize());
    d.setString("pending", "p");
    d.removeObjectForKey("kept");

    // These temporaries read the file afresh, so neither the removal nor the new key in d may be
    // visible yet.
    EXPECT_EQ(UserDefaults(path).stringForKey("kept"), "yes");
    EXPECT_FALSE(UserDefaults(path).objectForKey("pending").has_value());

    // Reloading undoes both kinds of unsaved change: the removed key returns and the added one is
    // gone.
    ASSERT_TRUE(d.reload());
    EXPECT_EQ(d.stringForKey("kept"), "yes");
    EXPECT_FALSE(d.objectForKey("pending").has_value());

    d.setObject("kept", PlistValue());  // a null removes the key
    ASSERT_TRUE(d.synchronize());
    EXPECT_FALSE(UserDefaults(path).objectForKey("kept").has_value());
}

TEST(UserDefaultsTest, AnUnreadableFileGivesNoValuesAndIsNotOverwrittenUnlessChanged) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
    };
    // The second row is a well-formed property list, but its root is an array and not a dictionary
    // of keys, so it counts as unreadable too.
    const Case cases[] = {
        {"not a plist", "garbage"},
        {"array root", "<plist version=\"1.0\"><array><string>x</string></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("bad.plist");
        // Both rows share one path and the first leaves a good file there, so the bad content has
        // to be written before the instance is made.
        testsupport::writeFile(path, c.content);
        UserDefaults d(path);
        EXPECT_FALSE(d.reload());
        EXPECT_FALSE(d.objectForKey("x").has_value());
        // With nothing changed, synchronize reports success and leaves the file as it was, which
        // preserves content that could not be read.
        EXPECT_TRUE(d.synchronize());
        EXPECT_EQ(testsupport::readFile(path), c.content);

        // A single change is enough for the next synchronize to replace the unreadable file.
        d.setInteger("x", 1);
        EXPECT_TRUE(d.synchronize());
        EXPECT_EQ(UserDefaults(path).integerForKey("x"), 1);
    }
    UserDefaults missing(dir.file("none.plist"));
    EXPECT_TRUE(missing.reload()) << "a missing file is an empty set of defaults";
}

TEST(UserDefaultsTest, TheStandardDefaultsLiveInTheLibraryAndCanBeReplaced) {
    // Created first, because the default path is expected to lie inside this folder.
    testsupport::TempDir home(true);
    UserDefaults standard;
    const std::string expected = home.path() + "/Library/Preferences/qmbclient.plist";
    EXPECT_EQ(standard.path(), expected);
    standard.setString("qmbcolumn", "x");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_TRUE(std::filesystem::exists(expected));

    UserDefaults mine(home.file("mine.plist"));
    platform::setUserDefaults(&mine);
    EXPECT_EQ(&platform::userDefaults(), &mine);
    // The setter keeps the pointer itself, as the address check above shows, so it has to be
    // cleared before mine is destroyed at the end of the test.
    platform::setUserDefaults(nullptr);
    EXPECT_NE(&platform::userDefaults(), &mine);
}

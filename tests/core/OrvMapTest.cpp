/*
 * Checks a map whose keys are either texts, matched by content, or pointers, matched by address,
 * and whose values are held through shared pointers. Small maps are filled, changed and read back
 * to pin down lookup, replacement, removal and insertion order. Weak pointers and a stack object
 * show how long values live and who owns them. An absent key gives a null value and an empty map
 * gives no key or value list at all.
 */
#include "core/QMBCOrvMapPtrToPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TextMap = QMBCOrvMapPtrToPtr<std::string>;

std::shared_ptr<std::string> sharedText(const char* value) { return std::make_shared<std::string>(value); }

// Lists the key texts in the order the map keeps them. An empty map has no key list, which becomes
// an empty vector here. Meant for maps that hold text keys only.
std::vector<std::string> keyTexts(const TextMap& map) {
    std::vector<std::string> out;
    if (auto keys = map.GetAllKey()) {
        for (const QMBMapKey& key : *keys) out.push_back(key.Text());
    }
    return out;
}

}  // namespace

TEST(OrvMapTest, LookupsFindTextKeysByContentAndPointerKeysByAddress) {
    // Both hold 7, so only the address can tell them apart; a lookup by content would wrongly find
    // the twin.
    int first = 7, twin = 7;
    // Has the same content as a stored text key. A key made from the text must find that entry,
    // while a key made from its address must not.
    std::string xText = "x";
    TextMap map;
    map.SetAt(std::string("price"), sharedText("10.5"));
    map.SetAt(QMBMapKey(&first), sharedText("first"));
    map.SetAt(QMBMapKey("x"), sharedText("text x"));

    struct Case {
        const char* name;
        QMBMapKey key;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"text key from another buffer", QMBMapKey(std::string("pri") + "ce"), "10.5"},
        {"absent text key", QMBMapKey("volume"), nullptr},
        {"text keys are case sensitive", QMBMapKey("Price"), nullptr},
        {"pointer key", QMBMapKey(&first), "first"},
        {"another object with the same content", QMBMapKey(&twin), nullptr},
        {"pointer to a text is not the text", QMBMapKey(static_cast<const void*>(&xText)), nullptr},
        {"text key is not a pointer key", QMBMapKey(xText), "text x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = map.GetAt(c.key);
        // The two lookups have to agree: Lookup2 is true exactly where GetAt gives a value.
        EXPECT_EQ(map.Lookup2(c.key), c.expected != nullptr);
        if (c.expected) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, c.expected);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
}

TEST(OrvMapTest, ValueAtTextKeyGivesNoneForAbsentOrMissingKey) {
    TextMap map;
    EXPECT_EQ(map.GetValueAt("code"), nullptr) << "empty map";
    EXPECT_FALSE(map.Lookup("code"));
    map.SetAt(std::string("code"), sharedText("600000"));
    // An array with its own address, so a lookup that compared the character pointers would miss
    // the entry.
    char buffer[] = "code";
    ASSERT_NE(map.GetValueAt(buffer), nullptr);
    EXPECT_EQ(*map.GetValueAt(buffer), "600000");
    EXPECT_TRUE(map.Lookup(buffer, nullptr));
    EXPECT_EQ(map.GetValueAt("name"), nullptr);
    EXPECT_FALSE(map.Lookup("name"));
    // A null name counts as an ordinary miss and must not be read as a text.
    EXPECT_EQ(map.GetValueAt(nullptr), nullptr);
    EXPECT_FALSE(map.Lookup(nullptr));
}

TEST(OrvMapTest, SettingAKeyAgainReplacesTheValueInPlace) {
    TextMap map;
    map.SetAt(std::string("a"), sharedText("1"));
    map.SetAt(std::string("b"), sharedText("2"));
    map.SetAt(std::string("a"), sharedText("3"));
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(map.GetSize(), 2u);
    EXPECT_EQ(*map.GetValueAt("a"), "3");
    // Key "a" was set last but keeps its first place, because replacing a value does not move its
    // entry.
    EXPECT_EQ(keyTexts(map), (std::vector<std::string>{"a", "b"}));
}

TEST(OrvMapTest, StoringNoneRemovesTheKey) {
    TextMap map;
    map.SetAt(std::string("a"), sharedText("1"));
    // Storing null acts as a removal, so a null result from a lookup does not have to be told
    // apart from a stored null.
    map.SetAt(std::string("a"), nullptr);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Lookup("a"));
}

TEST(OrvMapTest, KeysAndValuesComeInInsertionOrderAndNoneWhenEmpty) {
    TextMap map;
    EXPECT_FALSE(map.GetAllKey().has_value());
    EXPECT_FALSE(map.GetAllValue().has_value());

    for (const char* key : {"c", "a", "b"}) map.SetAt(std::string(key), sharedText(key));
    // Removing and adding "c" again moves it from the front to the end, unlike setting an existing
    // key.
    map.RemoveKey(std::string("c"));
    map.SetAt(std::string("c"), sharedText("c again"));
    EXPECT_EQ(keyTexts(map), (std::vector<std::string>{"a", "b", "c"}));
    auto values = map.GetAllValue();
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 3u);
    EXPECT_EQ(*(*values)[0], "a");
    EXPECT_EQ(*(*values)[2], "c again");

    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_FALSE(map.GetAllKey().has_value()) << "emptied map gives none, not an empty list";
}

// The result says nothing about whether the key was present; a caller who needs to know has to use
// Lookup first.
TEST(OrvMapTest, RemoveKeyIsTrueWhetherOrNotTheKeyWasThere) {
    TextMap map;
    map.SetAt(std::string("a"), sharedText("1"));
    EXPECT_TRUE(map.RemoveKey(std::string("missing")));
    EXPECT_EQ(map.GetCount(), 1u);
    EXPECT_TRUE(map.RemoveKey(std::string("a")));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_TRUE(map.RemoveKey(std::string("a")));
}

TEST(OrvMapTest, ValuesAreHeldUntilTheirEntryGoes) {
    // Weak pointers watch the values without keeping them alive.
    std::weak_ptr<std::string> removed, cleared, inDeadMap;
    TextMap map;
    {
        // These owners end with the block, so afterwards the outer map alone keeps "a" and "b"
        // alive, while "c" goes together with its local map.
        auto a = sharedText("a"), b = sharedText("b");
        removed = a;
        cleared = b;
        map.SetAt(std::string("a"), a);
        map.SetAt(std::string("b"), b);
        TextMap local;
        auto c = sharedText("c");
        inDeadMap = c;
        local.SetAt(std::string("c"), c);
    }
    EXPECT_FALSE(removed.expired());
    EXPECT_TRUE(inDeadMap.expired());
    map.RemoveKey(std::string("a"));
    EXPECT_TRUE(removed.expired());
    map.FreeAllObjects();
    EXPECT_FALSE(cleared.expired()) << "FreeAllObjects leaves the entries alone";
    EXPECT_EQ(map.GetCount(), 1u);
    map.RemoveAll();
    EXPECT_TRUE(cleared.expired());
}

// The value comes first and the key second, the reverse of SetAt. The caller keeps ownership, so
// the object must live as long as its entry is used.
TEST(OrvMapTest, SetAt2StoresARawValueUnderARawKeyWithoutOwningIt) {
    struct Row {
        int n;
    };
    Row row{5};
    int keyObject = 0;
    {
        QMBCOrvMapPtrToPtr<Row> map;
        map.SetAt2(&row, &keyObject);
        auto value = map.GetAt(&keyObject);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value.get(), &row);
        EXPECT_EQ(map.GetAt(&row), nullptr) << "the first argument is the value, not the key";
        auto keys = map.GetAllKey();
        ASSERT_TRUE(keys.has_value());
        EXPECT_FALSE((*keys)[0].IsText());
        EXPECT_EQ((*keys)[0].Pointer(), &keyObject);
    }
    // A map that deleted the stack object would have crashed on leaving the scope.
    EXPECT_EQ(row.n, 5);
}

// Copying duplicates the entries but not the values, so both maps point to the same objects while
// keys are added and removed independently.
TEST(OrvMapTest, CopiesShareValuesButNotEntries) {
    TextMap original;
    original.SetAt(std::string("a"), sharedText("1"));
    TextMap copy = original;
    EXPECT_EQ(copy.GetValueAt("a"), original.GetValueAt("a")) << "the same value object";
    original.SetAt(std::string("b"), sharedText("2"));
    original.RemoveKey(std::string("a"));
    EXPECT_EQ(copy.GetCount(), 1u);
    ASSERT_NE(copy.GetValueAt("a"), nullptr);
    EXPECT_FALSE(copy.Lookup("b"));
    // The original has already dropped this key, so the removal must work on the copy's own
    // entries.
    copy.RemoveKey(std::string("a"));
    EXPECT_TRUE(copy.IsEmpty());

    // Lookup and removal must work in the new map after a move too; the source is not used again.
    TextMap moved = std::move(original);
    ASSERT_NE(moved.GetValueAt("b"), nullptr);
    moved.RemoveKey(std::string("b"));
    EXPECT_TRUE(moved.IsEmpty());
}

// Values are held by pointer, so a nested container works as well as a plain text.
TEST(OrvMapTest, HoldsAnyValueType) {
    using Rows = std::vector<std::vector<std::string>>;
    QMBCOrvMapPtrToPtr<Rows> map;
    map.SetAt(std::string("600000"), std::make_shared<Rows>(Rows{{"a", "b"}, {"c"}}));
    auto rows = map.GetValueAt("600000");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1][0], "c");
}

/*
 * Pins down how menu items pack their state into m_nType and how menus share, adopt, flatten,
 * rename and release items. A menu holds shared pointers to its items, a pop-up item holds a
 * shared pointer to its sub-menu, and the sub-menu points back to its parent by plain address.
 * Sharing lets a flattened or copied menu show changes made through the source, while the back
 * link has to be cleared when the parent goes. Most tests run a table of cases against freshly
 * built menus, but the expand and collapse steps run in order on one tree.
 */
#include "core/QMBCMenuData.h"
#include "core/QMBTMenuViewData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using MenuPtr = std::shared_ptr<QMBCMenuData>;
using ItemPtr = std::shared_ptr<QMBTMenuViewData>;

// Kept in m_nType only together with a sub-menu; setting an item by number strips it.
constexpr std::uint32_t kPop = 0x10000;
// Honoured only by AppendMenu with a std::string caption; the literal and sub-menu forms adopt
// regardless.
constexpr std::uint32_t kNoAdopt = 0x20000;
// Lies outside the low eight bits that hold the level, so marking an item expanded leaves its
// level alone.
constexpr std::uint32_t kExpanded = 0x100000;

// Builds plain items of type 0 in the given order. Ids need not be unique, which the renaming
// tests rely on for the menus they build.
MenuPtr menuOf(const std::vector<std::pair<std::uint32_t, std::string>>& items) {
    auto menu = std::make_shared<QMBCMenuData>();
    for (const auto& [id, name] : items) menu->AppendMenu(0, id, name);
    return menu;
}

// Reads the item list directly and dereferences each entry, so the menu must hold no null items.
std::vector<std::string> captions(const QMBCMenuData& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.m_ayMenuInfo) out.push_back(item->m_strName);
    return out;
}

}  // namespace

TEST(MenuViewDataTest, NewItemReturnsToTheTopUntilAnIdIsSet) {
    QMBTMenuViewData item;
    EXPECT_EQ(item.m_nType, 0u);
    // The default id is itself the "return to the top" mark, so an item that never gets an id
    // counts as IsReturnAll().
    EXPECT_EQ(item.m_nID, 0xFFFFFFFFu);
    EXPECT_TRUE(item.m_strName.empty());
    EXPECT_TRUE(item.IsReturnAll());
    EXPECT_FALSE(item.IsReturnBack());
    EXPECT_FALSE(item.IsPopMenu());
    EXPECT_EQ(item.GetPopMenu(), nullptr);

    // One below the default id means "go back one step"; an ordinary id such as 7 is neither mark.
    item.setType(0, 0xFFFFFFFEu, "back");
    EXPECT_FALSE(item.IsReturnAll());
    EXPECT_TRUE(item.IsReturnBack());
    item.setType(0, 7u, "command");
    EXPECT_FALSE(item.IsReturnAll());
    EXPECT_FALSE(item.IsReturnBack());
}

// An item is a pop-up only when it has both a sub-menu and the pop-up bit. If either is missing,
// the bit is cleared and no sub-menu is kept.
TEST(MenuViewDataTest, IdOrSubMenuDecidesWhetherTheItemIsAPopUp) {
    auto sub = std::make_shared<QMBCMenuData>();
    struct Case {
        const char* name;
        std::function<void(QMBTMenuViewData&)> build;
        std::uint32_t type;
        std::uint32_t id;
        bool popUp;
        std::string caption;
    };
    // Setting by number turns 0x10002 into 0x2, while setTypePopMenu turns 0x3 into 0x10003. Forms
    // that take a sub-menu leave the id at 0, even when the item ends up plain.
    const Case cases[] = {
        {"number with the pop-up bit clears the bit",
         [](QMBTMenuViewData& i) { i.setType(kPop | 0x2, 1001u, std::string("SH A")); }, 0x2, 1001, false, "SH A"},
        {"other bits are kept", [](QMBTMenuViewData& i) { i.setType(0x00400105, 9u, "x"); }, 0x00400105, 9, false,
         "x"},
        {"sub-menu with the pop-up bit", [&](QMBTMenuViewData& i) { i.setType(kPop, sub, "markets"); }, kPop, 0,
         true, "markets"},
        {"sub-menu without the pop-up bit is a plain item",
         [&](QMBTMenuViewData& i) { i.setType(0x4, sub, std::string("plain")); }, 0x4, 0, false, "plain"},
        {"no sub-menu with the pop-up bit is a plain item",
         [](QMBTMenuViewData& i) { i.setType(kPop, MenuPtr(), "none"); }, 0, 0, false, "none"},
        {"pop-up form sets the bit", [&](QMBTMenuViewData& i) { i.setTypePopMenu(0x3, sub, "blocks"); }, kPop | 0x3,
         0, true, "blocks"},
        {"null caption is empty", [](QMBTMenuViewData& i) { i.setType(0, 1u, static_cast<const char*>(nullptr)); },
         0, 1, false, ""},
        {"constructor with a number", [](QMBTMenuViewData& i) { i = QMBTMenuViewData(kPop, 12u, "k"); }, 0, 12, false,
         "k"},
        {"constructor with a sub-menu", [&](QMBTMenuViewData& i) { i = QMBTMenuViewData(kPop, sub, "s"); }, kPop, 0,
         true, "s"},
        {"pop-up factory", [&](QMBTMenuViewData& i) { i = *QMBTMenuViewData::initWithTypePopMenu(0, sub, "f"); },
         kPop, 0, true, "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBTMenuViewData item;
        item.setTypePopMenu(0, sub, "stale");  // every form must overwrite all of it
        c.build(item);
        EXPECT_EQ(item.m_nType, c.type);
        EXPECT_EQ(item.m_nID, c.id);
        EXPECT_EQ(item.m_strName, c.caption);
        EXPECT_EQ(item.IsPopMenu(), c.popUp);
        EXPECT_EQ(item.GetPopMenu(), c.popUp ? sub : nullptr);
        // The field is checked beside the getter so that a plain item cannot hide a leftover
        // sub-menu behind a null answer.
        EXPECT_EQ(item.subMenu, c.popUp ? sub : nullptr);
        EXPECT_FALSE(item.IsReturnAll());
    }
}

// The starting type is 0x00500105, whose low byte gives level 5. Setting 0xFE replaces that byte
// alone and gives 0x005001FE, with the 0x100 bit and the expanded mark intact.
TEST(MenuViewDataTest, LevelLivesInTheLowEightBitsOnly) {
    QMBTMenuViewData item(kExpanded | 0x00400105, 3u, "x");
    EXPECT_EQ(item.GetMenuLevel(), 5);
    item.SetMenuLevel(0xFE);
    EXPECT_EQ(item.m_nType, kExpanded | 0x004001FEu);
    EXPECT_TRUE(item.IsMenuExpanded());
}

// The steps share one tree and each starts from what the previous one left, so reordering them
// changes the expected values.
TEST(MenuViewDataTest, ExpandingSetsTheSubMenuOneLevelDeeperAndCollapsingResetsIt) {
    // top item (level 2) -> sub: a, b(pop-up) -> subsub: b1
    auto subsub = menuOf({{31, "b1"}});
    auto sub = menuOf({{21, "a"}});
    sub->AppendMenuSubMenu(0, subsub, "b");
    QMBTMenuViewData top(kPop | 2, sub, "top");
    auto a = sub->GetDataAt(0), b = sub->GetDataAt(1), b1 = subsub->GetDataAt(0);

    struct Step {
        const char* name;
        bool expand;
        int mode;
        int levelA, levelB, levelB1;
        bool topExpanded, aExpanded, bExpanded;
    };
    // Mode 0 reaches direct children only: top is at level 2, so a and b become 3 and b1 stays 0.
    // Mode 1 goes on down, so b1 becomes 4 and even the plain item a is marked. Collapsing with
    // mode 0 sets a and b back to level 0 but leaves b1 at 4 and the marks below in place, until
    // mode 1 clears them.
    const Step steps[] = {
        {"expand with mode 0 sets levels only", true, 0, 3, 3, 0, true, false, false},
        {"expand with mode 1 carries down the subtree", true, 1, 3, 3, 4, true, true, true},
        {"collapse with mode 0 leaves the subtree expanded", false, 0, 0, 0, 4, false, true, true},
        {"collapse with mode 1 collapses the subtree", false, 1, 0, 0, 0, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        top.SetMenuExpanded(s.expand, s.mode);
        EXPECT_EQ(top.GetMenuLevel(), 2) << "the item's own level stays";
        EXPECT_EQ(top.IsMenuExpanded(), s.topExpanded);
        EXPECT_EQ(a->GetMenuLevel(), s.levelA);
        EXPECT_EQ(b->GetMenuLevel(), s.levelB);
        EXPECT_EQ(b1->GetMenuLevel(), s.levelB1);
        EXPECT_EQ(a->IsMenuExpanded(), s.aExpanded);
        EXPECT_EQ(b->IsMenuExpanded(), s.bExpanded);
    }
}

// Mode 1 must cope with an item that has no sub-menu to descend into. The type goes from 0x3 to
// 0x100003 and back, keeping level 3.
TEST(MenuViewDataTest, ExpandingAPlainItemOnlyMarksIt) {
    QMBTMenuViewData item(0x3, 5u, "plain");
    item.SetMenuExpanded(true, 1);
    EXPECT_EQ(item.m_nType, kExpanded | 0x3);
    item.SetMenuExpanded(false, 1);
    EXPECT_EQ(item.m_nType, 0x3u);
}

TEST(MenuDataTest, AppendingAPopUpAdoptsItsSubMenuUnlessTheStringFormSaysNot) {
    struct Case {
        const char* name;
        std::function<void(QMBCMenuData&, const MenuPtr&)> append;
        bool popUp;
        bool adopted;
    };
    // The caption's type picks the overload, and the overloads differ: with kNoAdopt set,
    // std::string("n") leaves the old parent while the literal "n" takes the sub-menu over.
    // Changing a caption's type in a caller can therefore change who the parent is.
    const Case cases[] = {
        {"std::string caption adopts", [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenu(kPop, s, std::string("n")); },
         true, true},
        {"std::string caption with 0x20000 keeps the old parent",
         [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenu(kPop | kNoAdopt, s, std::string("n")); }, true, false},
        {"string literal caption adopts whatever 0x20000 says",
         [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenu(kPop | kNoAdopt, s, "n"); }, true, true},
        {"sub-menu form with std::string adopts",
         [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenuSubMenu(kNoAdopt, s, std::string("n")); }, true, true},
        {"sub-menu form with literal adopts",
         [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenuSubMenu(kNoAdopt, s, "n"); }, true, true},
        {"sub-menu without the pop-up bit is no pop-up",
         [](QMBCMenuData& m, const MenuPtr& s) { m.AppendMenu(0, s, "n"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCMenuData oldParent, menu;
        auto sub = std::make_shared<QMBCMenuData>();
        // Starting with another parent shows that a sub-menu that is not adopted keeps its link,
        // rather than having it cleared.
        sub->m_pParent = &oldParent;
        c.append(menu, sub);
        ASSERT_EQ(menu.GetCount(), 1);
        auto item = menu.GetDataAt(0);
        EXPECT_EQ(item->IsPopMenu(), c.popUp);
        EXPECT_EQ(item->GetPopMenu(), c.popUp ? sub : nullptr);
        EXPECT_EQ(sub->GetParent(), c.adopted ? &menu : &oldParent);
    }
}

TEST(MenuDataTest, FlattenedCopyListsExpandedSubMenusDepthFirstAndSharesItems) {
    // 1, 2(expanded: a, b(expanded: b1), c), 3(collapsed: x), 4
    auto inner = menuOf({{41, "b1"}});
    auto second = menuOf({{31, "a"}});
    second->AppendMenuSubMenu(0, inner, "b");
    second->AppendMenu(0, 33u, "c");
    auto collapsed = menuOf({{51, "x"}});
    QMBCMenuData menu;
    menu.m_nType = kPop;
    menu.m_strName = "markets";
    menu.AppendMenu(0, 1u, "1");
    menu.AppendMenuSubMenu(0, second, "2");
    menu.AppendMenuSubMenu(0, collapsed, "3");
    menu.AppendMenu(0, 4u, "4");
    // Order matters for the levels. Expanding "2" at level 0 puts b at level 1, and expanding b
    // then puts b1 at level 2, as checked below. The other way round, b1 would stay at level 1.
    menu.GetDataAt(1)->SetMenuExpanded(true, 0);
    second->GetDataAt(1)->SetMenuExpanded(true, 0);

    // The items of an expanded sub-menu follow directly after their pop-up, at any depth, while a
    // collapsed one adds just its own row. The four top items therefore become eight: "2" brings
    // a, b, b1 and c, and "3" hides x.
    auto flat = menu.GetMenuExpandedCopy();
    EXPECT_EQ(captions(*flat), (std::vector<std::string>{"1", "2", "a", "b", "b1", "c", "3", "4"}));
    EXPECT_EQ(flat->m_nType, kPop);
    EXPECT_EQ(flat->m_strName, "markets");
    // The copy is marked as a reference and has no parent, though it takes over the source's type
    // and name.
    EXPECT_TRUE(flat->IsRef());
    EXPECT_FALSE(menu.IsRef());
    EXPECT_EQ(flat->GetParent(), nullptr);
    EXPECT_EQ(flat->GetDataAt(2), second->GetDataAt(0)) << "the same item, not a copy";
    EXPECT_EQ(flat->GetDataAt(4)->GetMenuLevel(), 2);

    // Items are shared, so an edit through the flat list shows up in the real menu.
    flat->GetDataAt(2)->m_strName = "renamed";
    EXPECT_EQ(second->GetDataAt(0)->m_strName, "renamed");
    flat->ClearMenu();
    EXPECT_EQ(menu.GetCount(), 4) << "clearing the copy leaves the source";
    EXPECT_EQ(second->GetCount(), 3);
}

// Bit 1 of the mode stops after the first match at the top, and bit 2 also renames inside
// sub-menus; mode 3 combines them.
TEST(MenuDataTest, RenamingByIdFollowsTheModeBits) {
    struct Case {
        const char* name;
        std::uint32_t id;
        int mode;
        // Tells whether an item at the top level matched; a match inside a sub-menu alone still
        // gives false.
        bool result;
        std::vector<std::string> top;  // pop-up, 5, 6, 5
        std::string inSub;             // the sub-menu's item with id 5
    };
    // With mode 3 the sub-menu's match does not use up the "first match": the pop-up comes first,
    // its item 5 is renamed, then the first 5 at the top, and the last one stays. Id 0 finds
    // nothing although a pop-up's m_nID is 0, so pop-ups are left out of the comparison.
    const Case cases[] = {
        {"mode 0 renames every match at the top", 5, 0, true, {"pop", "new", "six", "new"}, "sub five"},
        {"mode 1 renames only the first match", 5, 1, true, {"pop", "new", "six", "five"}, "sub five"},
        {"mode 2 also renames inside sub-menus", 5, 2, true, {"pop", "new", "six", "new"}, "new"},
        {"mode 3 stops at the first match after the sub-menu", 5, 3, true, {"pop", "new", "six", "five"}, "new"},
        {"a match only in a sub-menu does not count", 7, 2, false, {"pop", "five", "six", "five"}, "sub five"},
        {"no match", 99, 2, false, {"pop", "five", "six", "five"}, "sub five"},
        {"a pop-up item has no command id", 0, 0, false, {"pop", "five", "six", "five"}, "sub five"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case because renaming changes the items in place.
        auto sub = menuOf({{5, "sub five"}, {7, "sub seven"}});
        QMBCMenuData menu;
        menu.AppendMenuSubMenu(0, sub, "pop");
        menu.AppendMenu(0, 5u, "five");
        menu.AppendMenu(0, 6u, "six");
        menu.AppendMenu(0, 5u, "five");
        EXPECT_EQ(menu.RenameMenu(c.id, "new", c.mode), c.result);
        EXPECT_EQ(captions(menu), c.top);
        EXPECT_EQ(sub->GetDataAt(0)->m_strName, c.inSub);
    }
}

TEST(MenuDataTest, RenamingWithoutACaptionUsesABlankAndAnEmptyMenuGivesFalse) {
    auto menu = menuOf({{5, "five"}});
    // A missing caption becomes one space rather than an empty string.
    EXPECT_TRUE(menu->RenameMenu(5, std::nullopt, 1));
    EXPECT_EQ(menu->GetDataAt(0)->m_strName, " ");
    QMBCMenuData empty;
    EXPECT_FALSE(empty.RenameMenu(5, "x", 1));
}

TEST(MenuDataTest, DataAtIsNoneOutsideTheItems) {
    auto menu = menuOf({{1, "a"}, {2, "b"}});
    struct Case {
        int index;
        const char* caption;  // nullptr: none
    };
    // With two items, 2 is the first index past the end. The negative and the huge index must give
    // null as well, not a read outside the list.
    const Case cases[] = {{-1, nullptr}, {0, "a"}, {1, "b"}, {2, nullptr}, {1 << 30, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto item = menu->GetDataAt(c.index);
        if (c.caption) {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_strName, c.caption);
        } else {
            EXPECT_EQ(item, nullptr);
        }
    }
}

// The new item is a separate object but points to the same sub-menu, whose parent stays the first
// owner. Passing null adds nothing, which is why three calls leave two items.
TEST(MenuDataTest, SingleItemAppendMakesANewItemThatKeepsTheSubMenu) {
    QMBCMenuData owner, menu;
    auto sub = std::make_shared<QMBCMenuData>();
    owner.AppendMenuSubMenu(0x7, sub, "pop");
    owner.AppendMenu(0x100, 42u, "plain");
    menu.AppendSingelMenuData(owner.GetDataAt(0));
    menu.AppendSingelMenuData(owner.GetDataAt(1));
    menu.AppendSingelMenuData(nullptr);
    ASSERT_EQ(menu.GetCount(), 2);

    auto pop = menu.GetDataAt(0);
    EXPECT_NE(pop, owner.GetDataAt(0));
    EXPECT_EQ(pop->m_nType, kPop | 0x7);
    EXPECT_EQ(pop->GetPopMenu(), sub);
    EXPECT_EQ(pop->m_strName, "pop");
    EXPECT_EQ(sub->GetParent(), &owner) << "the sub-menu is not adopted";

    auto plain = menu.GetDataAt(1);
    EXPECT_NE(plain, owner.GetDataAt(1));
    EXPECT_EQ(plain->m_nType, 0x100u);
    EXPECT_EQ(plain->m_nID, 42u);
    EXPECT_EQ(plain->m_strName, "plain");
}

TEST(MenuDataTest, AppendingAListSharesTheItemsAndSkipsNone) {
    auto source = menuOf({{1, "a"}, {2, "b"}});
    QMBCMenuData menu;
    menu.AppendMenu(0, 9u, "first");
    // The vector is a copy, so putting a null into it leaves the source menu untouched, while the
    // items in both are the same objects.
    QMBCMenuData::ItemList list = source->m_ayMenuInfo;
    list.insert(list.begin() + 1, nullptr);
    menu.AppendMenuData(list);
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"first", "a", "b"}));
    EXPECT_EQ(menu.GetDataAt(1), source->GetDataAt(0));
    QMBCMenuData::CopyMenuRepeat(nullptr, list);  // no menu: nothing happens
}

// The parent link is copied too, so mine ends up under grandParent like the source, and its former
// item "old" is gone.
TEST(MenuDataTest, CopyReplacesEverythingWithTheOthersFieldsAndSharedItems) {
    QMBCMenuData grandParent, mine;
    auto source = menuOf({{1, "a"}, {2, "b"}});
    source->m_nType = 0x10000;
    source->m_pParent = &grandParent;
    source->m_strName = "source";
    mine.AppendMenu(0, 9u, "old");
    mine.m_strName = "mine";

    mine.Copy(*source);
    EXPECT_EQ(mine.m_nType, 0x10000u);
    EXPECT_EQ(mine.GetParent(), &grandParent);
    EXPECT_EQ(mine.m_strName, "source");
    EXPECT_EQ(captions(mine), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mine.GetDataAt(1), source->GetDataAt(1));

    // A copy that clears its own list before reading the other's would lose the items here.
    mine.Copy(mine);
    EXPECT_EQ(captions(mine), (std::vector<std::string>{"a", "b"})) << "copying onto itself keeps the items";
}

TEST(MenuDataTest, ClearingReleasesOnlyTheMenusHoldOnItsItems) {
    auto sub = menuOf({{1, "a"}});
    // Weak pointers watch the items without keeping them alive, so expired() shows whether the
    // menu held the last reference.
    std::weak_ptr<QMBTMenuViewData> plain, pop;
    QMBCMenuData menu;
    menu.AppendMenu(0, 5u, "plain");
    menu.AppendMenuSubMenu(0, sub, "pop");
    menu.SetRef(1);
    plain = menu.GetDataAt(0);
    pop = menu.GetDataAt(1);
    // This second holder must keep the pop-up item alive after the clear, in contrast to the plain
    // item, which nobody else holds.
    auto kept = menu.GetDataAt(1);

    menu.ClearMenu();
    EXPECT_EQ(menu.GetCount(), 0);
    EXPECT_TRUE(plain.expired());
    EXPECT_FALSE(pop.expired()) << "still held by the test";
    EXPECT_EQ(sub->GetCount(), 1) << "sub-menus are not cleared";
    // Clearing drops the items but not the reference mark set earlier.
    EXPECT_TRUE(menu.IsRef());

    menu.AppendMenu(0, 6u, "again");
    menu.ClearData();
    EXPECT_EQ(menu.GetCount(), 0);
}

TEST(MenuDataTest, SubMenuForgetsAParentThatGoes) {
    auto sub = std::make_shared<QMBCMenuData>();
    QMBCMenuData grandParent;
    sub->m_pParent = &grandParent;
    {
        QMBCMenuData other;
        // This menu lists the sub-menu without being its parent, so its destruction must not touch
        // the link to grandParent.
        other.AppendMenu(kPop | kNoAdopt, sub, std::string("listed, not adopted"));
    }
    EXPECT_EQ(sub->GetParent(), &grandParent) << "only the parent itself clears the link";
    {
        QMBCMenuData parent;
        // Adoption replaces the link to grandParent. When this parent is destroyed the link
        // becomes null and does not go back to grandParent; left as it was, it would point to a
        // destroyed menu.
        parent.AppendMenuSubMenu(0, sub, "pop");
        ASSERT_EQ(sub->GetParent(), &parent);
    }
    EXPECT_EQ(sub->GetParent(), nullptr);
}

// The tab profile of the system settings file and its page items.
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/VQRmnTabBarProfile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes a settings file into a fresh bundle directory and loads it into the global configuration,
// from which the profile under test reads.
class TabProfileTest : public ::testing::Test {
protected:
    // The configuration, its loaded flag and the fake images are global, so without this they
    // would carry over into the next test.
    void TearDown() override {
        g_pSystermConfig.reset();
        QMBCSystermConfig::ResetLoadedFlag();
        platform::UIImage::clearFakeImages();
    }
    void loadSettings(const std::string& text) {
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", text);
        // Cleared before the new configuration is made, so that a file loaded earlier does not
        // stand in for the text just written.
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        const QMBCHqDataBuffer path((docs.bundle() + "QMBSystermSetting.ini").c_str());
        g_pSystermConfig->InitPath(&path);
    }
    FreshDocuments docs;
};

}  // namespace

TEST_F(TabProfileTest, PageItemStringsGiveIdNameImagesAndReserveTexts) {
    // Just these two images exist. Names such as home_s.png or q.png therefore give a null image
    // while the item is still made.
    platform::UIImage::setFakeImage("home.png", CGSizeMake(30, 30));
    platform::UIImage::setFakeImage("tabbg.png", CGSizeMake(60, 60));
    struct Case {
        const char* text;
        std::uint32_t id;
        const char* name;
        bool image, background;
        const char* rev1;
        const char* rev2;
    };
    // The id is read as hexadecimal: 14 gives 20 and 80 gives 128. An empty id, one that is no
    // number (zz) and one too long for 32 bits (nine digits) give 0. Fields that are left out
    // become empty texts, so a bare 7 is still a valid item.
    const Case cases[] = {
        {"14|home.png|home_s.png|岚舟人生|0|", 20, "岚舟人生", true, false, "0", ""},
        {"400001|||在线客服", 0x400001, "在线客服", false, false, "", ""},
        {"1|q.png|q_s.png|Q|1|tabbg.png", 1, "Q", false, true, "1", "tabbg.png"},
        {"2||||1|.png", 2, "", false, false, "1", ".png"},
        {"80|a.png|b.png|X", 128, "X", false, false, "", ""},
        {"|home.png", 0, "", true, false, "", ""},
        {"zz|home.png|||", 0, "", true, false, "", ""},
        {"123456789|||too big", 0, "too big", false, false, "", ""},
        {"7", 7, "", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto item = QMBPageInfoItem::CreateByString(c.text);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->m_nPageID, c.id);
        EXPECT_EQ(item->m_nsPageName, c.name);
        EXPECT_EQ(item->m_ImgNormal != nullptr, c.image);
        EXPECT_FALSE(item->m_ImgSelected) << "no such image in the bundle";
        EXPECT_EQ(item->m_ImgBackground != nullptr, c.background);
        EXPECT_EQ(QMBBufferText(item->m_pRev1), c.rev1);
        EXPECT_EQ(QMBBufferText(item->m_pRev2), c.rev2);
    }
    // No text means no item, unlike a text with an empty id, which gives an item with id 0.
    EXPECT_FALSE(QMBPageInfoItem::CreateByString(nullptr));
    EXPECT_FALSE(QMBPageInfoItem::CreateByString(""));
}

TEST_F(TabProfileTest, ProfileReadsTheTabsAndDrawingValues) {
    // Of the five entries in PageIDList two become tabs: the empty entry, Missing (no such key)
    // and Empty (no value) are passed over. Quote may stand in both lists.
    loadSettings(
        "[FirstPageOrder]\n"
        "PageIDList=Home||Missing|Quote|Empty\n"
        "PageIDListReport=Quote\n"
        "Home=14|home.png|home_s.png|岚舟人生|0|\n"
        "Quote=1|q.png|q_s.png|Q|1|\n"
        "Empty=\n"
        "MaxDisplay=0x0A\n"
        "DrawName=1\n"
        "MarginHead=12\n");
    VQRmnTabBarProfile profile;
    EXPECT_FALSE(profile.HaveTabBarItem()) << "before loading";
    profile.LoadTabBarItem();
    ASSERT_TRUE(profile.HaveTabBarItem());
    ASSERT_EQ(profile.m_ayTabBarItem->size(), 2u);
    EXPECT_EQ((*profile.m_ayTabBarItem)[0]->m_nPageID, 20u);
    EXPECT_EQ((*profile.m_ayTabBarItem)[1]->m_nPageID, 1u);
    ASSERT_EQ(profile.m_ayTabBarItemEx->size(), 1u);
    // These values accept a 0x prefix and are otherwise decimal, so 12 below stays 12, whereas a
    // page id is hexadecimal without a prefix.
    EXPECT_EQ(profile.m_nMaxDisplay, 10);
    EXPECT_EQ(profile.m_nDrawName, 1);
    EXPECT_EQ(profile.m_nMarginHead, 12);
    EXPECT_EQ(profile.m_nDrawNameColor, 0) << "a missing colour reads as 0 once PageIDList is there";
    EXPECT_EQ(profile.m_nAutoLayout, 0);

    // Loading again starts from empty lists.
    profile.LoadTabBarItem();
    // Appending to the old list would give four items.
    EXPECT_EQ(profile.m_ayTabBarItem->size(), 2u);
}

TEST_F(TabProfileTest, WithoutAPageListEveryValueKeepsItsDefault) {
    loadSettings("[FirstPageOrder]\nMaxDisplay=5\nDrawNameColor=255\n");
    VQRmnTabBarProfile profile;
    profile.LoadTabBarItem();
    EXPECT_FALSE(profile.HaveTabBarItem());
    // Without PageIDList the values in the file are not taken over: MaxDisplay=5 is present, yet
    // the field keeps its -1. So -1 means not loaded, while 0 can mean loaded but missing.
    EXPECT_EQ(profile.m_nMaxDisplay, -1);
    EXPECT_EQ(profile.m_nDrawNameColor, -1);
    EXPECT_EQ(profile.m_nDrawNameColorSel, -1);

    // Loading has to cope with a null global configuration and leave the profile without tabs.
    g_pSystermConfig.reset();
    profile.LoadTabBarItem();
    EXPECT_FALSE(profile.HaveTabBarItem()) << "no settings at all";
}

// The server settings page, its list editor and input page over the
// server-address store "ipDkData.plist".
#include "comm/ManagerTestSupport.h"
#include "config/ConfigHome.h"
#include "core/QMBStringFunctions.h"
#include "login/QMBServerSettingViewController.h"
#include "platform/Plist.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "shell/ShellGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Page = QMBServerSettingViewController;

// The quote port here is 8101, while SetUp puts 8001 in use, so a test can tell the configured
// port from the current one.
constexpr char kSettings[] =
    "[SystemSetting]\r\nDefURLSTR=10.0.0.1\r\nDefZXURL=10.0.0.9\r\nJYServerPort=7778\r\nHQServerPort=8101\r\n"
    "ZXServerPort=7779\r\n";

class ServerSettingTest : public ::testing::Test {
protected:
    // The order matters: both files are in place before the server list calls run, and the
    // addresses set last are the targets the page finds in use. The JYList hosts differ from all
    // three of these, so a move to another server shows.
    void SetUp() override {
        home.loadSettings(std::string(kSettings));
        home.writeSystermCfg("[Systerm]\r\nJYList=10.0.0.2&10.0.0.3&\r\n");
        QMBServerListDeal::InitAllState(0);
        QMBServerListDeal::GetConnectList(0);
        QMBServerListDeal::initGlobalVarable();
        QMBCCommDataManager::SetJYAddress("10.0.0.1", 7778, true);
        QMBCCommDataManager::SetHQAddress("10.0.0.5", 8001, true);
        QMBCCommDataManager::SetZXAddress("10.0.0.9", 7779, true);
    }
    std::shared_ptr<Page> openPage() {
        auto page = std::make_shared<Page>();
        // Called for its effect alone: the tests use the page's fields right after this.
        page->view();
        return page;
    }
    // Reads the plist from disk on each call, so a test sees what was really written and not a
    // global in memory. A missing file, a missing key and a value that is no array all give an
    // empty list; elements that are not strings are skipped.
    Texts stored(const char* key) const {
        Texts out;
        const auto dict = platform::readPlist(home.documents() + "ipDkData.plist");
        if (!dict) return out;
        const platform::PlistValue* value = dict->find(key);
        if (!value || !value->asArray()) return out;
        for (const auto& element : *value->asArray())
            if (element.asString()) out.push_back(*element.asString());
        return out;
    }

    // Declared first, so the virtual loop is installed before the other members are built and
    // removed after they are gone.
    testsupport::ScopedVirtualRunLoop loop;
    ConfigHome home;
    mgrtest::ScopedComm comm;
};

TEST_F(ServerSettingTest, AStoredChoiceOfFewerThanSixIndexesGetsTheDefaults) {
    // Two indexes where six are expected. The switch value "0" is stored along with them, to show
    // below that only the index list is replaced.
    ASSERT_EQ(g_pServerInfo->SetSelectListByPlist(Texts{"1", "1"}, Texts{"0"}), 1);
    auto page = openPage();
    EXPECT_EQ(stored("IndexSelect"), (Texts{"0", "0", "0", "1", "0", "0"}));
    EXPECT_EQ(stored("OpenSelect"), (Texts{"0"})) << "left as it was";
    // The "1" at position 3 of the defaults is the quote port's index, and position 0 is the trade
    // address.
    EXPECT_EQ(g_nFixHQPortIndex, 1);
    EXPECT_EQ(g_nFixJYAddrIndex, 0);
}

TEST_F(ServerSettingTest, WithTheSwitchOffTheFieldsHintAtTheCurrentTargets) {
    auto page = openPage();
    // In the order of the choice constants: trade address, quote address, trade port, quote port,
    // then the ZX address and port. The 8001 shows that the hints come from the targets in use, as
    // the settings say 8101.
    const Texts hints = {"10.0.0.1", "10.0.0.5", "7778", "8001", "10.0.0.9", "7779"};
    for (int i = 0; i < Page::kChoiceCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->field(i)->text(), "");
        EXPECT_EQ(page->field(i)->placeholder(), hints[static_cast<std::size_t>(i)]);
    }
    page->clickOnjiaoyi();
    EXPECT_FALSE(page->m_pPicker) << "the pickers wait for the switch";
}

TEST_F(ServerSettingTest, TurningTheSwitchOnSelectsTheTargetsInUseAddingMissingOnes) {
    auto page = openPage();
    page->Is_used->setOn(true, false);
    // The tests call the handler themselves after setOn and do not count on setOn to report the
    // change.
    page->UIBaseSwitchChange(page->Is_used.get());
    EXPECT_EQ(page->field(Page::kHQAddr)->text(), "10.0.0.5");
    EXPECT_EQ(page->field(Page::kJYAddr)->text(), "10.0.0.1");
    EXPECT_EQ(page->field(Page::kZXPort)->text(), "7779");
    const Texts addrs = stored("IPData");
    EXPECT_NE(std::find(addrs.begin(), addrs.end(), "10.0.0.5"), addrs.end()) << "the quote host was added";
    EXPECT_EQ(stored("OpenSelect"), (Texts{"0"})) << "stored only by 确定";
    page->Is_used->setOn(false, false);
    page->UIBaseSwitchChange(page->Is_used.get());
    EXPECT_EQ(page->field(Page::kHQAddr)->text(), "");
    EXPECT_EQ(page->field(Page::kHQAddr)->placeholder(), "10.0.0.5");
}

TEST_F(ServerSettingTest, AnIndexOutsideItsListShowsTheFirstCandidate) {
    ASSERT_EQ(g_pServerInfo->SetSelectListByPlist(Texts{"0", "0", "0", "7", "0", "0"}, Texts{"1"}), 1);
    // SetUp made this call once already; it is repeated because the stored choice has changed
    // since, and the page must open on the new one. The 7 stands at position 3, the quote port.
    QMBServerListDeal::initGlobalVarable();
    auto page = openPage();
    const Texts ports = *g_pServerInfo->InitDefaultPort(false);
    EXPECT_EQ(page->field(Page::kHQPort)->text(), ports.front());
}

TEST_F(ServerSettingTest, OkWithTheSwitchOffTakesTheNextServerForAllThree) {
    g_nJYLoginFlag = JY_LOGIN_STOCK | JY_LOGIN_SYSTEM;
    auto page = openPage();
    // A value found in no configuration, set after the page is open, so the 8101 expected below
    // cannot be a leftover. The login flags are likewise set beforehand so that their reset to 0
    // shows.
    g_nHQPort = 9999;
    ASSERT_TRUE(page->doOk());
    EXPECT_EQ(QMBBufferText(*g_curJYConnect), "10.0.0.2");
    EXPECT_EQ(QMBBufferText(*g_curHQConnect), "10.0.0.2");
    EXPECT_EQ(QMBBufferText(*g_curZXConnect), "10.0.0.2");
    EXPECT_EQ(g_nHQPort, 8101) << "the configured quote port";
    EXPECT_EQ(g_nJYLoginFlag, 0);
    EXPECT_EQ(comm.alertMessages(), Texts{"正在重连服务器⋯⋯"});
    EXPECT_EQ(stored("OpenSelect"), (Texts{"0"}));
}

TEST_F(ServerSettingTest, OkWithTheSwitchOnAppliesTheTypedValuesAndStoresTheChoice) {
    auto page = openPage();
    page->Is_used->setOn(true, false);
    page->UIBaseSwitchChange(page->Is_used.get());
    // The switch has filled every field, and only two are typed over. The trade address checked
    // below shows that untouched fields are applied with the values they were given.
    page->field(Page::kHQAddr)->setText("quote.example.com");
    page->field(Page::kHQPort)->setText("9001");
    ASSERT_TRUE(page->doOk());
    EXPECT_EQ(QMBBufferText(*g_curHQConnect), "quote.example.com");
    EXPECT_EQ(g_nHQPort, 9001);
    EXPECT_EQ(QMBBufferText(*g_curJYConnect), "10.0.0.1");
    EXPECT_EQ(stored("OpenSelect"), (Texts{"1"}));
    EXPECT_EQ(stored("IndexSelect").size(), 6u);
}

TEST_F(ServerSettingTest, OkRefusesInvalidTypedValues) {
    struct Case {
        int choice;
        const char* text;
        const char* message;
    };
    // Each case spoils one field and leaves the rest as the switch filled them, so the message can
    // only come from that field. The ports cover both ends of the range 1 to 65535 and a number
    // with a letter behind it.
    const Case cases[] = {
        {Page::kHQAddr, "bad host", kServerInvalidAddress},
        {Page::kJYAddr, "", kServerInvalidAddress},
        {Page::kHQPort, "0", kServerInvalidPort},
        {Page::kZXPort, "70000", kServerInvalidPort},
        {Page::kJYPort, "77x", kServerInvalidPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so the comparison below demands exactly one message from this
        // attempt.
        comm.alerts.clear();
        auto page = openPage();
        page->Is_used->setOn(true, false);
        page->UIBaseSwitchChange(page->Is_used.get());
        page->field(c.choice)->setText(c.text);
        EXPECT_FALSE(page->doOk());
        EXPECT_EQ(comm.alertMessages(), Texts{c.message});
        EXPECT_EQ(QMBBufferText(*g_curHQConnect), "10.0.0.5");
        EXPECT_EQ(g_nHQPort, 8001);
        EXPECT_NE(stored("OpenSelect"), (Texts{"1"}));
        // This global outlives the page, so it is put back for the next case to open with the
        // switch off.
        g_nOpenSelect = 0;
    }
}

TEST_F(ServerSettingTest, PickerChoicesFillTheFieldAndIndex) {
    auto page = openPage();
    page->Is_used->setOn(true, false);
    page->UIBaseSwitchChange(page->Is_used.get());
    page->clickOnhangqing();
    ASSERT_TRUE(page->m_pPicker);
    // Stands in for the picker reporting a selection: the choice, the row and its text. The row
    // becomes the index and the text goes into the field.
    page->OnComboxSel(Page::kHQAddr, 1, "10.0.0.3");
    EXPECT_EQ(g_nFixHQAddrIndex, 1);
    EXPECT_EQ(page->field(Page::kHQAddr)->text(), "10.0.0.3");
    // 9 matches no choice of the page, so the call must leave the field as it was.
    page->OnComboxSel(9, 0, "ignored");
    EXPECT_EQ(page->field(Page::kHQAddr)->text(), "10.0.0.3");
}

TEST_F(ServerSettingTest, TheListEditorAddsValidEntriesEvenTwiceAndDeletesOneRowAtATime) {
    auto editor = std::make_shared<QMBAddAndDelectServerIp>();
    editor->view();
    // Later checks count from this number, so the test does not depend on how many addresses the
    // setup yields.
    const std::size_t before = editor->addresses().size();
    ASSERT_GE(before, 3u) << "the stored address and the two of the server list";
    auto rowText = [&](std::size_t row, int section) {
        return editor
            ->cellForRowAtIndexPath(editor->ipTable.get(),
                                    platform::NSIndexPath::indexPathForRow(static_cast<int>(row), section))
            ->textLabel()
            ->text();
    };
    EXPECT_TRUE(editor->AddIptoArray("10.0.0.7", 0));
    EXPECT_TRUE(editor->AddIptoArray("10.0.0.7", 0)) << "the same address stands twice";
    ASSERT_EQ(editor->addresses().size(), before + 2);
    // The label carries the row number, counted from 0. With 3 addresses before, the new rows 3
    // and 4 read 服务器3 and 服务器4, and row 5 is the one that adds an address.
    EXPECT_EQ(rowText(before, 0), "服务器" + std::to_string(before) + ":  10.0.0.7");
    EXPECT_EQ(rowText(before + 1, 0), "服务器" + std::to_string(before + 1) + ":  10.0.0.7");
    EXPECT_EQ(rowText(before + 2, 0), "添加服务器地址");
    const std::size_t ports = editor->ports().size();
    // The second argument picks the list, 0 for addresses and 1 for ports, and with it the rule
    // the text must meet.
    EXPECT_TRUE(editor->AddIptoArray("7778", 1)) << "a port the list holds";
    EXPECT_EQ(editor->ports().size(), ports + 1);
    EXPECT_EQ(editor->ports().back(), "7778");
    EXPECT_TRUE(comm.alertMessages().empty());

    struct Case {
        const char* text;
        int tag;
        const char* message;
    };
    const Case refused[] = {
        {"bad host", 0, kServerInvalidAddress},
        {"0", 1, kServerInvalidPort},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        comm.alerts.clear();
        EXPECT_FALSE(editor->AddIptoArray(c.text, c.tag));
        EXPECT_EQ(comm.alertMessages(), Texts{c.message});
    }
    // Refused texts have left the list as it was.
    EXPECT_EQ(editor->addresses().size(), before + 2);

    // Deleting one of the two leaves the other.
    editor->commitEditingStyle(editor->ipTable.get(), platform::UITableViewCellEditingStyleDelete,
                               platform::NSIndexPath::indexPathForRow(static_cast<int>(before), 0));
    ASSERT_EQ(editor->addresses().size(), before + 1);
    EXPECT_EQ(editor->addresses().back(), "10.0.0.7");
    Texts addrs = stored("IPData");
    EXPECT_EQ(std::count(addrs.begin(), addrs.end(), "10.0.0.7"), 1);
    // The same row again: after the first deletion the second copy moved up into it.
    editor->commitEditingStyle(editor->ipTable.get(), platform::UITableViewCellEditingStyleDelete,
                               platform::NSIndexPath::indexPathForRow(static_cast<int>(before), 0));
    EXPECT_EQ(editor->addresses().size(), before);
    addrs = stored("IPData");
    EXPECT_EQ(std::find(addrs.begin(), addrs.end(), "10.0.0.7"), addrs.end());
}

TEST_F(ServerSettingTest, TheInputPageAddsNothingForABlankAndHandsOtherTextToTheEditor) {
    auto editor = std::make_shared<QMBAddAndDelectServerIp>();
    editor->view();
    const std::size_t before = editor->addresses().size();
    // IPtag is left alone here, as a blank is expected to add nothing.
    for (const char* text : {" ", ""}) {
        auto input = std::make_shared<QMBSubAddServerIP>();
        input->setNavControl(editor);
        input->view();
        input->iptext->setText(text);
        input->GetText();
        EXPECT_EQ(editor->addresses().size(), before);
    }
    auto input = std::make_shared<QMBSubAddServerIP>();
    // 0 selects the address list, as in AddIptoArray. It is set before the view is asked for,
    // since the label checked below depends on it.
    input->IPtag = 0;
    input->setNavControl(editor);
    input->view();
    EXPECT_EQ(input->ipLable->text(), "添加服务器地址:");
    input->iptext->setText("srv.example.com");
    input->GetText();
    EXPECT_EQ(editor->addresses().back(), "srv.example.com");
}

}  // namespace

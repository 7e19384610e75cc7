// The system block file and its menu, the server files and current finance.
#include "MarketTestSupport.h"

#include "market/QuoteRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using markettest::MarketHome;
using markettest::QuoteMarket;
using markettest::answerHead;
using markettest::code;
using markettest::deliver;
using markettest::le16;
using markettest::le32;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Fills the rest of a fixed-width field with NUL bytes. The text must fit: if s is longer than n,
// the unsigned difference wraps to a huge count and std::string throws.
std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), '\0'); }

// A block-file answer laid out field by field.
std::string blockAnswer(std::int32_t key, std::uint32_t crc, const std::string& gbkName, const std::string& text) {
    // With the 16-byte answer head, the CRC falls at offset 20, the name at 24, the text length at
    // 280 and the text at 284. A 288-byte slice of this answer therefore ends four bytes into the
    // text.
    return answerHead(0x0708, key) + le32(0) + le32(crc) + padded(gbkName, 256) +
           le32(static_cast<std::uint32_t>(text.size())) + text;
}

// A server-file answer: head, 400-byte file head with the CRC first and the
// name at answer offset 224, the length at 416, the data.
std::string fileAnswer(std::uint16_t type, std::uint32_t crc, const std::string& name, const std::string& data) {
    // Zeros run from the CRC to answer offset 224: 224 less the 16-byte answer head and the 4 CRC
    // bytes leaves 204. Then 4 + 204 + 192 makes the 400-byte file head, which ends at 416 where
    // the length goes.
    std::string head = le32(crc) + std::string(224 - 16 - 4, '\0') + padded(name, 192);
    return answerHead(type) + head + le32(static_cast<std::uint32_t>(data.size())) + data;
}

// Copies the bit pattern instead of converting the number, so 1.5f goes out as its IEEE bytes in
// the same byte order as the integer fields.
std::string floatBytes(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return le32(bits);
}

// Current-finance data: the 8-byte header and 166-byte records of a code
// and the values of finance positions 0, 1, … as floats from byte 12.
std::string financeData(const std::vector<std::pair<std::string, std::vector<float>>>& records) {
    // The length of the result is 8 + 166 × records, for example 174 bytes for one record. The
    // size tests below depend on that sum.
    std::string data(8, '\0');
    for (const auto& [code, values] : records) {
        // Four zero bytes, the six-character code and two more zero bytes make 12, so position p
        // starts at byte 12 + 4p.
        std::string r = std::string(4, '\0') + padded(code, 6) + std::string(2, '\0');
        for (float v : values) r += floatBytes(v);
        // Room for 38 values at most: 12 + 38 × 4 = 164, and two NULs fill up to 166. A 39th value
        // would make 168 bytes and break the precondition of padded.
        data += padded(r, 166);
    }
    return data;
}

// Keeps one entry per call in two parallel lists, so a test can check how often the menu was shown
// as well as what was in it.
class Delegate : public QMBSysBlockMenuDelegate {
public:
    void showSysBlockMenu(QMBCMenuData* pMenu, bool bAuto) override {
        // A null menu is noted as -1, which keeps it apart from a menu with no items, noted as 0.
        shown.push_back(pMenu ? pMenu->GetCount() : -1);
        autoFlags.push_back(bAuto);
    }
    std::vector<int> shown;
    std::vector<bool> autoFlags;
};

// Counts the calls, so that a test can tell a late notification from a missing or a doubled one.
class FundFilesPage : public QMBDownFileDelegate {
public:
    void DownLoadFileSucc() override { ++called; }
    int called = 0;
};

// Each line covers one parsing rule: the caption is the part after '=', a line without '=' is its
// own caption, lines starting with ';' and blank lines are dropped, and spaces around names,
// values and headings are trimmed. What remains is a group of three items and a group of two.
const std::string kBlockText = testserver::gbk(
    "[地区板块]\r\n上海=600000\r\n深圳\r\n;注释=600001\r\n\r\n  北京 = 600002 \r\n[ 概念板块 ]\r\n新能源=600003\r\n芯片\r\n");

// GoogleTest builds a new fixture for each test, so stored files, sent packets and the loader's
// state come from that test alone.
class ServerFilesTest : public ::testing::Test {
protected:
    // A block-file answer has to carry this key to be accepted, so the tests read it from the
    // loader when they build one.
    std::int32_t key() { return h.loader().GetRequesterKey(); }
    MarketHome h;
};

}  // namespace

// ---- block file ----

TEST_F(ServerFilesTest, BlockFileRequestCarriesTheCrcOfTheStoredCopy) {
    Delegate delegate;
    h.loader().RequestSysBlockFile(&delegate);
    ASSERT_EQ(h.manager.ofType(0x0708).size(), 1u);
    const std::string first = h.manager.ofType(0x0708)[0];
    // The CRC field is the le32(0) at offset 24, after the 16-byte head and four 16-bit words. It
    // is zero here because nothing has been stored yet.
    const std::string expected = le16(0x0708) + le16(0) + le32(static_cast<std::uint32_t>(key())) + std::string(8, '\0') +
                                 le16(272) + le16(0) + le16(0) + le16(0) + le32(0) + std::string(8, '\0') +
                                 padded("block.def", 256);
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(h.loader().m_bRequestBlockInit);
    // The pending flag holds this second request back. Its null delegate does not replace the
    // first one either, since that one is still shown the menu below.
    h.loader().RequestSysBlockFile(nullptr);
    EXPECT_EQ(h.manager.ofType(0x0708).size(), 1u) << "one at a time";

    deliver(h.loader(), blockAnswer(key(), 0xCAFE0001, "block.def", kBlockText));
    EXPECT_FALSE(h.loader().m_bRequestBlockInit);
    const std::string stored = readFile(h.block("block.def"));
    // The stored file is a 4-byte text length, the text and a 288-byte trailer. The trailer
    // carries the CRC that the next request sends.
    ASSERT_EQ(stored.size(), 4 + kBlockText.size() + 288);
    EXPECT_EQ(stored.substr(4, kBlockText.size()), kBlockText);
    EXPECT_EQ(stored.substr(4 + kBlockText.size()), blockAnswer(key(), 0xCAFE0001, "block.def", kBlockText).substr(0, 288))
        << "the trailer is the answer's first 288 bytes";
    // Three items are the fixed first entry plus the two groups of kBlockText. One entry in the
    // list also means that the answer led to one call only.
    EXPECT_EQ(delegate.shown, std::vector<int>{3}) << "the delegate sees the rebuilt menu";
    EXPECT_EQ(delegate.autoFlags, std::vector<bool>{true});

    // The answer has cleared the pending flag, so this request goes out, now with the CRC of the
    // stored copy at offset 24 in place of zero.
    h.loader().RequestSysBlockFile(nullptr);
    ASSERT_EQ(h.manager.ofType(0x0708).size(), 2u);
    EXPECT_EQ(h.manager.ofType(0x0708)[1].substr(24, 4), le32(0xCAFE0001));
}

TEST_F(ServerFilesTest, BlockFileOfTheTestServerRoundTrips) {
    const QuoteMarket market = QuoteMarket::Small();
    h.loader().RequestSysBlockFile(nullptr);
    // The server builds its answer from the request it is given, so the CRC written by the loader
    // decides whether text comes back.
    deliver(h.loader(), market.blockFileAnswer(h.manager.ofType(0x0708)[0]));
    EXPECT_EQ(h.loader().GetExternDllCRC("block.def"), QuoteMarket::crcOf(market.blockFileText));
    h.loader().RequestSysBlockFile(nullptr);
    // The second request carries the CRC of the current text, so the length at offset 280 is 0.
    const std::string current = market.blockFileAnswer(h.manager.ofType(0x0708)[1]);
    EXPECT_EQ(testserver::readI32(current, 280), 0) << "the server has nothing newer";
    deliver(h.loader(), current);
    QMBCHqDataBuffer text;
    ASSERT_TRUE(h.loader().ReadBlockFileData(&text, nullptr)) << "an empty answer leaves the stored copy";
    EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(text.size())), market.blockFileText);
}

TEST_F(ServerFilesTest, BlockFileAnswerOfAnotherRequesterIsIgnored) {
    h.loader().RequestSysBlockFile(nullptr);
    // With a key that is off by one the answer is dropped whole: no file is written, and the
    // loader goes on waiting for its own answer.
    deliver(h.loader(), blockAnswer(key() + 1, 1, "block.def", kBlockText));
    EXPECT_TRUE(h.loader().m_bRequestBlockInit);
    EXPECT_FALSE(std::filesystem::exists(h.block("block.def")));
}

TEST_F(ServerFilesTest, SystemBlockMenuFromTheBlockFile) {
    // No request precedes this answer. A matching key is enough for it to be stored.
    deliver(h.loader(), blockAnswer(key(), 1, "block.def", kBlockText));
    std::shared_ptr<QMBCMenuData> menu = h.loader().LaodSysBlockName(nullptr, false);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->m_strName, "系统板块");
    EXPECT_EQ(menu->m_nType, 0x10000u);
    ASSERT_EQ(menu->GetCount(), 3);
    // This is -0x300002 as an unsigned value. The ids of the block items continue downwards from
    // here.
    EXPECT_EQ(menu->GetDataAt(0)->m_nID, 0xFFCFFFFEu);
    EXPECT_EQ(menu->GetDataAt(0)->m_strName, "更新板块");
    struct Item {
        std::string caption;
        std::uint32_t id;
    };
    // The numbering runs on across groups: the first takes -0x300003 to -0x300005 and the second
    // starts at -0x300006. Headings and skipped lines use up no number, so an extra id anywhere
    // would shift all the later ones.
    const std::vector<std::vector<Item>> expected = {
        {{"600000", static_cast<std::uint32_t>(-0x300003)}, {"深圳", static_cast<std::uint32_t>(-0x300004)},
         {"600002", static_cast<std::uint32_t>(-0x300005)}},
        {{"600003", static_cast<std::uint32_t>(-0x300006)}, {"芯片", static_cast<std::uint32_t>(-0x300007)}},
    };
    const char* groups[] = {"地区板块", "概念板块"};
    for (std::size_t g = 0; g < 2; ++g) {
        // Index 0 is the fixed update item, so group g sits at g + 1.
        auto item = menu->GetDataAt(static_cast<int>(g + 1));
        ASSERT_TRUE(item->IsPopMenu());
        EXPECT_EQ(item->m_strName, groups[g]);
        auto group = item->GetPopMenu();
        EXPECT_EQ(group->GetParent(), menu.get());
        ASSERT_EQ(group->GetCount(), static_cast<int>(expected[g].size()));
        for (std::size_t i = 0; i < expected[g].size(); ++i) {
            EXPECT_EQ(group->GetDataAt(static_cast<int>(i))->m_strName, expected[g][i].caption);
            EXPECT_EQ(group->GetDataAt(static_cast<int>(i))->m_nID, expected[g][i].id);
        }
    }
    // These compare pointers, not contents: the root's own name gives the menu already built, a
    // heading gives its submenu, and an unknown name gives null.
    EXPECT_EQ(h.loader().LaodSysBlockName("系统板块", false), menu);
    EXPECT_EQ(h.loader().LaodSysBlockName("概念板块", false), menu->GetDataAt(2)->GetPopMenu());
    EXPECT_EQ(h.loader().LaodSysBlockName("没有", false), nullptr);
}

TEST_F(ServerFilesTest, BlockFileLinesSeparatedByLfOrCrAlone) {
    // CRLF is covered by kBlockText. A parser that split at LF only would see the CR text as a
    // single line and find no group with two items.
    for (const char* separator : {"\n", "\r"}) {
        const std::string text = testserver::gbk(std::string("[甲]") + separator + "a=1" + separator + "b" + separator);
        deliver(h.loader(), blockAnswer(key(), 1, "block.def", text));
        auto group = h.loader().LaodSysBlockName("甲", false);
        // Prints the separator as its character code, 10 or 13, because the raw character would
        // only break the failure message.
        ASSERT_TRUE(group) << int(separator[0]);
        EXPECT_EQ(group->GetCount(), 2) << int(separator[0]);
    }
}

TEST_F(ServerFilesTest, WithoutAnyBlockFileTheMenuHoldsOnlyItsFirstItemAndTheBundleCopyServes) {
    // The single item is the fixed update entry, which needs no file.
    EXPECT_EQ(h.loader().LaodSysBlockName(nullptr, true)->GetCount(), 1);
    // The bundle copy is just the length word and the text, without the 288-byte trailer that a
    // stored copy has. The next call finds it without any answer being delivered, so passing true
    // makes the loader look at the files again.
    writeFile(h.home.bundle() + "block.def", le32(static_cast<std::uint32_t>(kBlockText.size())) + kBlockText);
    EXPECT_EQ(h.loader().LaodSysBlockName(nullptr, true)->GetCount(), 3);
    // A stored copy of the wrong size is not trusted: the bundle serves and the next request asks for all.
    writeFile(h.block("block.def"), le32(4) + "[x]\n" + std::string(100, '\0'));
    // The bad copy has 4 + 4 + 100 = 108 bytes, where its length word of 4 calls for 4 + 4 + 288 =
    // 296.
    EXPECT_EQ(h.loader().LaodSysBlockName(nullptr, true)->GetCount(), 3);
    EXPECT_EQ(h.loader().GetExternDllCRC("block.def"), 0u);
    EXPECT_NE(h.log().find("stored block file ignored"), std::string::npos);
}

// The shipped "block.def" is the test server's list: the block page has its
// groups before any download.
TEST_F(ServerFilesTest, TheShippedBlockFileIsTheTestServersList) {
    const std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/block.def"));
    // The file begins with a 4-byte text length, so anything shorter cannot be a block file.
    ASSERT_GE(shipped.size(), 4u);
    writeFile(h.home.bundle() + "block.def", shipped);
    QMBCHqDataBuffer text;
    ASSERT_TRUE(h.loader().ReadBlockFileData(&text, nullptr));
    // Ties the shipped file to the text in QuoteMarket::Small: whoever changes one has to change
    // the other.
    EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(text.size())), QuoteMarket::Small().blockFileText);
    const std::shared_ptr<QMBCMenuData> menu = h.loader().LaodSysBlockName(nullptr, true);
    ASSERT_EQ(menu->GetCount(), 3);
    EXPECT_EQ(menu->GetDataAt(1)->m_strName, "地区板块");
    std::vector<std::string> regions;
    for (int i = 0; i < menu->GetDataAt(1)->GetPopMenu()->GetCount(); ++i)
        regions.push_back(menu->GetDataAt(1)->GetPopMenu()->GetDataAt(i)->m_strName);
    EXPECT_EQ(regions, (std::vector<std::string>{"上海板块", "深圳板块", "北京板块"}));
}

TEST_F(ServerFilesTest, NamesFromAnswersMustBePlainFileNames) {
    FundFilesPage page;
    h.loader().setDownfileDelegate(&page, &QMBDownFileDelegate::DownLoadFileSucc);
    // Covers a step to the parent, a subdirectory, both dot names, a backslash and the empty name.
    // Each is sent through both the block-file and the server-file path.
    const std::string names[] = {"../escape.def", "a/b", "..", ".", "a\\b", ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Alerts pile up across rounds, so they are cleared to make the check below speak for this
        // name only.
        h.alerts.clear();
        deliver(h.loader(), blockAnswer(key(), 1, testserver::gbk(name), kBlockText));
        deliver(h.loader(), fileAnswer(0x0505, 1, name, "data"));
        // Runs the loop well past the 0.05 s after which a page is told of a stored file, so a
        // count of 0 means no call and not a call still to come.
        h.loop->advance(0.1);
        EXPECT_TRUE(h.alertMessages().empty()) << "nothing was stored, so nothing is reported";
        EXPECT_EQ(page.called, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(h.home.data() + "escape.def"));
    EXPECT_FALSE(std::filesystem::exists(h.home.data() + "Block/a"));
    EXPECT_NE(h.log().find("block file name refused"), std::string::npos);
    EXPECT_NE(h.log().find("server file name refused"), std::string::npos);
    // Reading applies the name rule as well: a refused name gives CRC 0 here and a null result
    // from ReadServerFile.
    EXPECT_EQ(h.loader().GetExternDllCRC("../x"), 0u);
    std::int32_t length = 0;
    EXPECT_FALSE(QMBCDealInitStock::ReadServerFile(length, "../Config/Systerm.cfg"));
}

// ---- server files ----

TEST_F(ServerFilesTest, PagesThatHaveGoneAreNeverCalled) {
    {
        // Both pages live in this inner scope so that they are destroyed while the loader still
        // has work for them: a block request without its answer and a notification waiting on the
        // timer.
        Delegate menuPage;
        h.loader().RequestSysBlockFile(&menuPage);
        FundFilesPage fundPage;
        h.loader().setDownfileDelegate(&fundPage, &QMBDownFileDelegate::DownLoadFileSucc);
        deliver(h.loader(), fileAnswer(0x0505, 0xABCD, "Fund_Com_Class.ini", testserver::gbk("[基金公司]\r\n")));
        EXPECT_TRUE(h.loader().m_delegate);
        EXPECT_TRUE(h.loader().m_SysBlockDelegate);
    }
    // The references have to become empty by themselves when the pages are destroyed. If they did
    // not, the timer and the block answer below would call into dead objects.
    EXPECT_FALSE(h.loader().m_delegate) << "the loader's reference follows the page";
    EXPECT_FALSE(h.loader().m_SysBlockDelegate);
    h.loop->advance(0.05);  // the fund page's timer fires with the page gone
    deliver(h.loader(), blockAnswer(key(), 0xCAFE0001, "block.def", kBlockText));
    EXPECT_EQ(h.loader().LaodSysBlockName(nullptr, true)->GetCount(), 3) << "the menu is rebuilt all the same";
}


TEST_F(ServerFilesTest, ServerFileRequestLayout) {
    std::int32_t length = 0;
    // The 400-byte file head starts at offset 20 of the request: the CRC is its first word, and
    // the name lies 208 bytes in, at 228.
    auto packet = QMBCDealInitStock::OrvRequestFile("Fund_Com_Class.ini", 9, length, false, 0x01020304);
    ASSERT_EQ(length, 436);
    const std::string bytes(packet.get(), 436);
    EXPECT_EQ(bytes.substr(0, 20), le16(0x0505) + "\x09" + std::string(1, '\0') + le32(0) + std::string(8, '\0') +
                                       le16(51) + le16(0));
    EXPECT_EQ(bytes.substr(20, 4), le32(0x01020304));
    EXPECT_EQ(bytes.substr(32, 4), le32(1)) << "not forced";
    // Nineteen bytes are the 18 characters of the name and its terminating NUL.
    EXPECT_EQ(bytes.substr(228, 19), std::string("Fund_Com_Class.ini") + '\0');
    // A forced request clears the word at offset 32, which is 1 in an ordinary one.
    auto forced = QMBCDealInitStock::OrvRequestFile("x", 0, length, true, 0);
    EXPECT_EQ(std::string(forced.get() + 32, 4), le32(0));
    // An empty name yields no packet at all, so callers have to check the result for null.
    EXPECT_FALSE(QMBCDealInitStock::OrvRequestFile("", 0, length, true, 0));
}

TEST_F(ServerFilesTest, StoredServerFileRoundTripAndTheFundPageIsToldLater) {
    FundFilesPage page;
    h.loader().setDownfileDelegate(&page, &QMBDownFileDelegate::DownLoadFileSucc);
    const std::string data = testserver::gbk("[基金公司]\r\n1=甲\r\n");
    deliver(h.loader(), fileAnswer(0x0505, 0xABCD, "Fund_Com_Class.ini", data));
    EXPECT_EQ(h.alertMessages(), std::vector<std::string>{"下载文件完成⋯⋯"});
    // The alert appears during delivery, but the page is told only once the loop has run, so the
    // count is still 0 here.
    EXPECT_EQ(page.called, 0);
    h.loop->advance(0.05);
    EXPECT_EQ(page.called, 1);

    const std::string stored = readFile(h.setting("Fund_Com_Class.ini"));
    ASSERT_EQ(stored.size(), 400 + data.size());
    // The stored head is the CRC, a zero word and the data length. The length comes from answer
    // offset 416, outside the head, and is written into the word at byte 8, which ReadServerFile
    // later checks against the file size.
    EXPECT_EQ(stored.substr(0, 12), le32(0xABCD) + le32(0) + le32(static_cast<std::uint32_t>(data.size())));
    // Offset 224 in the answer becomes 208 in the file, because the 16-byte answer head is not
    // stored.
    EXPECT_EQ(stored.substr(208, 19), std::string("Fund_Com_Class.ini") + '\0');
    EXPECT_EQ(QMBCDealInitStock::GetServerFileCRC("Fund_Com_Class.ini"), 0xABCDu);
    std::int32_t length = 0;
    auto back = h.loader().GetFundComClassData(length);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back.get(), static_cast<std::size_t>(length)), data);

    // The request takes the CRC from the stored file, so the server can tell whether the copy is
    // current.
    h.loader().RequestFundComClass(false);
    ASSERT_EQ(h.manager.ofType(0x0505).size(), 1u);
    EXPECT_EQ(h.manager.ofType(0x0505)[0].substr(20, 4), le32(0xABCD));

    // An answer without data keeps the stored copy; the page hears again.
    deliver(h.loader(), fileAnswer(0x0505, 0xABCD, "Fund_Com_Class.ini", ""));
    h.loop->advance(0.05);
    EXPECT_EQ(page.called, 2);
    EXPECT_EQ(readFile(h.setting("Fund_Com_Class.ini")), stored);

    // A page that cleared its registration before the timer fired hears nothing.
    deliver(h.loader(), fileAnswer(0x0505, 0xABCE, "Fund_Com_Class.ini", data));
    // The answer has already started the timer, so the registration must be looked up when the
    // timer fires, not when it is set.
    h.loader().setDownfileDelegate(nullptr, nullptr);
    h.loop->advance(0.05);
    EXPECT_EQ(page.called, 2);
}

TEST_F(ServerFilesTest, ServerFileReadsFallBackToTheBundleAndRefuseBadFiles) {
    const std::string data = "payload";
    // Twelve bytes of words and 388 zeros make the 400-byte head. Its length word is 7, which fits
    // both "payload" and "bundle!", so one head serves both copies.
    const std::string head = le32(5) + le32(0) + le32(static_cast<std::uint32_t>(data.size())) + std::string(388, '\0');
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::optional<std::string> bundled;
        std::optional<std::string> read;
    };
    // A copy is read only if its head is complete, word 4 is zero, the length is above 0 and the
    // size is exactly 400 plus that length. If the stored copy fails, the bundled one is tried,
    // and the result is null when neither passes.
    const Case cases[] = {
        {"stored", head + data, std::nullopt, data},
        {"bundle only", std::nullopt, head + data, data},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"stored copy longer than its length word: the bundle serves", head + data + "x", head + "bundle!",
         std::string("bundle!")},
        {"stored copy shorter", head + "pay", std::nullopt, std::nullopt},
        {"head word 4 not zero", le32(5) + le32(1) + le32(7) + std::string(388, '\0') + data, std::nullopt, std::nullopt},
        {"length 0", le32(5) + le32(0) + le32(0) + std::string(388, '\0'), std::nullopt, std::nullopt},
        {"short head", std::string(100, '\0'), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the previous case would answer for this one. Removing a file that does not
        // exist is no error.
        std::filesystem::remove(h.setting("f.ini"));
        std::filesystem::remove(h.home.bundle() + "f.ini");
        QMBCMacFilePath::GetAppDataPath();
        if (c.stored) writeFile(h.setting("f.ini"), *c.stored);
        if (c.bundled) writeFile(h.home.bundle() + "f.ini", *c.bundled);
        std::int32_t length = 0;
        auto got = QMBCDealInitStock::ReadServerFile(length, "f.ini");
        ASSERT_EQ(got != nullptr, c.read.has_value());
        if (got) {
            EXPECT_EQ(std::string(got.get(), static_cast<std::size_t>(length)), *c.read);
        } else {
            // The length was set to 0 before the call, so -1 shows that a failed read writes it.
            EXPECT_EQ(length, -1);
        }
    }
}

// ---- current finance ----

TEST_F(ServerFilesTest, CurrentFinanceRequestLayout) {
    // The request must carry the number after this one. The cast in the expected bytes lets 255 be
    // followed by 0.
    const std::uint8_t before = QMBPacketIndex(0);
    h.loader().RequestCurrentFinance(0);
    ASSERT_EQ(h.manager.ofType(0x0801).size(), 1u);
    const std::string request = h.manager.ofType(0x0801)[0];
    EXPECT_EQ(request, le16(0x0801) + std::string(1, static_cast<char>(static_cast<std::uint8_t>(before + 1))) +
                           std::string(1, '\0') + le32(0) + std::string(8, '\0') + le16(1) + le16(0) + le32(0) +
                           std::string(4, '\0'));
}

TEST_F(ServerFilesTest, CurrentFinanceValuesByColumn) {
    // Column 11157 is position 8, 11155 is position 6 and 11198 is position 37. The last one fills
    // bytes 160 to 163 of the 166-byte record, and a further position would run past its end.
    std::vector<float> aShare(38, 0.0f);
    aShare[8] = 12.5f;  // column 11157
    std::vector<float> bShare(38, 0.0f);
    bShare[6] = 3.25f;  // column 11155
    bShare[8] = 99.0f;
    std::vector<float> later(38, 0.0f);
    later[8] = 7.0f;
    std::vector<float> last(38, 0.0f);
    last[37] = 1.5f;  // column 11198, the last one inside a record
    const std::string data = financeData({{"600000", aShare}, {"900901", bShare}, {"600001", aShare},
                                          {"600001", later}, {"1A0001", aShare}, {"000001", last}});
    // The data goes to curfinance.ini whatever name the answer gives.
    deliver(h.loader(), fileAnswer(0x0811, 3, "ignored-name", data));
    EXPECT_TRUE(std::filesystem::exists(h.setting("curfinance.ini")));
    // Both records of 600001 are counted. The duplicate is settled at lookup, where the later one
    // wins.
    EXPECT_EQ(h.loader().m_pFxj.size(), 6u);
    struct Case {
        CodeInfo code;
        std::int32_t column;
        std::optional<float> value;
    };
    // Values come back multiplied by 100: 12.5 is read as 1250. The market type, not the code,
    // picks the column for B shares: 900901 gives 3.25 × 100 as type 0x1102 but 99 × 100 as
    // 0x1101.
    const Case cases[] = {
        {code(0x1101, "600000"), 11157, 1250.0f},
        {code(0x1102, "900901"), 11157, 325.0f},  // B shares read column 11155
        {code(0x1101, "900901"), 11157, 9900.0f},
        {code(0x1101, "600001"), 11157, 700.0f},  // the later record wins
        {code(0x1201, "000001"), 11198, 150.0f},
        {code(0x1100, "1A0001"), 11157, std::nullopt},  // an index
        {code(0x2001, "600000"), 11157, std::nullopt},  // not Shanghai/Shenzhen
        {code(0x1101, "600000"), 11160, std::nullopt},  // no such finance column
        {code(0x1101, "699999"), 11157, std::nullopt},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a failed lookup has to write 0 itself to pass the comparison below.
        float value = -1;
        EXPECT_EQ(h.loader().GetCurrentFinance(&c.code, c.column, value), c.value.has_value())
            << QMBCodeText(c.code) << " " << c.column;
        EXPECT_FLOAT_EQ(value, c.value.value_or(0.0f)) << QMBCodeText(c.code) << " " << c.column;
    }
}

TEST_F(ServerFilesTest, CurrentFinanceLengthsMustBeWholeRecords) {
    const std::string one = financeData({{"600000", std::vector<float>(38, 1.0f)}});
    struct Case {
        std::string data;
        std::size_t records;
    };
    // The lengths are 174, 175, 8, 340 and 173 bytes. Only 8 + 166 × n with n of at least 1 loads,
    // so a bare header counts as no data.
    const Case cases[] = {
        {one, 1}, {one + "x", 0}, {std::string(8, '\0'), 0}, {one + one.substr(8), 2}, {one.substr(0, 173), 0},
    };
    for (const Case& c : cases) {
        // The cases share one loader, so the 0 records after the first case show that a refused
        // answer also drops what was loaded before.
        deliver(h.loader(), fileAnswer(0x0811, 3, "", c.data));
        EXPECT_EQ(h.loader().m_pFxj.size(), c.records) << c.data.size() << " bytes";
        EXPECT_EQ(h.loader().m_pAyCurrentFinance.size(), c.records ? 1u : 0u) << c.data.size() << " bytes";
    }
}

TEST_F(ServerFilesTest, StoredCurrentFinanceOfTheWrongSizeIsIgnoredAndAskedForOnce) {
    deliver(h.loader(), fileAnswer(0x0811, 3, "", financeData({{"600000", std::vector<float>(38, 1.0f)}})));
    ASSERT_EQ(h.loader().m_pFxj.size(), 1u);
    std::string stored = readFile(h.setting("curfinance.ini"));
    // One byte less breaks the match between the stored length word and the file size.
    writeFile(h.setting("curfinance.ini"), stored.substr(0, stored.size() - 1));
    // The unusable file empties the records in memory and sends a single request. The second call
    // finds the same bad file but sends nothing, so a file that stays bad cannot cause a stream of
    // requests.
    h.loader().dealCurrentFinanceData();
    EXPECT_TRUE(h.loader().m_pFxj.empty());
    EXPECT_EQ(h.manager.ofType(0x0801).size(), 1u);
    h.loader().dealCurrentFinanceData();
    EXPECT_EQ(h.manager.ofType(0x0801).size(), 1u) << "not again in this run";
    EXPECT_NE(h.log().find("curfinance.ini ignored"), std::string::npos);
}

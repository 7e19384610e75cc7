// The company-data (F10) and finance objects: their requests, the title
// list, text and finance answers they take (whole, cut short or for someone
// else), and what they post to the shown page.
#include "MsgWndTestSupport.h"
#include "QuoteDataTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBFinanceShow.h"
#include "market/QMBRealInfoF10.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <bit>

using mkttest::answerHead;
using mkttest::codeBytes;
using mkttest::i32At;
using mkttest::le32;
using mkttest::u16At;

namespace {

// A key that stands for some other object's request. Tests use it to show which objects check the
// key of an answer and which take it regardless.
constexpr std::int32_t kOtherKey = 0x7123;

std::string gbk(const std::string& utf8) { return testserver::gbk(utf8); }

// A title-list item: time of day and 256 bytes of GBK title.
std::string titleItem(std::int32_t time, const std::string& gbkTitle) {
    std::string title = gbkTitle;
    // The title is padded with zeros to its fixed 256 bytes, which makes an item 260 bytes long.
    title.resize(256, '\0');
    return le32(time) + title;
}

std::string titleList(std::int32_t key, std::int32_t count, const std::vector<std::string>& items) {
    // The count is passed separately from the items so that a test can announce more or fewer than
    // it sends. Items start at offset 28, after the 16-byte head, the count and 8 zero bytes.
    std::string out = answerHead(HQ_REALINFO_LIST, 3, key) + le32(count) + std::string(8, '\0');
    for (const std::string& item : items) out += item;
    return out;
}

std::string content(std::int32_t key, std::int32_t length, const std::string& gbkText) {
    // The length is likewise free to disagree with the text that follows it.
    return answerHead(HQ_REALINFO_CONTENT, 3, key) + le32(length) + gbkText;
}

std::string finance(std::int32_t key, const CodeInfo& code, std::int32_t count, int floats, float base = 1.5f) {
    std::string privateKey(8, '\0');
    // The stock's code travels in the 8-byte private key of the head, which is how the finance
    // object tells whose values arrived.
    std::memcpy(privateKey.data(), &code, sizeof code);
    std::string out = answerHead(HQ_FINANCE, 4, key, privateKey) + le32(0) + le32(count);
    // Value i is base + i, sent as its raw 32-bit pattern. A value read back at position p can
    // thus be checked as base + p, and one stored at the wrong place shows at once.
    for (int i = 0; i < floats; ++i) out += le32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(base + i)));
    return out;
}

// Joins a message window to a recording sender, view and page, so tests can read what was sent,
// drawn and posted. The window keeps pointers to them and is declared after them; members are
// destroyed in reverse order, so it goes first.
class QuoteObjectTest : public ::testing::Test {
protected:
    QuoteObjectTest() {
        window.SetCommDataManager(&sender);
        window.SetView(&view);
    }
    const std::vector<mkttest::PostedMessage>& posted() const { return page.messages; }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style{"DebugInfo=1\r\n"};
    testsupport::ScopedDebugLog debugLog;
    mkttest::RecordingSender sender;
    mkttest::RecordingView view;
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown{&page};
    QMBCMsgWnd window;
    const StockUserInfo stock = mkttest::stock(0x1101, "600035", 27910);
};

class CompanyDataTest : public QuoteObjectTest {
protected:
    // The answer is a copy that ends with this call. Titles and texts checked afterwards must
    // therefore have been taken out of it by the object.
    void deliver(std::string answer) { f10.OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size())); }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const QMBCHqDataBuffer& b : f10.m_ayRealInfoList) out.emplace_back(QMBBufferText(b));
        return out;
    }

    // Declared in the derived class, so it is destroyed before the window it points to.
    QMBRealInfoF10 f10{QMBCOrvRectMake(0, 0, 768, 600), &window};
};

}  // namespace

TEST_F(CompanyDataTest, TitleListSkipsEmptyTitlesAndPostsTheAnswersCount) {
    // The time is a number of the form HHMMSS: 143015 shows as 14:30 and 90500 as 09:05, without
    // the seconds and with a leading zero.
    deliver(titleList(kOtherKey, 3,
                      {titleItem(143015, gbk("公司概况")), titleItem(93000, ""), titleItem(90500, gbk("财务分析"))}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"14:30 公司概况", "09:05 财务分析"}))
        << "taken whatever key it carries";
    ASSERT_EQ(posted().size(), 2u);
    EXPECT_EQ(posted()[0].msg, MSG_CHART_DATA);
    EXPECT_EQ(posted()[0].wParam.number(), 11);
    EXPECT_EQ(posted()[1].msg, MSG_F10_LIST);
    EXPECT_EQ(posted()[1].wParam.as<QMBF10TitleList>(), &f10.m_ayRealInfoList);
    // The posted count is that of the answer, with the skipped empty title included, so it can be
    // larger than the list it comes with. A page must take the number of rows from the list
    // itself.
    EXPECT_EQ(posted()[1].lParam.number(), 3);
    EXPECT_GE(view.stops, 2) << "every message stops the progress indicator";
}

TEST_F(CompanyDataTest, TitlesShowTheirFirstSixtyFourBytesWithoutACutCharacter) {
    std::string longTitle = "A";
    // One byte for the A and two for each character: 31 characters end at byte 63, and the 32nd
    // would need bytes 64 and 65. Only its first half fits into 64 bytes, so it is dropped whole.
    for (int i = 0; i < 40; ++i) longTitle += gbk("年");
    deliver(titleList(1, 1, {titleItem(150000, longTitle)}));
    std::string expected = "15:00 A";
    for (int i = 0; i < 31; ++i) expected += "年";
    EXPECT_EQ(titles(), std::vector<std::string>{expected});
}

TEST_F(CompanyDataTest, CountsAndTextsAreReadOnlyInsideTheAnswerThatArrived) {
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> titles;
        // The number of items that are both announced and whole in the answer. A piece of 100
        // bytes is less than the 260 of an item and does not count.
        std::int32_t posted;
    };
    const std::string one = titleItem(100000, gbk("一")), two = titleItem(110000, gbk("二"));
    const Case cases[] = {
        {"five announced, two arrived", titleList(1, 5, {one, two}), {"10:00 一", "11:00 二"}, 2},
        {"the third cut short", titleList(1, 3, {one, two, one.substr(0, 100)}), {"10:00 一", "11:00 二"}, 2},
        {"no room for items", titleList(1, 3, {}).substr(0, 24), {}, 0},
        {"a negative count", titleList(1, -4, {one}), {}, 0},
        {"fewer announced than sent", titleList(1, 1, {one, two}), {"10:00 一"}, 1},
    };
    for (const Case& c : cases) {
        page.messages.clear();
        deliver(c.answer);
        EXPECT_EQ(titles(), c.titles) << c.what;
        // Both messages are posted even when no item could be read, so the page is told of an
        // empty list as well.
        ASSERT_EQ(posted().size(), 2u) << c.what;
        EXPECT_EQ(posted()[1].lParam.number(), c.posted) << c.what;
    }
    EXPECT_NE(style.log().find("company data titles cut"), std::string::npos);

    struct TextCase {
        const char* what;
        std::string answer;
        std::string text;
        // Counted in GBK bytes that arrived, not in characters shown. The seven characters of the
        // body are 14 bytes; cut to 13, the text loses its last character but 13 is still posted.
        std::int32_t posted;
    };
    const std::string body = gbk("主营业务：银行");
    const TextCase texts[] = {
        {"whole", content(1, static_cast<std::int32_t>(body.size()), body), "主营业务：银行", 14},
        {"announced longer than sent", content(1, 5000, body), "主营业务：银行", 14},
        {"cut inside a character", content(1, 5000, body.substr(0, 13)), "主营业务：银", 13},
        {"announced shorter", content(1, 4, body), "主营", 4},
        {"a negative length", content(1, -1, body), "", 0},
        {"no length at all", answerHead(HQ_REALINFO_CONTENT, 3, 1) + "\x01", "", 0},
    };
    for (const TextCase& c : texts) {
        page.messages.clear();
        deliver(c.answer);
        EXPECT_EQ(std::string(QMBBufferText(f10.m_strRealInfoContent)), c.text) << c.what;
        ASSERT_EQ(posted().size(), 1u) << c.what;
        EXPECT_EQ(posted()[0].msg, MSG_F10_CONTENT) << c.what;
        EXPECT_EQ(posted()[0].wParam.as<QMBCHqDataBuffer>(), &f10.m_strRealInfoContent) << c.what;
        EXPECT_EQ(posted()[0].lParam.number(), c.posted) << c.what;
    }
}

// A title or text with bytes that do not decode keeps the rest, with U+FFFD
// in their place; a character cut by the end is still dropped.
TEST_F(CompanyDataTest, UndecodableBytesShowAsReplacementAndTheRestIsKept) {
    // U+FFFD in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    struct UndecodedCase {
        const char* what;
        std::string gbkText;
        std::string shown;
    };
    // One undecodable byte gives one replacement. In 81 20 the blank cannot be the second half of
    // a character, so only the 81 is replaced and the blank stays. In the last case the three
    // bytes after the 80 are one whole character and half of another, and that half disappears
    // without a replacement.
    const UndecodedCase cases[] = {
        {"a lone FF", gbk("主营") + "\xFF" + gbk("业务"), "主营" + fffd + "业务"},
        {"a lead byte before a blank", gbk("主营") + "\x81\x20" + gbk("业务"), "主营" + fffd + " 业务"},
        {"an 80, then a character cut by the end", gbk("主营") + "\x80" + gbk("业务").substr(0, 3),
         "主营" + fffd + "业"},
    };
    for (const UndecodedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Title and text run through the same cases because they end differently: a title is
        // followed by its zero padding, a text by the end of the answer.
        deliver(titleList(1, 1, {titleItem(100000, c.gbkText)}));
        EXPECT_EQ(titles(), std::vector<std::string>{"10:00 " + c.shown});
        deliver(content(1, static_cast<std::int32_t>(c.gbkText.size()), c.gbkText));
        EXPECT_EQ(std::string(QMBBufferText(f10.m_strRealInfoContent)), c.shown);
    }
}

TEST_F(CompanyDataTest, NoDataEmptiesWhatTheScreenAskedFor) {
    // The list is filled first, so that its being empty afterwards is the work of the no-data
    // answer.
    deliver(titleList(1, 1, {titleItem(100000, gbk("一"))}));
    page.messages.clear();
    deliver(answerHead(HQ_NO_DATA, 3, 1));
    EXPECT_TRUE(f10.m_ayRealInfoList.empty());
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].msg, MSG_F10_LIST);
    EXPECT_EQ(posted()[0].lParam.number(), 0);

    // This flag says whether the screen waits for a text or for the list, and the no-data answer
    // names neither. With it set, the text becomes a single blank and a length of 1 is posted;
    // without it, the list is emptied.
    f10.m_bRequestContent = 1;
    page.messages.clear();
    deliver(answerHead(HQ_NO_DATA, 3, 1));
    EXPECT_EQ(std::string(QMBBufferText(f10.m_strRealInfoContent)), " ");
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].msg, MSG_F10_CONTENT);
    EXPECT_EQ(posted()[0].lParam.number(), 1);

    page.messages.clear();
    // The object's own key does not help an answer of another type. The second one has 10 bytes,
    // less than a 16-byte head.
    deliver(answerHead(HQ_FINANCE, 3, f10.GetKey()));
    deliver(answerHead(HQ_REALTIME, 3, f10.GetKey()).substr(0, 10));
    EXPECT_TRUE(posted().empty()) << "other answers and scraps are not its own";
}

TEST_F(CompanyDataTest, RequestsCancelPushesThenAskForTheListOrOneText) {
    f10.RequestData(&stock);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(u16At(sender.sent[0], 0), HQ_AUTO_PUSH) << "pushes cancelled first";
    const std::string& list = sender.sent[1];
    ASSERT_EQ(list.size(), 28u);
    EXPECT_EQ(u16At(list, 0), HQ_REALINFO_LIST);
    // Asking for the packet index with 0 reads it without moving it on, so it still equals the one
    // the request has just used.
    EXPECT_EQ(static_cast<std::uint8_t>(list[2]), QMBPacketIndex(0));
    EXPECT_EQ(i32At(list, 4), f10.GetKey());
    EXPECT_EQ(list.substr(8, 8), std::string(8, '\0'));
    EXPECT_EQ(static_cast<std::int16_t>(u16At(list, 16)), 1);
    // The list request names its stock after the head and the code count; the private key stays
    // zero. A text request uses that key for the title index.
    EXPECT_EQ(list.substr(20, 8), codeBytes(0x1101, "600035"));
    EXPECT_EQ(view.starts, std::vector<int>{1}) << "the progress indicator runs while the answer is awaited";

    f10.m_bRequestContent = 1;
    f10.RequestData(&stock);
    EXPECT_EQ(f10.m_nContentIndex, 0) << "no title chosen: the first";
    EXPECT_EQ(u16At(sender.sent.back(), 0), HQ_REALINFO_CONTENT);
    EXPECT_EQ(i32At(sender.sent.back(), 8), 0);
    f10.RequestInfoContentData(7, &stock);
    EXPECT_EQ(i32At(sender.sent.back(), 8), 7) << "the title index in the private key";
    EXPECT_EQ(sender.sent.back().substr(12, 4), std::string(4, '\0'));

    const std::size_t before = sender.sent.size();
    // A negative index or no stock means there is nothing to ask for, and not even the cancelling
    // of pushes may go out.
    f10.RequestInfoContentData(-1, &stock);
    f10.RequestRealInfoListData(nullptr);
    EXPECT_EQ(sender.sent.size(), before);

    g_pDefStyle->m_nAutoPush = 0;
    // The sender still records a packet it refuses, so the count below rises by one although no
    // answer will come. An indicator started here would have nothing to stop it.
    sender.accept = 0;
    view.starts.clear();
    f10.RequestRealInfoListData(&stock);
    EXPECT_EQ(sender.sent.size(), before + 1) << "no cancel while pushes are off";
    EXPECT_TRUE(view.starts.empty()) << "no indicator for a request the manager did not take";
}

TEST_F(CompanyDataTest, ANewStockEmptiesTheTitlesAndTheText) {
    f10.SetStock(&stock);
    deliver(titleList(1, 1, {titleItem(100000, gbk("一"))}));
    deliver(content(1, 2, gbk("二")));
    f10.SetStock(nullptr);
    EXPECT_EQ(f10.m_ayRealInfoList.size(), 1u) << "no stock changes nothing";
    const StockUserInfo other = mkttest::stock(0x1201, "000012");
    // Titles and text belong to the old stock, and both have to go at once: until the new answers
    // arrive the page would otherwise show them under the new name.
    f10.SetStock(&other);
    EXPECT_TRUE(f10.m_ayRealInfoList.empty());
    EXPECT_TRUE(f10.m_strRealInfoContent.IsEmpty());
    EXPECT_EQ(mkttest::codeText(f10.GetCurrentStock()), "000012");
}

TEST_F(QuoteObjectTest, CompanyDataPageTakesItsAnswersThroughTheWindow) {
    window.Create(QMBCOrvRectMake(0, 0, 768, 600), 0, &stock, nullptr, 0, 1, 6);
    auto* f10 = dynamic_cast<QMBRealInfoF10*>(window.GetFenShiObj()->m_pRealInfo);
    ASSERT_TRUE(f10);
    // The key belongs to no object here. The window has to pass the answer on all the same, since
    // the company-data page takes titles whatever key they carry.
    std::string answer = titleList(kOtherKey, 1, {titleItem(100000, gbk("一"))});
    CommNotifyInfo record = mkttest::answerRecord(answer);
    window.OnCommNotify(platform::MsgParam(0), &record);
    ASSERT_EQ(f10->m_ayRealInfoList.size(), 1u);
    EXPECT_EQ(page.messages.back().msg, MSG_F10_LIST);
}

// ---- Finance ----

namespace {

class FinanceTest : public QuoteObjectTest {
protected:
    // The object accepts an answer only for the stock it holds, so one is set before any test
    // delivers values.
    FinanceTest() { object.SetStock(&stock); }
    void deliver(std::string answer) { object.OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size())); }
    const CodeInfo& held() const { return stock.m_ciStockCode; }

    QMBFinanceShow object{QMBCOrvRectMake(0, 0, 768, 600), &window};
};

}  // namespace

TEST_F(FinanceTest, ValuesAreReadBackAtThePositionsTheyArriveIn) {
    deliver(finance(object.GetKey(), held(), 39, 39));
    const QMBFinanceData& data = *object.m_pFinance;
    for (int p = 0; p < 39; ++p) EXPECT_FLOAT_EQ(data.GetDataByPos(p), 1.5f + p) << "position " << p;
    // A field can be read by position or by its number: 11157 is at position 8 and 11199 at the
    // last one, 38.
    EXPECT_FLOAT_EQ(data.GetDataByID(11157), 1.5f + 8);
    EXPECT_FLOAT_EQ(data.GetDataByID(11199), 1.5f + 38);
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].msg, MSG_CHART_DATA);
    EXPECT_EQ(posted()[0].wParam.number(), 13);
    EXPECT_EQ(view.redraws, 1);
    // The log shows the first and the last value: 1.5 at position 0 and 1.5 + 38 = 39.5 at
    // position 38.
    EXPECT_TRUE(debugLog.has("And 1.500000"));
    EXPECT_TRUE(debugLog.has("Fin 39.500000"));
    EXPECT_EQ(window.GetFinanceData(), nullptr) << "the window reads the finance page's object, not this one";
}

TEST_F(FinanceTest, CountsBeyondThirtyNineOrTheAnswerAreNotRead) {
    struct Case {
        const char* what;
        std::int32_t count;
        int floats;
        // How many positions hold a sent value afterwards: the smallest of the announced count,
        // the whole values that arrived and the 39 places there are, and none for a negative
        // count.
        int stored;
    };
    const Case cases[] = {
        {"45 announced and sent", 45, 45, 39},
        {"39 announced, 10 arrived", 39, 10, 10},
        {"39 announced, cut inside a value", 39, 0, 0},
        {"a negative count", -3, 5, 0},
        {"none", 0, 0, 0},
    };
    for (const Case& c : cases) {
        page.messages.clear();
        std::string answer = finance(object.GetKey(), held(), c.count, c.floats, 7.0f);
        // The two extra bytes, half a value, are added by looking for the word in the case's
        // label. Rewording that label would quietly turn the case into a plain empty answer.
        if (std::string(c.what).find("inside") != std::string::npos) answer += "\x01\x02";
        deliver(answer);
        for (int p = 0; p < 39; ++p)
            EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(p), p < c.stored ? 7.0f + p : QMBFinanceData::kNoValue)
                << c.what << ", position " << p;
        EXPECT_EQ(posted().size(), 1u) << c.what << ": every accepted answer is reported";
    }
}

TEST_F(FinanceTest, AnswersForAnotherCodeKeyOrTypeChangeNothing) {
    // The values taken here start at 2 and those of the later answers at 9, so any answer wrongly
    // accepted would show at position 0.
    deliver(finance(object.GetKey(), held(), 3, 3, 2.0f));
    page.messages.clear();
    std::string otherType = finance(object.GetKey(), held(), 3, 3, 9.0f);
    // The message type is the first two bytes of the head, low byte first. Key and code stay
    // right, so only the type can cause the refusal.
    otherType[0] = static_cast<char>(HQ_TICKS & 0xFF);
    otherType[1] = static_cast<char>(HQ_TICKS >> 8);
    deliver(finance(kOtherKey, held(), 3, 3, 9.0f));
    deliver(finance(object.GetKey(), mkttest::code(0x1101, "600036"), 3, 3, 9.0f));
    deliver(otherType);
    // 12 bytes are less than the head, so type, key and code must not be read from them as if they
    // were complete.
    deliver(finance(object.GetKey(), held(), 3, 3, 9.0f).substr(0, 12));
    EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(0), 2.0f);
    EXPECT_TRUE(posted().empty());
}

TEST_F(FinanceTest, ANewStocksShortAnswerShowsNoneOfTheOldStocksValues) {
    deliver(finance(object.GetKey(), held(), 39, 39, 5.0f));
    object.SetStock(&stock);
    // Position 3 holds 5 + 3 = 8.
    EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(3), 8.0f) << "the same stock keeps its values";
    const StockUserInfo other = mkttest::stock(0x1201, "000012");
    object.SetStock(&other);
    EXPECT_TRUE(object.m_pFinance->IsEmpty());
    // Before any answer for the new stock a position reads 0. Once an answer has come that does
    // not reach it, it reads kNoValue, as position 3 does below after only two values.
    EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(3), 0.0f);
    deliver(finance(object.GetKey(), other.m_ciStockCode, 2, 2, 1.0f));
    EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(1), 2.0f);
    EXPECT_FLOAT_EQ(object.m_pFinance->GetDataByPos(3), QMBFinanceData::kNoValue);
}

TEST_F(FinanceTest, RequestsAskForAllFieldsOrOneColumn) {
    // Without a stock the request is made for the one already held.
    object.RequestData(nullptr);
    ASSERT_EQ(sender.sent.size(), 1u);
    const std::string& all = sender.sent[0];
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(u16At(all, 0), HQ_FINANCE);
    EXPECT_EQ(i32At(all, 4), object.GetKey());
    // The code is in the packet twice: in the private key, where the finance answers of these
    // tests carry it too, and in the code list at offset 20.
    EXPECT_EQ(all.substr(8, 8), codeBytes(0x1101, "600035"));
    EXPECT_EQ(u16At(all, 16), 9999);
    EXPECT_EQ(u16At(all, 18), 9999);
    EXPECT_EQ(all.substr(20, 8), codeBytes(0x1101, "600035"));
    // The object keeps a copy of the packet it sent last.
    EXPECT_EQ(std::memcmp(&object.askData, all.data(), 28), 0);
    EXPECT_EQ(view.starts.size(), 1u);

    const StockUserInfo other = mkttest::stock(0x1201, "000012");
    object.RequestData(&other);
    EXPECT_EQ(sender.sent.back().substr(20, 8), codeBytes(0x1201, "000012")) << "a given stock is held first";

    std::int32_t length = 0;
    const auto one = QMBFinanceShow::GetFinanceData(&held(), 11157, 5, 9, length);
    ASSERT_TRUE(one);
    EXPECT_EQ(length, 28);
    // A single field is asked for by the complement of its position: 11157 is at position 8, so
    // the 16-bit number is ~8, or FFF7.
    EXPECT_EQ(u16At(std::string(one.get(), 28), 18), static_cast<std::uint16_t>(~8));
    EXPECT_EQ(static_cast<std::uint8_t>(one[2]), 9);
    // 11160 is not a field number the table knows. No packet is made and the length becomes -1, so
    // a caller can notice the failure by either.
    EXPECT_FALSE(QMBFinanceShow::GetFinanceData(&held(), 11160, 5, 9, length));
    EXPECT_EQ(length, -1);
    EXPECT_FALSE(QMBFinanceShow::GetFinanceDataAll(nullptr, 5, 9, length));
    EXPECT_EQ(length, -1);

    QuotePacketList packets;
    QuoteLengthList lengths;
    // Read beforehand, because building a packet for the lists moves the index on by one.
    const std::uint8_t before = QMBPacketIndex(0);
    object.GetRequestData(&stock, 200, &packets, &lengths, nullptr);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(lengths, QuoteLengthList{28});
    EXPECT_EQ(static_cast<std::uint8_t>(packets[0][2]), static_cast<std::uint8_t>(before + 1))
        << "a packet index of its own";
    // Packets and lengths belong together entry by entry. With no list for the lengths, nothing is
    // added to the other one either, which keeps the two from drifting apart.
    object.GetRequestData(&stock, 0, &packets, nullptr, nullptr);
    EXPECT_EQ(packets.size(), 1u) << "nothing without both lists";
}

TEST_F(QuoteObjectTest, FinancePageHandsItsValuesToTheWindow) {
    // Opened on the finance menu, the window has a finance object of its own, and GetFinanceData
    // reads from that one. The fixture's separate object in the tests above is not connected to
    // it.
    window.Create(QMBCOrvRectMake(0, 0, 768, 600), MENU_HQ_FINANCE, &stock, nullptr, 0, 1);
    auto* object = dynamic_cast<QMBFinanceShow*>(window.GetFenShiObj()->m_pFinaceObj);
    ASSERT_TRUE(object);
    // The answer below carries this stock's code, and it is only taken when the object holds the
    // same one.
    object->SetStock(&stock);
    std::string answer = finance(object->GetKey(), stock.m_ciStockCode, 1, 1, 4.0f);
    CommNotifyInfo record = mkttest::answerRecord(answer);
    window.OnCommNotify(platform::MsgParam(0), &record);
    ASSERT_TRUE(window.GetFinanceData());
    EXPECT_FLOAT_EQ(window.GetFinanceData()->GetDataByPos(0), 4.0f);
}

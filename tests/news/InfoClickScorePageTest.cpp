// The count page base: the request texts of functions 20001 and 20002 for
// its queues (short ids left out, the 1023-byte limit), its reading of the
// 20001 answer into the map (equal and unequal lists, missing lists, other
// functions), its queues and its one-shot timers on the virtual clock.
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestTextSupport.h"
#include "comm/CommNotifyInfo.h"
#include "news/QMBImforItem.h"
#include "news/VQUIInfoUserAnaylsisViewController.h"
#include "platform/ui/UIAlertView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::UIAlertView;

namespace {

// The XML sits inside the grid of a plain field text. The ordinary header is not part of this
// head: the expected texts append it after the tail.
const std::string kCountXmlHead = "Action=25002\r\n<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n";
const std::string kCountXmlTail = "</extinfo></GRID0>";

// For an empty uid the buffer is left unset and not filled with an empty text, so the short id
// rows also cover an item that never received a uid.
std::shared_ptr<QMBImforItem> countItem(const std::string& uid) {
    auto item = std::make_shared<QMBImforItem>();
    if (!uid.empty()) item->m_nsInfoUID.CopyStr(uid.c_str());
    return item;
}

std::string countText(const std::optional<QMBCHqDataBuffer>& text) {
    if (!text) return "<none>";
    return std::string(text->data(), static_cast<std::size_t>(text->size()));
}

// The alerts shown since the last call, their messages in order; all dismissed.
std::vector<std::string> takeCountAlerts() {
    std::vector<std::string> messages;
    for (auto& alert : UIAlertView::visibleAlerts()) {
        messages.push_back(alert->message());
        alert->dismissWithClickedButtonIndex(0, false);
    }
    return messages;
}

// A parsed 25002 reply whose grid holds the extinfo document.
void dealCountReply(VQUIInfoUserAnaylsisViewController& page, const std::string& document) {
    // An empty document leaves out the grid itself, which is how the "no grid text" row is made.
    // The reply goes straight to the page without a dispatcher, so it needs no IphoneKey.
    std::string bytes = "Action=25002\r\nErrorNo=0\r\n";
    if (!document.empty()) bytes += "<GRID0>" + document + "</GRID0>\r\n";
    CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    QMBCJyDataParse parse;
    parse.NewExecute(&info);
    page.OnDealCommNotify(&parse);
}

// The elements are pasted in unchecked, so a row can leave out a list or give lists of different
// lengths.
std::string extinfoDocument(const std::string& function, const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo><func_id>" + function + "</func_id>" + elements +
           "</extinfo>";
}

// Replaces the two actions that the timers start with counters, so the timer test sees when and
// how often each one fires without building a request.
class CountingPage : public VQUIInfoUserAnaylsisViewController {
public:
    void SendInfoClick() override { ++clicks; }
    void GetInfomation() override { ++counts; }
    int clicks = 0;
    int counts = 0;
};

class ClickScorePageTest : public reqtest::RequestTextTest {
protected:
    void TearDown() override {
        takeCountAlerts();
        reqtest::RequestTextTest::TearDown();
    }
    testsupport::ScopedVirtualRunLoop loop;
};

}  // namespace

// Ids are joined with "|" in the order of the items. An id needs at least four bytes: "abc" is
// left out, "1234" is kept. When no id remains there is no request at all, instead of one with an
// empty list.
TEST_F(ClickScorePageTest, CountRequestsJoinTheLongerIdsInOrderWithinTheLimit) {
    auto page = std::make_shared<VQUIInfoUserAnaylsisViewController>();
    const std::string hundred(100, 'a');
    std::vector<std::string> tenLong;
    std::string tenJoined;
    for (int i = 0; i < 10; ++i) {
        tenLong.push_back(hundred);
        tenJoined += (i ? "|" : "") + hundred;
    }
    // Collection stops at the first id that does not fit. Ten ids of 100 bytes and nine bars make
    // 1009 bytes, and the eleventh would bring them to 1110, over 1023. The short id after it
    // would still fit, so its absence from the expected text shows that the loop ends there and
    // does not skip ahead.
    std::vector<std::string> eleven = tenLong;
    eleven.push_back(hundred);  // 1009 + 101 bytes reach the limit
    eleven.push_back("C0003");  // fits, but nothing after the limit is looked at
    struct Row {
        const char* what;
        std::vector<std::string> ids;
        std::optional<std::string> articleIds;
    };
    const Row rows[] = {
        {"two ids", {"A0001", "B0002"}, "A0001|B0002"},
        {"short ids left out", {"abc", "A0001", "", "1234"}, "A0001|1234"},
        {"only short ids", {"abc", "1", ""}, std::nullopt},
        {"no items", {}, std::nullopt},
        {"ten long ids fit", tenLong, tenJoined},
        {"the limit ends the collection", eleven, tenJoined},
    };
    for (const Row& row : rows) {
        // Puts the request writer back to its starting state, so the header expected for this row
        // does not depend on the requests of the rows before it.
        QMBExchangeDealRequest::ResetWriterState(0);
        VQUIInfoUserAnaylsisViewController::ItemArray items;
        for (const std::string& id : row.ids) items.push_back(countItem(id));
        const std::string expected =
            row.articleIds ? kCountXmlHead + "<func_id>20001</func_id>\r\n<article_id>" + *row.articleIds +
                                 "</article_id>\r\n" + kCountXmlTail +
                                 reqtest::ordinaryHeader(page->GetRequesterKey())
                           : "<none>";
        EXPECT_EQ(countText(page->GetInfomationRequestData(items)), expected) << row.what;
    }
}

// A click report names one article and sends an empty account element. The length rule is that of
// the count request, but a long id is cut here and not left out. A null item gives no request and
// must not be dereferenced.
TEST_F(ClickScorePageTest, ClickReportsNeedAnIdLongerThanThreeBytes) {
    auto page = std::make_shared<VQUIInfoUserAnaylsisViewController>();
    // With "TAIL" the id has 67 bytes, and the expected request keeps the 63 before it.
    const std::string cut(63, 'z');
    struct Row {
        const char* what;
        std::shared_ptr<QMBImforItem> item;
        std::optional<std::string> articleId;
    };
    const Row rows[] = {
        {"an article", countItem("A0001"), "A0001"},
        {"a long id is cut to 63 bytes", countItem(cut + "TAIL"), cut},
        {"three bytes", countItem("abc"), std::nullopt},
        {"no id", countItem(""), std::nullopt},
        {"no item", nullptr, std::nullopt},
    };
    for (const Row& row : rows) {
        QMBExchangeDealRequest::ResetWriterState(0);
        const std::string expected =
            row.articleId ? kCountXmlHead + "<func_id>20002</func_id>\r\n<accout_id></accout_id>\r\n<article_id>" +
                                *row.articleId + "</article_id>\r\n" + kCountXmlTail +
                                reqtest::ordinaryHeader(page->GetRequesterKey())
                          : "<none>";
        EXPECT_EQ(countText(page->SendInfoClickRequestData(row.item)), expected) << row.what;
    }
}

TEST_F(ClickScorePageTest, CountAnswersFillTheMapOrEndInTheirMessage) {
    struct Row {
        const char* what;
        std::string document;
        std::vector<std::string> alerts;
        std::vector<std::string> stored;  // id:clicks:score
    };
    // Each row starts from a page that already holds A1:1:10, so the last column tells a cleared
    // map from an untouched one. A 20001 answer replaces the content even when it fails: unequal
    // or missing lists leave the map empty. Answers to other functions, a missing grid and broken
    // XML leave the old entry in place. The answers to 20002 and 20003 do so without an alert.
    const Row rows[] = {
        {"two articles", extinfoDocument("20001", "<article_id>A1|B2</article_id><click>5|7</click><score>60|80</score>"),
         {}, {"A1:5:60", "B2:7:80"}},
        {"a repeated id keeps the last",
         extinfoDocument("20001", "<article_id>A1|A1</article_id><click>5|9</click><score>60|90</score>"), {},
         {"A1:9:90"}},
        {"two ids, one click count",
         extinfoDocument("20001", "<article_id>A1|B2</article_id><click>5</click><score>60|80</score>"),
         {"获取分析数据项不匹配!"}, {}},
        {"no scores", extinfoDocument("20001", "<article_id>A1</article_id><click>5</click>"),
         {"获取分析数据项为空!"}, {}},
        {"a click report's answer", extinfoDocument("20002", "<article_id>A1</article_id>"), {}, {"A1:1:10"}},
        {"a score report's answer", extinfoDocument("20003", "<article_id>A1</article_id>"), {}, {"A1:1:10"}},
        {"another function", extinfoDocument("30001", ""), {"未知用户行为分析数据请求功能!"}, {"A1:1:10"}},
        {"no grid text", "", {"获取用户行为分析数据失败!"}, {"A1:1:10"}},
        {"not XML: the reader's notice, then the page's",
         "<extinfo><func_id>20001", {"数据解析异常", "解析用户行为分析数据失败!"}, {"A1:1:10"}},
    };
    for (const Row& row : rows) {
        auto page = std::make_shared<VQUIInfoUserAnaylsisViewController>();
        // What an earlier answer left.
        dealCountReply(*page, extinfoDocument("20001", "<article_id>A1</article_id><click>1</click><score>10</score>"));
        ASSERT_TRUE(page->GetInfoExernMsgByID("A1")) << row.what;
        // Throws away whatever the preparing answer may have shown, so that only the alerts of the
        // row's own document are compared.
        takeCountAlerts();
        dealCountReply(*page, row.document);
        std::vector<std::string> alerts = takeCountAlerts();
        EXPECT_EQ(alerts, row.alerts) << row.what;
        std::vector<std::string> stored;
        // The map is dereferenced without a check, so it has to exist even after a failed answer
        // has emptied it. The entries are compared in the map's own order, which the expected
        // lists follow.
        for (const auto& [id, msg] : *page->m_dicInfomation()) {
            EXPECT_EQ(page->GetInfoExernMsgByID(id), msg);
            stored.push_back(msg->infoExternID() + ":" + msg->infoClicked() + ":" + msg->infoScore());
        }
        EXPECT_EQ(stored, row.stored) << row.what;
        // The return value says whether there is anything to show: true with at least one entry,
        // false for an emptied map.
        EXPECT_EQ(page->ResetShowInfomation(), !row.stored.empty()) << row.what;
    }
}

TEST_F(ClickScorePageTest, LookupsQueuesAndTheEmptiedMap) {
    auto page = std::make_shared<VQUIInfoUserAnaylsisViewController>();
    EXPECT_EQ(page->GetInfoExernMsgByID("A1"), nullptr) << "no map yet";
    dealCountReply(*page, extinfoDocument("20001", "<article_id>A1</article_id><click>3</click><score>40</score>"));
    EXPECT_EQ(page->GetInfoExernMsgByID(""), nullptr);
    EXPECT_EQ(page->GetInfoExernMsgByID("B2"), nullptr);
    ASSERT_NE(page->GetInfoExernMsgByID("A1"), nullptr);
    // Drops the stored entries, so a lookup that worked a line earlier gives null again and there
    // is nothing left to show.
    page->NeedReloadDic();
    EXPECT_EQ(page->GetInfoExernMsgByID("A1"), nullptr);
    EXPECT_FALSE(page->ResetShowInfomation());

    // The queue does not exist until the first item is added, so a reader has to allow for null as
    // well as for an empty queue.
    EXPECT_EQ(page->m_aySendInfoClick(), nullptr);
    const auto first = countItem("A0001"), second = countItem("B0002");
    EXPECT_EQ(page->AddClickedInfoItem(first, false), 1);
    EXPECT_EQ(page->AddClickedInfoItem(second, false), 1);
    EXPECT_EQ(*page->m_aySendInfoClick(), (VQUIInfoUserAnaylsisViewController::ItemArray{first, second}));
    // The flag empties the queue before adding: after first and second, only the newly added
    // second remains.
    page->AddClickedInfoItem(second, true);
    EXPECT_EQ(*page->m_aySendInfoClick(), VQUIInfoUserAnaylsisViewController::ItemArray{second});
    // Lists are appended as they come, without removing repeats: first and second, then first
    // again, make three entries.
    EXPECT_EQ(page->AddGetInfomationAy({first, second}, false), 1);
    page->AddGetInfomationAy({first}, false);
    EXPECT_EQ(page->m_ayGetInfomation()->size(), 3u);
    page->AddGetInfomationAy({second}, true);
    EXPECT_EQ(*page->m_ayGetInfomation(), VQUIInfoUserAnaylsisViewController::ItemArray{second});
}

// The timers are told apart by their id, and an id that is neither of the two is ignored. The
// checks below follow the virtual clock, which moves only when the test advances it.
TEST_F(ClickScorePageTest, TimersAreOneShotAtLeastATenthOfASecond) {
    auto page = std::make_shared<CountingPage>();
    page->OpenTimerSimple(VQUIInfoUserAnaylsisViewController::kTimerSendInfoClick);
    page->OpenAndCloseTimer(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation, true, false, 2.0);
    page->OpenAndCloseTimer(12, true, false, 0.5);  // no such timer
    // The timer opened without an interval is still waiting at 0.09 s and has fired by 0.11 s,
    // which puts its delay at about a tenth of a second.
    loop->advance(0.09);
    EXPECT_EQ(page->clicks, 0);
    loop->advance(0.02);
    EXPECT_EQ(page->clicks, 1);
    EXPECT_FALSE(page->IsTimerRunning(VQUIInfoUserAnaylsisViewController::kTimerSendInfoClick));

    // Opening a running timer leaves it alone; a restart starts it over.
    page->OpenAndCloseTimer(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation, true, false, 0.1);
    // The clock goes from 0.11 to 1.61 s. Had the second opening taken effect, its 0.1 s would
    // have passed long ago; the first one is still waiting for 2.0 s.
    loop->advance(1.5);
    EXPECT_EQ(page->counts, 0);
    // Restarted at 1.61 s, the timer is now due at 2.61 s. The next check falls at 2.51 s, after
    // the old due time of 2.0 s, so a count of 0 there shows that the old timer is gone. At 2.71 s
    // the new one has fired.
    page->OpenAndCloseTimer(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation, true, true, 1.0);
    loop->advance(0.9);
    EXPECT_EQ(page->counts, 0);
    loop->advance(0.2);
    EXPECT_EQ(page->counts, 1);
    loop->advance(5);
    EXPECT_EQ(page->counts, 1) << "one-shot";
    EXPECT_EQ(page->clicks, 1);

    // A false second argument closes the timer, whatever the interval says.
    page->OpenTimerSimple(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation);
    page->OpenAndCloseTimer(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation, false, false, 0);
    EXPECT_FALSE(page->IsTimerRunning(VQUIInfoUserAnaylsisViewController::kTimerGetInfomation));
    page->OpenTimerSimple(VQUIInfoUserAnaylsisViewController::kTimerSendInfoClick);
    // This has to be the last reference: a running timer must not keep its page alive. The advance
    // by a full second then has nothing to run and returns 0.
    page.reset();  // its timers go with it
    EXPECT_EQ(loop->advance(1), 0);
}

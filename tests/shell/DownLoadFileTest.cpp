// The file downloader's notices: begin when queued, content only for its own
// successful 20106 reply with a file, end 1.5 s after any reply of its own
// (virtual clock); replies for others change nothing.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "shell/QMBNSBaseDownLoadFile.h"
#include "support/TestSupport.h"
#include "testserver/Wire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Listener : public QMBNSBaseDownLoadFileDelegate {
public:
    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) override { heard.push_back("begin"); }
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* type) override {
        heard.push_back(std::string("content ") + (type->m_lpszBuffer ? type->m_lpszBuffer : "") + " " +
                        std::to_string(content->GetLength()));
    }
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) override { heard.push_back("end"); }
    std::vector<std::string> heard;
};

QMBCHqDataBuffer text(const char* s) {
    QMBCHqDataBuffer b;
    b.CopyStr(s);
    return b;
}

class DownLoadFileTest : public ::testing::Test {
protected:
    void SetUp() override { down->setDelegate(&listener); }
    void TearDown() override { down.reset(); }
    void offer(const std::string& reply) {
        std::string bytes = reply;
        CommNotifyInfo info = CommReceivedRecord(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        QMBCJyDataParse parse;
        parse.NewExecute(&info);
        returned = down->OnCommNotify(platform::MsgParam(&parse), &info);
    }
    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<QMBNSBaseDownLoadFile> down = std::make_shared<QMBNSBaseDownLoadFile>();
    Listener listener;
    std::uint32_t returned = 99;
};

TEST_F(DownLoadFileTest, EmptyNameQueuesNothing) {
    QMBCHqDataBuffer empty;
    down->RequestFile(&empty, nullptr);
    down->RequestFile(nullptr, nullptr);
    EXPECT_FALSE(down->sendingData());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(DownLoadFileTest, QueuedRequestIsSentOnceOnTheFirstConnectionReport) {
    QMBCHqDataBuffer name = text("report.pdf"), type = text("pdf");
    down->RequestFile(&name, &type);
    EXPECT_TRUE(down->sendingData());
    EXPECT_EQ(listener.heard, std::vector<std::string>{"begin"});
    down->OnRequestData(platform::MsgParam(), nullptr);
    EXPECT_FALSE(down->sendingData());
}

TEST_F(DownLoadFileTest, RepliesGiveContentAndTheEndAfterTheirTimer) {
    const std::string key = std::to_string(down->RequesterKey());
    const struct {
        const char* name;
        std::string reply;
        std::uint32_t returned;
        std::vector<std::string> soon;   // right after the reply
        std::vector<std::string> later;  // 1.5 s on
    } cases[] = {
        {"own file", testserver::ReplyText().field("Action", "20106").field("IphoneKey", key).field("ErrorNo", "0")
                         .grid({{"%PDF-1.4 body"}}).text(),
         1, {"content pdf"}, {"end"}},
        {"error", testserver::ReplyText().field("Action", "20106").field("IphoneKey", key).field("ErrorNo", "-1")
                      .grid({{"x"}}).text(),
         1, {}, {"end"}},
        {"other action", testserver::ReplyText().field("Action", "201067").field("IphoneKey", key)
                             .field("ErrorNo", "0").grid({{"x"}}).text(),
         1, {}, {"end"}},
        {"no grid", testserver::ReplyText().field("Action", "20106").field("IphoneKey", key).field("ErrorNo", "0")
                        .text(),
         1, {}, {"end"}},
        {"other key", testserver::ReplyText().field("Action", "20106").field("IphoneKey", "12345")
                          .field("ErrorNo", "0").grid({{"x"}}).text(),
         0, {}, {}},
    };
    for (const auto& c : cases) {
        listener.heard.clear();
        QMBCHqDataBuffer name = text("report.pdf"), type = text("pdf");
        down->RequestFile(&name, &type);
        listener.heard.clear();
        offer(c.reply);
        EXPECT_EQ(returned, c.returned) << c.name;
        EXPECT_EQ(listener.heard.size(), c.soon.size()) << c.name;
        if (!c.soon.empty()) EXPECT_EQ(listener.heard[0].rfind("content pdf ", 0), 0u) << c.name;
        loop->advance(1.4);
        EXPECT_EQ(listener.heard.size(), c.soon.size()) << c.name;
        loop->advance(0.2);
        std::vector<std::string> expected = c.soon;
        expected.insert(expected.end(), c.later.begin(), c.later.end());
        ASSERT_EQ(listener.heard.size(), expected.size()) << c.name;
        if (!c.later.empty()) EXPECT_EQ(listener.heard.back(), "end") << c.name;
    }
}

}  // namespace

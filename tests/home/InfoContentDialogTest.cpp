// The home page's information dialog for one news item: its request on the
// information connection, the article page it lays a reply into (hostile
// texts escaped, no scripts), error replies, closing it, and a row of the
// single-stock page's intraday list touched through the window opening it.
#include "../comm/InfoWindowTestSupport.h"
#include "HomeTestSupport.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "news/QMBUIStockInfoView.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "shell/ShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string dialogGbk(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value(); }

// An article reply: the text (UTF-8 here, GBK on the wire) is the raw table.
std::string articleReply(std::int32_t key, const std::string& text, const std::string& errorNo = "0") {
    return "Action=80\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n<GRID0>" +
           dialogGbk(text) + "</GRID0>\r\n";
}

std::string articleRequest(const std::string& id, std::int32_t key) {
    return "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=" + id + "\r\nVolume=19\r\n" +
           reqtest::infoHeader(key);
}

class InfoContentDialogTest : public reqtest::InfoWindowTest {
protected:
    void TearDown() override {
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        list.reset();
        InfoWindowTest::TearDown();
    }
    std::shared_ptr<QMBHomepageInfoContentDialog> shownDialog(const char* id, const std::string& title) {
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        QMBCHqDataBuffer menu;
        menu.CopyStr(id);
        dialog->SetMenuID(menu, title);
        dialog->show();
        return dialog;
    }
    static QMBHomepageInfoContentDialog* topDialog() {
        const auto& stack = QMBHomepageDialog::dialogStack();
        return stack.empty() ? nullptr : dynamic_cast<QMBHomepageInfoContentDialog*>(stack.back());
    }
    // A point of the topmost window: the dialogs' mask while one shows.
    void tapAt(CGPoint p) {
        platform::UIWindow* mask = QMBHomepageDialog::maskWindow();
        platform::UIWindow* target = mask ? mask : window.get();
        target->sendTouch(1, platform::UITouchPhaseBegan, p);
        target->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }

    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockInfoView> list;
};

}  // namespace

TEST_F(InfoContentDialogTest, ShowAsksForTheItemOnceTheInformationConnectionIsUp) {
    auto dialog = platform::New<QMBHomepageInfoContentDialog>();
    QMBCHqDataBuffer menu;
    menu.CopyStr("10004600000");
    dialog->SetMenuID(menu, "首次覆盖");
    ASSERT_NE(dialog->m_pInfoBase(), nullptr);
    EXPECT_EQ(hometest::bufferText(dialog->m_pInfoBase()->m_sMenuID), "10004600000");
    EXPECT_EQ(dialog->title(), "首次覆盖");
    EXPECT_FALSE(info->m_pObjList.contains(dialog.get())) << "it listens only once shown";
    connected();
    EXPECT_TRUE(info->sent.empty());

    dialog->show();
    EXPECT_TRUE(dialog->showing());
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(topDialog(), dialog.get());
    EXPECT_NE(QMBHomepageDialog::maskWindow(), nullptr);
    EXPECT_TRUE(info->m_pObjList.contains(dialog.get()));
    EXPECT_NE(dialog->m_pTimerView, nullptr) << "the loading overlay";
    EXPECT_EQ(dialog->m_cBeSending, 1);
    EXPECT_FALSE(dialog->webInfoView()->isJavaScriptEnabled());
    // Centred on the window.
    EXPECT_EQ(dialog->center().x, 512);
    EXPECT_EQ(dialog->center().y, 384);

    connected();
    EXPECT_EQ(info->sent, std::vector<std::string>{articleRequest("10004600000", dialog->GetRequesterKey())});
    connected();
    EXPECT_EQ(info->sent.size(), 1u) << "asked once";
    dialog->show();
    connected();
    EXPECT_EQ(info->sent.size(), 1u) << "show on a shown dialog does nothing";
}

TEST_F(InfoContentDialogTest, TheReplyIsLaidIntoTheArticlePageEscaped) {
    struct Case {
        const char* name;
        std::string title;
        std::string text;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"time in brackets, then the body", "浦发银行年报", "(2026-12-01 09:30)第一段 正文\r\n第二段",
         {"<div class=\"info_ti\">浦发银行年报</div>", "<span class=\"yellow\">2026-12-01 09:30</span>",
          "第一段&nbsp;正文<BR>第二段"},
         {}},
        {"the title mark drops a bracketed date prefix", "【12-01】早盘综述",
         "(2026-12-01 09:30)标题:早盘综述\r\n开盘平稳",
         {"<div class=\"info_ti\">早盘综述</div>", "开盘平稳"},
         {"【", "】"}},
        {"no closing bracket: the text whole", "标题", "没有括号的正文 一行\r\n第二行",
         {"没有括号的正文 一行\r\n第二行", "<div class=\"info_ti\"></div>"},
         {"<BR>", "&nbsp;一行"}},
        {"hostile text and title are escaped", "<b>标题</b>&",
         "(<img src=x onerror=alert(1)>)<script>alert('x')</script> & more",
         {"&lt;b&gt;标题&lt;/b&gt;&amp;", "&lt;script&gt;", "&amp;&nbsp;more"},
         {"<script>alert", "<b>标题", "<img src=x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = shownDialog("9001", c.title);
        connected();
        offer(articleReply(dialog->GetRequesterKey(), c.text));
        const std::string& page = dialog->shownPage();
        for (const std::string& piece : c.present) EXPECT_NE(page.find(piece), std::string::npos) << piece;
        for (const std::string& piece : c.absent) EXPECT_EQ(page.find(piece), std::string::npos) << piece;
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        dialog->dismissAnimated(false);
    }
}

TEST_F(InfoContentDialogTest, RepliesItDoesNotTakeLeaveThePageAsItWas) {
    struct Case {
        const char* name;
        bool ownKey;
        const char* errorNo;
        bool overlayAfter;
    };
    const Case cases[] = {
        {"an error reply stops the overlay and shows nothing", true, "-5", false},
        {"another key's reply is not taken", false, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = shownDialog("9002", "标题");
        connected();
        offer(articleReply(c.ownKey ? dialog->GetRequesterKey() : dialog->GetRequesterKey() + 1000, "(1)正文",
                           c.errorNo));
        EXPECT_EQ(dialog->shownPage(), "");
        EXPECT_EQ(dialog->m_pTimerView != nullptr, c.overlayAfter);
        dialog->dismissAnimated(false);
    }
    EXPECT_TRUE(comm.alertMessages().empty());
}

TEST_F(InfoContentDialogTest, TheCloseButtonEndsTheDialogAndALaterReplyIsDropped) {
    auto dialog = shownDialog("9003", "标题");
    QMBHomepageInfoContentDialog* raw = dialog.get();
    const std::int32_t key = dialog->GetRequesterKey();
    dialog.reset();  // the shown dialog keeps itself
    ASSERT_EQ(topDialog(), raw);
    platform::UIAnimationService::shared().finishAll();  // the mask has faded in
    platform::UIButton* close = raw->btnClose();
    const CGRect frame = close->frame();
    tapAt(close->superview()->convertPointToView(
        CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2), nullptr));
    EXPECT_FALSE(info->m_pObjList.contains(raw));
    platform::UIAnimationService::shared().finishAll();
    EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
    EXPECT_EQ(QMBHomepageDialog::maskWindow(), nullptr);
    connected();
    EXPECT_TRUE(info->sent.empty()) << "a closed dialog sends nothing";
    offer(articleReply(key, "(1)正文"));  // reaches nobody
}

TEST_F(InfoContentDialogTest, AnIntradayRowTouchedThroughTheWindowOpensTheDialogOnItsArticle) {
    list = platform::New<QMBUIStockInfoView>(CGRectMake(0, 400, 700, 200));
    window->addSubview(list);
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
    list->setAyHeaderString({"标题", "时间"});
    list->SetStock(&stock, "10001", 0);
    connected();
    offer(hometest::replyText("Action=79\r\nIphoneKey=" + std::to_string(list->CurrentRequestKey()) +
                                  "\r\nErrorNo=0\r\nMaxCount=2\r\n",
                              {{"10001600000", dialogGbk("浦发银行年报"), "2026-12-01"},
                               {"10001600001", dialogGbk("董事会决议"), "2026-12-02"}}));
    ASSERT_EQ(list->myarray().size(), 2u);
    info->sent.clear();
    QMBExchangeDealRequest::ResetWriterState(0);

    platform::UITableView* table = list->leftTableV();
    table->layoutIfNeeded();
    const CGRect row = table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0));
    tapAt(table->convertPointToView(CGPointMake(60, row.origin.y + row.size.height / 2), nullptr));

    QMBHomepageInfoContentDialog* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(dialog->title(), "董事会决议");
    connected();
    EXPECT_EQ(info->sent, std::vector<std::string>{articleRequest("10001600001", dialog->GetRequesterKey())});
    offer(articleReply(dialog->GetRequesterKey(), "(2026-12-02 16:00)董事会决议全文"));
    EXPECT_NE(dialog->shownPage().find("董事会决议全文"), std::string::npos);
    EXPECT_EQ(list->myarray().size(), 2u) << "the list does not take the dialog's reply";
}

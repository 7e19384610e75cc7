// The home page's viewer dialog: the news item's request on the information
// connection, the article page it lays a reply into (hostile texts escaped,
// no scripts), error replies, closing it, and a row of the single-stock
// page's intraday list touched through the window opening it; the
// e-statement mode (request, refusal, the PDF written owner-only and removed
// on closing), the news-file mode (list, one download, PDF or text), and
// the page mode's addresses and page-folder files.
#include "../comm/InfoWindowTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "home/VQUIWebHomeView.h"
#include "news/QMBUIStockInfoView.h"
#include "platform/TextCodec.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "shell/ShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// GB18030 contains GBK, so this converter also gives the GBK bytes of the texts used here.
std::string dialogGbk(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value(); }

// An article reply: the text (UTF-8 here, GBK on the wire) is the raw table.
std::string articleReply(std::int32_t key, const std::string& text, const std::string& errorNo = "0") {
    // The key in IphoneKey is what ties a reply to its requester; the tests pass the dialog's own
    // key, or a different one to have the reply ignored.
    return "Action=80\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n<GRID0>" +
           dialogGbk(text) + "</GRID0>\r\n";
}

// The whole request as one text, compared for equality, so the order of the fields counts as much
// as their values.
std::string articleRequest(const std::string& id, std::int32_t key) {
    return "Action=80\r\nMaxCount=1\r\nStartPos=0\r\nReqno=13\r\nHsString=" + id + "\r\nVolume=19\r\n" +
           reqtest::infoHeader(key);
}

// Runs the dialogs against a recorded information connection: connected() lets waiting requests go
// out into info->sent, and offer() hands a reply to the listeners.
class InfoContentDialogTest : public reqtest::InfoWindowTest {
protected:
    void TearDown() override {
        // A copy of the stack is walked, as each dismissal changes the original. The dialogs go
        // before the base's TearDown, while the information window they are registered with is
        // still there.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        list.reset();
        InfoWindowTest::TearDown();
    }
    // The item is set before show, since the request sent on the next connection is made from it.
    // The caller may drop the returned pointer, because a shown dialog keeps itself alive.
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
        // Null when nothing is shown and also when the top dialog is of another class.
        return stack.empty() ? nullptr : dynamic_cast<QMBHomepageInfoContentDialog*>(stack.back());
    }
    // A point of the topmost window: the dialogs' mask while one shows.
    void tapAt(CGPoint p) {
        platform::UIWindow* mask = QMBHomepageDialog::maskWindow();
        // Touches must go to the mask while a dialog shows, as the dialog sits on that window and
        // not on the application's. The point is in window coordinates.
        platform::UIWindow* target = mask ? mask : window.get();
        target->sendTouch(1, platform::UITouchPhaseBegan, p);
        target->sendTouch(1, platform::UITouchPhaseEnded, p);
        // Lets callbacks the touch has queued run before the caller looks at the result.
        loop->runPending();
    }

    // Declared before the others and so destroyed after them, which keeps the run loop in place
    // while the list and the connection go.
    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    // Used by the intraday row test; held here so that TearDown can let it go before the
    // connection.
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
    // The connection comes up before the dialog listens, and the item set above must not be asked
    // for yet.
    connected();
    EXPECT_TRUE(info->sent.empty());

    dialog->show();
    EXPECT_TRUE(dialog->showing());
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(topDialog(), dialog.get());
    EXPECT_NE(QMBHomepageDialog::maskWindow(), nullptr);
    EXPECT_TRUE(info->m_pObjList.contains(dialog.get()));
    EXPECT_NE(dialog->m_pTimerView, nullptr) << "the loading overlay";
    // Marks the request as waiting for the connection. It has not been sent at this point; the
    // next connected() does that.
    EXPECT_EQ(dialog->m_cBeSending, 1);
    EXPECT_FALSE(dialog->webInfoView()->isJavaScriptEnabled());
    // Centred on the window.
    EXPECT_EQ(dialog->center().x, 512);
    EXPECT_EQ(dialog->center().y, 384);

    connected();
    EXPECT_EQ(info->sent, std::vector<std::string>{articleRequest("10004600000", dialog->GetRequesterKey())});
    // A second connection finds no waiting request, so a reconnect does not ask for the article
    // again.
    connected();
    EXPECT_EQ(info->sent.size(), 1u) << "asked once";
    dialog->show();
    connected();
    EXPECT_EQ(info->sent.size(), 1u) << "show on a shown dialog does nothing";
}

TEST_F(InfoContentDialogTest, ARequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    // Makes the session refuse what it is handed, although the text is still recorded in sent.
    info->answer = 0;
    std::shared_ptr<QMBHomepageInfoContentDialog> dialog = shownDialog("10004600000", "首次覆盖");
    EXPECT_NE(dialog->m_pTimerView, nullptr);
    connected();
    EXPECT_EQ(dialog->m_pTimerView, nullptr) << "nothing will answer it";
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"});
    // The refused request is not kept waiting, so a further connection brings neither a second
    // report nor a second attempt.
    connected();
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"}) << "said once, not asked again";
    EXPECT_EQ(info->sent, std::vector<std::string>{articleRequest("10004600000", dialog->GetRequesterKey())})
        << "handed to the session once, which took nothing";
}

TEST_F(InfoContentDialogTest, TheReplyIsLaidIntoTheArticlePageEscaped) {
    struct Case {
        const char* name;
        std::string title;
        std::string text;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The second case shows the title and the text working together: the mark in the text makes
    // "【12-01】早盘综述" lose its prefix and head the page as "早盘综述". The third has no closing bracket,
    // so the heading stays empty and the body keeps its spaces and line ends.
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
         {"<BR>第二行", "&nbsp;一行"}},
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
        // A reference into the dialog, so the page is read before the dialog is dismissed at the
        // end of the pass.
        const std::string& page = dialog->shownPage();
        for (const std::string& piece : c.present) EXPECT_NE(page.find(piece), std::string::npos) << piece;
        for (const std::string& piece : c.absent) EXPECT_EQ(page.find(piece), std::string::npos) << piece;
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        // Clears the stack, so the next case's dialog is shown alone.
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
    // The overlay is what tells the two apart: an error reply is the answer and ends the wait,
    // while another requester's reply leaves the dialog waiting for its own.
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
    // In the article mode a refusal is silent, unlike in the statement mode, where it brings an
    // alert.
    EXPECT_TRUE(comm.alertMessages().empty());
}

TEST_F(InfoContentDialogTest, TheCloseButtonEndsTheDialogAndALaterReplyIsDropped) {
    auto dialog = shownDialog("9003", "标题");
    QMBHomepageInfoContentDialog* raw = dialog.get();
    // Kept apart from the dialog, since the late reply below is sent when the dialog may no longer
    // exist.
    const std::int32_t key = dialog->GetRequesterKey();
    dialog.reset();  // the shown dialog keeps itself
    ASSERT_EQ(topDialog(), raw);
    platform::UIAnimationService::shared().finishAll();  // the mask has faded in
    platform::UIButton* close = raw->btnClose();
    // The frame is given in the superview's coordinates, so the button's middle is converted from
    // the superview and not from the button itself.
    const CGRect frame = close->frame();
    tapAt(close->superview()->convertPointToView(
        CGPointMake(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2), nullptr));
    // The registration ends with the tap, before the fade has run. From here on raw is not used
    // again, as the end of the fade may free the dialog.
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
    // Starts zeroed, so the six code characters copied below, which bring no terminator, are
    // followed by zeros.
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = 0x1101;
    std::memcpy(stock.m_ciStockCode.m_cCode, "600000", 6);
    list->setAyHeaderString({"标题", "时间"});
    list->SetStock(&stock, "10001", 0);
    connected();
    // Addressed with the list's own key; each row is the article's id, its title and its date.
    offer(hometest::replyText("Action=79\r\nIphoneKey=" + std::to_string(list->CurrentRequestKey()) +
                                  "\r\nErrorNo=0\r\nMaxCount=2\r\n",
                              {{"10001600000", dialogGbk("浦发银行年报"), "2026-12-01"},
                               {"10001600001", dialogGbk("董事会决议"), "2026-12-02"}}));
    ASSERT_EQ(list->myarray().size(), 2u);
    // Drops the list's own request, so that what is recorded later comes from the dialog alone.
    info->sent.clear();
    // The dialog's request is compared text for text below, so the request writer starts from a
    // reset state.
    QMBExchangeDealRequest::ResetWriterState(0);

    platform::UITableView* table = list->leftTableV();
    // The rows must be laid out before the rectangle of one is asked for and touched.
    table->layoutIfNeeded();
    // Row 1 is the second one, so a dialog that opened on the first row regardless would fail on
    // title and id.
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
    // The list and the dialog listen on the same connection, and the key alone keeps the article
    // out of the list.
    EXPECT_EQ(list->myarray().size(), 2u) << "the list does not take the dialog's reply";
}

namespace {

std::string statementReply(std::int32_t key, const std::string& errorNo, const std::string& grid,
                           const std::string& action = "25001") {
    // An error number other than "0" adds a message line, and an empty grid leaves the table out
    // altogether instead of sending an empty one.
    std::string text = "Action=" + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + errorNo + "\r\n";
    if (errorNo != "0") text += "ErrorMessage=" + dialogGbk("无此账单") + "\r\n";
    if (!grid.empty()) text += "<GRID0>" + grid + "</GRID0>\r\n";
    return text;
}

// A PDF's bytes, a zero among them.
std::string pdfBytes() { return std::string("%PDF-1.4\n1 0 obj\n<</Type/Catalog>>\nendobj\n") + '\0' + "binary\n%%EOF\n"; }

std::string lineValue(const std::string& text, const std::string& key) {
    // The leading line end keeps a key from matching the tail of a longer one. It also hides the
    // first line of a text, so callers after that line put "\r\n" in front.
    const std::size_t at = text.find("\r\n" + key + "=");
    if (at == std::string::npos) return {};
    // Steps over the line end, the key and "=": for "HsString" that is 2 + 8 + 1, or 11
    // characters.
    const std::size_t from = at + key.size() + 3;
    // On a last line without a line end, find gives npos; the count is then huge and substr stops
    // at the end of the text.
    return text.substr(from, text.find("\r\n", from) - from);
}

}  // namespace

TEST_F(InfoContentDialogTest, TheStatementModeAsksForTheMonthOfTheLastLogin) {
    // The login record is shared between tests, so it is emptied before the fields used here are
    // set.
    ResetLoginData();
    SetRecordField(loginData.loginAccount, "10880001");
    SetRecordField(loginData.branchCode, "0101");
    auto dialog = platform::New<QMBHomepageInfoContentDialog>();
    // The false call must leave no trace: neither a shown dialog nor a request waiting for the
    // next connection.
    dialog->loadDZZD("202611", false);
    EXPECT_FALSE(dialog->showing()) << "a false flag shows nothing";
    EXPECT_FALSE(dialog->isLoadDZZD());
    connected();
    EXPECT_TRUE(info->sent.empty());

    dialog->loadDZZD("202611", true);
    EXPECT_TRUE(dialog->showing());
    EXPECT_TRUE(dialog->isLoadDZZD());
    EXPECT_EQ(dialog->m_cBeSending, 0) << "the news request is not pending";
    EXPECT_NE(dialog->m_pTimerView, nullptr);
    // Account and CellIndex come from the login record, BeginDate from the month passed in. Only
    // the head of the request is compared; its key is looked up separately.
    const std::string prefix = "Action=25001\r\nAccount=10880001\r\nCellIndex=0101\r\nBeginDate=202611\r\n";
    // The request is built at the call and held in strSendData until the connection is up.
    EXPECT_EQ(hometest::bufferText(dialog->strSendData()).substr(0, prefix.size()), prefix);
    connected();
    ASSERT_EQ(info->sent.size(), 1u);
    EXPECT_EQ(info->sent[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(lineValue(info->sent[0], "IphoneKey"), std::to_string(dialog->GetRequesterKey()));
    // Sending empties the buffer, which is why the next connection finds nothing to send.
    EXPECT_TRUE(dialog->strSendData().IsEmpty());
    connected();
    EXPECT_EQ(info->sent.size(), 1u) << "sent once";
}

TEST_F(InfoContentDialogTest, StatementRepliesShowThePdfOrTheRefusal) {
    struct Case {
        const char* name;
        bool modeOn;
        const char* errorNo;
        std::string grid;
        std::vector<std::string> alerts;
        QMBHomepageInfoContentDialog::Shown shown;
    };
    using Shown = QMBHomepageInfoContentDialog::Shown;
    // The last two replies carry the statement action as well, so it is the dialog's mode and not
    // the reply's action that decides between a PDF, a news page and an alert.
    const Case cases[] = {
        {"a refused month", true, "-251", "", {QMBHomepageInfoContentDialog::kNoStatementMessage}, Shown::Nothing},
        {"a statement", true, "0", pdfBytes(), {}, Shown::Pdf},
        {"an empty statement leaves the page", true, "0", "", {}, Shown::Nothing},
        {"outside the statement mode it is a news page", false, "0", "(1)正文", {}, Shown::Page},
        {"a refusal outside the statement mode shows nothing", false, "-251", "", {}, Shown::Nothing},
    };
    ResetLoginData();
    SetRecordField(loginData.loginAccount, "10880001");
    const std::string path = QMBHomepageInfoContentDialog::TempFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts are collected across cases, and the expected list names those of one case.
        comm.alerts.clear();
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        if (c.modeOn) {
            dialog->loadDZZD("202611", true);
        } else {
            QMBCHqDataBuffer menu;
            menu.CopyStr("9001");
            dialog->SetMenuID(menu, "标题");
            dialog->show();
        }
        connected();
        offer(statementReply(dialog->GetRequesterKey(), c.errorNo, c.grid));
        // Holds for a refusal and an empty statement too, so a reply after that would be treated
        // as news.
        EXPECT_FALSE(dialog->isLoadDZZD()) << "one reply ends the mode";
        EXPECT_EQ(dialog->m_pTimerView, nullptr);
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        if (!c.alerts.empty()) {
            const auto& shown = comm.alerts.alerts().back().content;
            EXPECT_EQ(shown.title, QMBHomepageInfoContentDialog::kWarningTitle);
            EXPECT_EQ(shown.buttons, std::vector<std::string>{QMBHomepageInfoContentDialog::kWarningButton});
        }
        EXPECT_EQ(dialog->shownKind(), c.shown);
        if (c.shown == Shown::Pdf) {
            // For a PDF shownPage holds the path of the written file, not its content.
            EXPECT_EQ(dialog->shownPage(), path);
            EXPECT_EQ(hometest::bufferText(dialog->fileType()), "p");
            EXPECT_EQ(testsupport::readFile(path), pdfBytes()) << "the bytes as they came, zeros included";
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            // The mask drops the file type bits and leaves the permissions; 0600 is reading and
            // writing for the owner and nothing for the rest.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";
            dialog->cancel();
            // The fade is run to its end first, as the file is looked for after the dialog has
            // gone.
            platform::UIAnimationService::shared().finishAll();
            EXPECT_FALSE(std::filesystem::exists(path)) << "the statement goes with the dialog";
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
            dialog->dismissAnimated(false);
        }
        // Closes what a refusal brought up, so the next case starts without an alert on the
        // screen.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(InfoContentDialogTest, TheNewsFileModeDownloadsTheFirstRowsFileOnce) {
    struct Case {
        const char* name;
        const char* type;
        std::string file;
        QMBHomepageInfoContentDialog::Shown shown;
        std::string content;
    };
    using Shown = QMBHomepageInfoContentDialog::Shown;
    // The file arrives in GBK while the expected text is UTF-8, so the text case also checks the
    // conversion. The script tag is kept as plain text.
    const std::string html = "<html><body><script>alert(1)</script>" + dialogGbk("本周市场回顾") + "</body></html>";
    // The type cell decides how the file is shown. A capital "P" counts as a PDF, and the "h" file
    // is shown through its text instead of a path.
    const Case cases[] = {
        {"a PDF", "P", pdfBytes(), Shown::Pdf, QMBHomepageInfoContentDialog::TempFilePath()},
        {"a page file shows as text", "h", html, Shown::Text,
         "<html><body><script>alert(1)</script>本周市场回顾</body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->sent.clear();
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        dialog->loadPDFInfo(nullptr);
        EXPECT_FALSE(dialog->showing()) << "no column, nothing";
        QMBCHqDataBuffer menu;
        menu.CopyStr("31");
        dialog->loadPDFInfo(&menu);
        ASSERT_TRUE(dialog->showing());
        EXPECT_TRUE(dialog->isLoadPDF());
        connected();
        ASSERT_EQ(info->sent.size(), 1u);
        // Action stands on the request's first line, so a line end is put in front for the lookup.
        EXPECT_EQ(lineValue("\r\n" + info->sent[0], "Action"), "80");
        EXPECT_EQ(lineValue(info->sent[0], "HsString"), "31");

        // Rows of nine cells: id, title, date, time, flag, count, type, file, uid.
        offer(hometest::replyText("Action=80\r\nIphoneKey=" + std::to_string(dialog->GetRequesterKey()) +
                                      "\r\nErrorNo=0\r\nMaxCount=2\r\n",
                                  {{"31002", dialogGbk("宏观数据点评"), "2026-12-14", "18:00", "0", "", c.type,
                                    "demo_file", "ZX31002"},
                                   {"31003", dialogGbk("另一份"), "2026-12-14", "18:00", "0", "", "p", "other.pdf", "u"}}));
        // The list's reply ends the list mode at once, so the file's reply that follows is not
        // read as another list.
        EXPECT_FALSE(dialog->isLoadPDF());
        // The first row's id has taken the place of the column "31" the dialog was opened with.
        EXPECT_EQ(hometest::bufferText(dialog->m_pInfoBase()->m_sMenuID), "31002");
        EXPECT_EQ(dialog->m_pInfoBase()->m_nStartPos, 1);
        // Belongs to the dialog, so it is used only while the dialog is held.
        QMBNSBaseDownLoadFile* down = dialog->downloadFile();
        EXPECT_TRUE(info->m_pObjList.contains(down)) << "the downloader listens for its file";
        EXPECT_NE(dialog->m_pTimerView, nullptr) << "the download keeps the overlay";
        connected();
        ASSERT_EQ(info->sent.size(), 2u);
        // The second request asks for the file by the name in the first row; the second row's
        // "other.pdf" is not asked for.
        EXPECT_EQ(lineValue("\r\n" + info->sent[1], "Action"), "20106");
        EXPECT_EQ(lineValue(info->sent[1], "filename"), "demo_file");

        // Both the dialog and the downloader hear the reply; the file shows once.
        offer("Action=20106\r\nIphoneKey=" + std::to_string(down->RequesterKey()) + "\r\nReqno=" +
              lineValue(info->sent[1], "Reqno") + "\r\nErrorNo=0\r\n<GRID0>" + c.file + "</GRID0>\r\n");
        EXPECT_EQ(dialog->filesShown(), 1);
        EXPECT_EQ(dialog->shownKind(), c.shown);
        EXPECT_EQ(dialog->shownPage(), c.content);
        // The file shows as soon as it arrives, but the downloader reports its end after this
        // delay; until then it stays registered and the overlay stays up.
        loop->advance(QMBNSBaseDownLoadFile::kEndDelay);
        EXPECT_EQ(dialog->m_pTimerView, nullptr) << "the download's end stops the overlay";
        EXPECT_FALSE(info->m_pObjList.contains(down));
        // Counted again after the delay, so that the download's end does not show the file a
        // second time.
        EXPECT_EQ(dialog->filesShown(), 1);
        dialog->cancel();
        platform::UIAnimationService::shared().finishAll();
        EXPECT_FALSE(std::filesystem::exists(QMBHomepageInfoContentDialog::TempFilePath()));
    }
}

TEST_F(InfoContentDialogTest, ANewsFileListWithoutUsableRowsStartsNoDownload) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // In the second case the row begins with "|", which leaves its first cell, the id, empty.
    const Case cases[] = {
        {"no rows", "ErrorNo=0\r\n"},
        {"rows without ids", "ErrorNo=0\r\n<GRID0>|x|2026|09:00|0||p|f.pdf|u|\r\n</GRID0>\r\n"},
        {"an error reply", "ErrorNo=-5\r\nErrorMessage=x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->sent.clear();
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        QMBCHqDataBuffer menu;
        menu.CopyStr("31");
        dialog->loadPDFInfo(&menu);
        connected();
        offer("Action=80\r\nIphoneKey=" + std::to_string(dialog->GetRequesterKey()) + "\r\n" + c.reply);
        // A download would wait for the connection, so it is offered one more before the requests
        // are counted. The one that remains is the list's own.
        connected();
        EXPECT_EQ(info->sent.size(), 1u) << "no download asked";
        EXPECT_FALSE(info->m_pObjList.contains(dialog->downloadFile()));
        EXPECT_EQ(dialog->filesShown(), 0);
        dialog->dismissAnimated(false);
    }
}

TEST_F(InfoContentDialogTest, ThePageModeLoadsWebAddressesAndFilesOfThePageFolderOnly) {
    namespace fs = std::filesystem;
    const std::string folder(QMBBufferText(VQUIWebHomeView::GetLocalHomeHtmlPath()));
    fs::create_directories(folder + "sub");
    testsupport::writeFile(folder + "index.html", "<html>home</html>");
    testsupport::writeFile(folder + "sub/page.html", "<html>page</html>");
    // The folder's path ends in a slash, so the first parent_path takes off the slash and the
    // second the folder's name. The file thus lies beside the folder, where "../secret.txt" leads.
    const std::string outside = fs::path(folder).parent_path().parent_path().string() + "/secret.txt";
    testsupport::writeFile(outside, "secret");
    // The link's own path lies inside the folder and its target outside, so comparing the path as
    // written would let it through. It has to be resolved first.
    fs::create_symlink(outside, folder + "link.html");
    // The dialog loads resolved paths, so the expected ones are built from the resolved folder.
    // canonical gives no slash at the end, so one is added.
    const std::string canonicalFolder = fs::canonical(folder).string() + "/";

    struct Case {
        const char* name;
        std::string text;
        std::string type;
        std::string loaded;  // "" nothing
    };
    const Case cases[] = {
        {"a page file", folder + "index.html", "file", "file://" + canonicalFolder + "index.html"},
        {"the type in any case, the path resolved", folder + "sub/../sub/page.html", "FiLe",
         "file://" + canonicalFolder + "sub/page.html"},
        {"a path out of the folder", folder + "../secret.txt", "file", ""},
        {"a path elsewhere", "/etc/passwd", "file", ""},
        {"a link out of the folder", folder + "link.html", "file", ""},
        {"an empty path", "", "file", ""},
        {"a web address", "http://127.0.0.1:7778/do/main/pad", "url", "http://127.0.0.1:7778/do/main/pad"},
        {"a secure address, no type", "https://www.firm.example/a?b=1", "", "https://www.firm.example/a?b=1"},
        {"a file address without the file type", "file:///etc/passwd", "url", ""},
        {"a script address", "javascript:alert(1)", "url", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = platform::New<QMBHomepageInfoContentDialog>();
        dialog->LoadURLRequest(c.text, c.type);
        // The dialog is shown even when the address is refused; it then stays empty.
        EXPECT_TRUE(dialog->showing());
        EXPECT_FALSE(info->m_pObjList.contains(dialog.get())) << "no registration";
        EXPECT_EQ(dialog->m_pTimerView, nullptr) << "no request";
        EXPECT_EQ(dialog->shownKind(), c.loaded.empty() ? QMBHomepageInfoContentDialog::Shown::Nothing
                                                         : QMBHomepageInfoContentDialog::Shown::Address);
        EXPECT_EQ(dialog->shownPage(), c.loaded);
        dialog->dismissAnimated(false);
    }
    // The connection comes up after all cases, to catch a request that one of them might have left
    // waiting.
    connected();
    EXPECT_TRUE(info->sent.empty());
}

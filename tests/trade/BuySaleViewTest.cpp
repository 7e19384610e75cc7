// The stock order panel, hosted by the quote pages' pop-up container and
// touched through its window: the requests it writes by page and side, the
// quote levels and their colours, precision and steppers, the maximum
// quantity, the inquiry replies taken, the confirmation texts and the order
// a confirmation holds while replies land, what lets a confirmation go (the
// panel emptied or left, its login ended or made anew), missing inputs, the
// order's reply, the ended session, the reply's token, what happens to its
// requests while the trade connection is down, and its picture filled from
// a reply.
#include "../ui/UITestSupport.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCSession.h"
#include "core/FreshDocuments.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBServerListDeal.h"
#include "platform/graphics/UIImage.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "shell/VQUIDropPickerView.h"
#include "support/ScopedShellHooks.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/TradeTestSupport.h"

#include <QLineEdit>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

// The account that inquiryAnswer() puts into its grid. Tests poll the account field for this text
// as the sign that an inquiry's answer has been handled by the panel, so it must stay the first
// account of that grid; the expected request bodies spell it out again as A123456789.
constexpr char kPanelAccount[] = "A123456789";

// The lines of a request before its header, joined by "|".
std::string requestBody(const testserver::TradeRequest& request) {
    // Fields are joined in the order they were sent and a repeated key is kept, so the result pins
    // order and duplicates as well as values. A sale's order, for instance, carries WTAccountType
    // twice. The key "mobilecode" marks the start of the header, and nothing from there on is
    // compared.
    std::string out;
    for (const auto& [key, value] : request.fields) {
        if (key == "mobilecode") break;
        if (!out.empty()) out += "|";
        out += key + "=" + value;
    }
    return out;
}

// Margin requests are told from stock ones by the range of their request number: 20000000 and
// above is margin. Text without a number reads as 0 and so counts as stock.
bool marginHeader(const testserver::TradeRequest& request) {
    return std::atoll(request.field("Reqno").c_str()) >= 20000000;
}

// A grid of shareholder accounts: titles, then account, type and maximum quantity.
std::vector<std::vector<std::string>> accountRows(const std::string& maximum) {
    // The first row holds titles and is not an account, so the single account is row 0 as the
    // panel counts. The maximum is passed as text because tests also try values that the panel
    // shows in another form.
    return {{testserver::account::gbk("股东代码"), testserver::account::gbk("类别"), testserver::account::gbk("最大数量")},
            {kPanelAccount, "1", maximum}};
}

// The answer of an inquiry: the code asked for (none named when empty), its
// name, two decimals, the levels (reference 10.50) and one account.
testserver::ReplyText inquiryAnswer(testserver::ReplyText reply, const std::string& code) {
    // "BuySell" is positional: total volume, bid 1 and its volume, ask 1 and its volume, the
    // reference, highest and lowest, then bids 2 to 5 and asks 2 to 5, each with its volume. Here
    // a buy panel therefore defaults to 10.51 and a sell panel to 10.49, and those two numbers
    // recur in the expectations of the tests below.
    reply.field("ErrorNo", "0");
    if (!code.empty()) reply.field("StockCode", code);
    reply.field("Title", testserver::account::gbk("浦发银行"))
        .field("Volume", "2")
        .field("BuySell", "123456|10.49|300|10.51|200|10.50|10.80|10.20|10.48|400|10.47|500|10.46|600|10.45|700|"
                          "10.52|800|10.53|900|10.54|1000|10.55|1100|")
        .field("Price", "10.50")
        .grid(accountRows("5000"));
    return reply;
}

// 0 down (or no session), 1 connecting, 2 up.
int tradeSessionStatus() {
    // A missing session counts as down, so a wait for 0 ends both when the session reports it and
    // when the session object itself is gone.
    const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManager);
    return session ? session->m_nSessionStatus : 0;
}

// The placeholder lets a poll run over a panel that has no such field: it cannot equal an account,
// and no null pointer is followed.
std::string fieldText(platform::UITextField* field) { return field ? field->text() : std::string("<none>"); }

// Tests work in one of two ways. With serveOn() the panel's requests travel to a loopback server
// and the test polls until the answer shows; without it the test types a code and hands the reply
// over with offer(), which is handled before the next line runs. In both cases open() comes before
// anything that uses the panel.
class BuySaleViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The container places the panel below its title bar.
        RecordSystemVersion("8.0");
        // The communication state is set up first and the logins are marked as made afterwards.
        // Both the stock and the margin login are on, so that pages of either kind can ask and
        // order; tests about an ended login change this later.
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        // The observer captures this fixture, so it has to be removed before the fixture goes. It
        // keeps the message numbers in the order posted and drops the parameters.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    void TearDown() override {
        // The observer goes first, since messages posted while the pages are taken down would
        // otherwise still be written into this fixture. The window then lets go of the controller
        // before the last references to it are dropped here.
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (window) window->setRootViewController(nullptr);
        nav.reset();
        page.reset();
        // This pointer led into the page just released, so it must not be used from here on.
        panel = nullptr;
        UIKitTest::TearDown();
    }

    // The container of the quote pages' shortcut for the side, its panel given
    // the page id (as the workspace does) and a handed-in code, then shown.
    void open(std::int32_t pageId, int side, const char* code = nullptr) {
        // A test may call this once per row. The window releases the previous controller before a
        // new page takes its place, and every pointer taken from the old panel is void afterwards.
        if (window) window->setRootViewController(nullptr);
        page = std::make_shared<QMBUIBasePopEmpytViewController>();
        // The container only knows buying (3803) or selling (3804). The finer page id goes to the
        // panel below, which is how a page such as 4602 or 3849 comes to sit in either container.
        page->m_nPageID = side == 1 ? 3803 : 3804;
        page->showType = 1;
        // The result is dropped on purpose: the call is made for its effect, ahead of showView()
        // being asked for the panel.
        page->view();
        panel = dynamic_cast<QMBUIBaseBuySaleView*>(page->showView());
        // A fatal failure in a helper only leaves the helper, and the calling test would run on
        // with a null panel. Callers that build on this wrap the call in ASSERT_NO_FATAL_FAILURE
        // where it matters to them.
        ASSERT_NE(panel, nullptr);
        panel->setPageType(pageId);
        // The code is in place before the panel is shown, and the panel asks about it by itself
        // once on screen. Tests that pass no code type one or offer replies themselves.
        if (code) panel->m_nsCurCode()->CopyStr(code);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        // Touches go to places in the window, so the panel must have reached its final position
        // first.
        finishAnimations();
    }

    CGPoint centreOf(const platform::UIView* view) {
        // A null target view means window coordinates, which is what tap() is given.
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    // The touch is made at a place and not sent to the view itself, so whatever lies on top at
    // that point gets it. A waiting overlay therefore has to be cancelled before the panel below
    // can be touched again.
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    // Index 0 opens the order's confirmation, 1 asks about the code again and 2 is "清空". An index
    // beyond the items throws instead of touching something else.
    void toolbar(int index) {
        ASSERT_NE(panel->m_pToolbar(), nullptr);
        touch(panel->m_pToolbar()->items().at(static_cast<std::size_t>(index))->customView().get());
    }
    // Keys typed into a field that the finger put the caret in.
    void type(QMBUINumTextField* field, const char* keys) {
        ASSERT_NE(field, nullptr);
        touch(field);
        QTest::keyClicks(platform::lineEditOf(field), keys);
    }
    // Erases with real key presses, so the field goes through the same edits as under a user's
    // hand, which setText() would skip. Backspace removes what stands before the caret, so the
    // loop relies on the touch having left the caret behind the text.
    void clearAndType(QMBUINumTextField* field, const char* keys) {
        ASSERT_NE(field, nullptr);
        touch(field);
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
    }

    // A reply offered to the trade dispatcher's listeners, as if it came in.
    void offer(const testserver::ReplyText& reply) { tradetest::offerTradeReply(reply.text()); }
    // The reply carries the requester key of the panel now open, without which the panel ignores
    // it. Since each open() makes another panel, build the reply after open() and do not keep it
    // for a later one.
    testserver::ReplyText replyFor(const char* action) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(panel->GetRequesterKey()));
        return reply;
    }
    // Hands over the messages and empties the record, so that the next call returns only what was
    // said in between. Tests call it and drop the result to clear away earlier messages.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> out = comm.alertMessages();
        comm.alerts.clear();
        return out;
    }

    // The panel's requests reach a loopback trade server, which answers
    // inquiries, orders, lists and funds.
    void serveOn(std::uint16_t port = 0) {
        // These are the price inquiries: 150 and 151 for buying and selling on the stock pages,
        // 428 and 429 on the margin pages. The answer repeats the code asked for, as the panel
        // would refuse it if it named a different one.
        for (int action : {150, 151, 428, 429}) {
            server.setTradeHandler(action, [](const testserver::TradeRequest& request) {
                auto reply = inquiryAnswer(testserver::replyTo(request), request.field("StockCode"));
                return std::vector<testserver::TradeReply>{{reply.text(), testserver::ReplyWrapping::Plain}};
            });
        }
        // The actions that orders go out under on the various pages. All get the same acceptance,
        // and handling it empties the panel, which is what tests wait for after a confirmation.
        for (int action : {110, 178, 350, 351, 400, 422, 440}) {
            server.setTradeHandler(action, [](const testserver::TradeRequest& request) {
                auto reply = testserver::replyTo(request);
                reply.field("ErrorNo", "0").field("ErrorMessage", testserver::account::gbk("委托已受理"));
                return std::vector<testserver::TradeReply>{{reply.text(), testserver::ReplyWrapping::Plain}};
            });
        }
        // One reply serves both lists and funds: "UsableIndex" points at column 1 for the money,
        // and "StockIndex" at column 0 for the code. Page 3849 thus shows the 88000.50 of the
        // second column as its funds.
        for (int action : {116, 117, 403, 416}) {
            server.setTradeHandler(action, [](const testserver::TradeRequest& request) {
                auto reply = testserver::replyTo(request);
                reply.field("ErrorNo", "0").field("UsableIndex", "1").field("StockIndex", "0").grid(
                    {{"a", "b"}, {"600000", "88000.50"}});
                return std::vector<testserver::TradeReply>{{reply.text(), testserver::ReplyWrapping::Plain}};
            });
        }
        // Listening comes before the address is set, because with port 0 the system picks the port
        // and the real number is known only now. The handlers above are in place first, so even
        // the earliest request is answered.
        ASSERT_TRUE(server.listen(Channel::Trade, port));
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    }
    // The buy panel of 600000, its account come in, 300 at 10.20 typed.
    void fillBuy300At1020() {
        // The inquiry's answer puts the ask of 10.51 into the price field, and 10.20 is typed over
        // it. An order carrying 10.20 can therefore only have taken the typed price. The wait
        // matters: an answer arriving after the typing would overwrite it.
        open(3803, 1, "600000");
        ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
        clearAndType(panel->tfPrice(), "10.20");
        clearAndType(panel->tfCount(), "300");
    }
    // The orders (action 110) the server took.
    std::size_t ordersTaken() const {
        // Counts over the server's whole life and only action 110, so compare it with a count
        // taken earlier in the same test. Orders that leave as 350, 351, 400 or 422 are not in it.
        std::size_t n = 0;
        for (const auto& request : server.tradeRequests()) n += request.action == 110 ? 1 : 0;
        return n;
    }
    std::vector<int> actionsReceived() const {
        // Every action in order of arrival, which lets a test show in one comparison both what was
        // sent and that nothing else was.
        std::vector<int> out;
        for (const auto& r : server.tradeRequests()) out.push_back(r.action);
        return out;
    }
    const testserver::TradeRequest* lastRequestOf(std::initializer_list<int> actions) const {
        // Searches the server's whole history, so an order of an earlier row is found too until a
        // newer one arrives. A caller in a loop needs a second condition that only the current row
        // can meet. Null when none of the actions was ever received.
        const testserver::TradeRequest* found = nullptr;
        for (const auto& r : server.tradeRequests())
            for (int a : actions)
                if (r.action == a) found = &r;
        return found;
    }

    // Members are built in this order and released in reverse, so the documents are there before
    // the communication objects and outlast them, and the server is gone before either.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    testsupport::ScopedShellHooks hooks;
    TestServer server{mgrtest::kKey};
    std::shared_ptr<QMBUIBasePopEmpytViewController> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
    // Not owned: the panel belongs to the page, and each open() points this at a new one.
    QMBUIBaseBuySaleView* panel = nullptr;
    // Message numbers seen by the observer since SetUp(). A test that compares them clears the
    // list right before the event it is about, because opening a page may post some as well.
    std::vector<int> posted;
};

// Each row runs the full path over the server: a handed-in code triggers the inquiry, its answer
// fills account and price, only the quantity is typed, and the confirmation sends the order.
// Inquiry and order are checked separately because some pages treat them differently: 4608 asks as
// a margin page but orders as 110 under a stock header.
TEST_F(BuySaleViewTest, InquiryAndOrderLinesByPageAndSide) {
    struct Row {
        std::int32_t page;
        int side;
        const char* inquiry;
        bool inquiryMargin;
        const char* order;
        bool orderMargin;
    };
    // An inquiry sends "Price=" empty, hence this tail starting right after it.
    const std::string tail = "|StartPos=0|MaxCount=10|NeedCheck=0";
    // Buying takes ask 1 (10.51) and selling bid 1 (10.49) from the answer, so the price lines
    // also show that the default price went into the order unchanged.
    const std::string buyLines = "|StockCode=600000|WTAccountType=1|WTAccount=A123456789|Price=10.51|Volume=300|NeedCheck=0";
    // A sale writes WTAccountType a second time after the account. The expected text has to keep
    // the repetition, since requestBody() does not fold it.
    const std::string sellLines =
        "|StockCode=600000|WTAccountType=1|WTAccount=A123456789|WTAccountType=1|Price=10.49|Volume=300|NeedCheck=0";
    // The order's action does not follow from the side alone: a sale is 110 on page 3804 but 350
    // on page 3848. On the margin pages 4602 to 4607 the page sets CREDITTYPE, from 1 up to 6,
    // while 4629 sends 2 for both sides in the order and leaves it empty in the inquiry.
    const Row rows[] = {
        {3803, 1, "Action=150|Direction=B", false, "Action=110|Direction=B", false},
        {3804, 0, "Action=151|Direction=S", false, "Action=110|Direction=S", false},
        {3848, 1, "Action=150|Direction=B", false, "Action=110|Direction=B", false},
        {3848, 0, "Action=151|Direction=S", false, "Action=350|Direction=S", false},
        {4602, 1, "Action=428|CREDITTYPE=1|Direction=B", true, "Action=400|CREDITTYPE=1|Direction=B", true},
        {4603, 0, "Action=429|CREDITTYPE=2|Direction=S", true, "Action=400|CREDITTYPE=2|Direction=S", true},
        {4604, 1, "Action=428|CREDITTYPE=3|Direction=B", true, "Action=400|CREDITTYPE=3|Direction=B", true},
        {4605, 0, "Action=429|CREDITTYPE=4|Direction=S", true, "Action=400|CREDITTYPE=4|Direction=S", true},
        {4606, 1, "Action=428|CREDITTYPE=5|Direction=B", true, "Action=400|CREDITTYPE=5|Direction=B", true},
        {4607, 0, "Action=429|CREDITTYPE=6|Direction=S", true, "Action=400|CREDITTYPE=6|Direction=S", true},
        {4608, 1, "Action=428|CREDITTYPE=|Direction=B", true, "Action=110|Direction=B", false},
        {4629, 1, "Action=428|CREDITTYPE=|Direction=B", true, "Action=400|PRICETYPE=7|CREDITTYPE=2|Direction=B", true},
        {4629, 0, "Action=429|CREDITTYPE=|Direction=S", true, "Action=400|PRICETYPE=7|CREDITTYPE=2|Direction=S", true},
    };
    serveOn();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + (r.side ? " buy" : " sell"));
        // The number of requests so far is also the index of the next one, so at(before) below is
        // this row's inquiry.
        const std::size_t before = server.tradeRequests().size();
        open(r.page, r.side, "600000");
        ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
        const auto& inquiry = server.tradeRequests().at(before);
        EXPECT_EQ(requestBody(inquiry),
                  std::string(r.inquiry) + "|StockCode=600000|Price=" + tail);
        EXPECT_EQ(marginHeader(inquiry), r.inquiryMargin);
        EXPECT_EQ(inquiry.field("IphoneKey"), std::to_string(panel->GetRequesterKey()));

        clearAndType(panel->tfCount(), "300");
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        // The same tag as kOrderAlertTag, written as a number here so that a change of the
        // constant shows up.
        EXPECT_EQ(comm.alerts.last()->content.tag, 4369);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // The cast gives auto the type of a pointer to a constant request, so that the lambda can
        // assign the result of lastRequestOf() to it.
        const auto* order = static_cast<const testserver::TradeRequest*>(nullptr);
        ASSERT_TRUE(processEventsUntil([&] {
            // The search may hit the order of an earlier row, so the count has to show a second
            // request in this row as well. The emptied account then proves that the answer was
            // handled too, and the message checked below is already there.
            order = lastRequestOf({110, 178, 350, 351, 400, 422, 440});
            return order && server.tradeRequests().size() > before + 1 && panel->tfAccout()->text().empty();
        }));
        EXPECT_EQ(requestBody(*order), std::string(r.order) + (r.side ? buyLines : sellLines));
        EXPECT_EQ(marginHeader(*order), r.orderMargin);
        // The confirmation's own text was recorded first, so the server's answer is the last
        // entry.
        EXPECT_EQ(takeAlerts().back(), "委托已受理");
    }
}

// Covers the pages whose order price is not a quoted level. The quantity is 300 in each row, and
// the price is 0.00 where the panel has no price field, or 5000.00 on page 4609, where the
// account's maximum of 5000 is formatted as if it were a price.
TEST_F(BuySaleViewTest, SpecialPagesWriteTheirOwnPriceAndKind) {
    struct Row {
        std::int32_t page;
        int side;
        const char* order;
        bool margin;
    };
    // 3849 has no price field; 4609 puts the account's quantity into "Price=".
    const Row rows[] = {
        {3849, 1, "Action=110|Direction=B|StockCode=600000|WTAccountType=1|WTAccount=A123456789|Price=0.00|Volume=300|NeedCheck=0", false},
        {3849, 0, "Action=351|Direction=S|StockCode=600000|WTAccountType=1|WTAccount=A123456789|WTAccountType=1|Price=0.00|Volume=300|NeedCheck=0", false},
        {4609, 0, "Action=422|Direction=S|StockCode=600000|WTAccountType=1|WTAccount=A123456789|WTAccountType=1|Price=5000.00|Volume=300|NeedCheck=0", true},
    };
    serveOn();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        open(r.page, r.side, "600000");
        ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
        if (r.page == 3849) {
            // Page 3849 follows the inquiry with a funds request. Its answer is awaited first,
            // because the request puts up an overlay that would take the touches meant for the
            // panel. The label prints the money with six decimals, so 88000.50 reads 88000.500000.
            ASSERT_TRUE(processEventsUntil([&] { return panel->lblMoneyAvailable()->text() == "88000.500000"; }));
        }
        clearAndType(panel->tfCount(), "300");
        toolbar(0);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        const testserver::TradeRequest* order = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            // No count is needed here: the account was seen filled above, so it can only be empty
            // once this row's order was answered, and by then the last order found is this row's.
            order = lastRequestOf({110, 351, 422});
            return order && panel->tfAccout()->text().empty();
        }));
        EXPECT_EQ(requestBody(*order), r.order);
        EXPECT_EQ(marginHeader(*order), r.margin);
    }
}

// setPageType() reaches a panel that is already built, so the rows check that it changes what is
// there: background, price field, steppers and buttons. No server is involved, as no code is
// given.
TEST_F(BuySaleViewTest, ThePageIdLaysThePanelOutAgain) {
    struct Row {
        std::int32_t page;
        int side;
        const char* background;
        bool priceField;
        bool steppersShown;
        bool priceEnabled;
    };
    // Three layouts appear: the normal one with an editable price, 3849 with a funds label in
    // place of the price field, and 4609 with a locked price field and no steppers. The last row
    // returns to the sell picture under page id 3803, showing that the side and not the page id
    // picks it.
    const Row rows[] = {
        {3803, 1, "QMBTradeBuy.png", true, true, true},
        {3804, 0, "QMBTradeSale.png", true, true, true},
        {4602, 1, "QMBTradeBuy.png", true, true, true},
        {3849, 1, "QMBTradeBuySale_ok.png", false, false, false},
        {4609, 0, "QMBTradeRZRQHQ.png", true, false, false},
        {3803, 0, "QMBTradeSale.png", true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        open(r.page, r.side);
        EXPECT_EQ(panel->m_pBackground()->image(), platform::UIImage::imageNamed(r.background));
        // Without this check a picture missing from the bundle would be null on both sides of the
        // comparison above and pass.
        ASSERT_NE(panel->m_pBackground()->image(), nullptr) << "a picture of the bundle";
        // Price field and funds label exclude each other: exactly one of the two pointers is set,
        // so code that runs on page 3849 must not use tfPrice() unchecked.
        EXPECT_EQ(panel->tfPrice() != nullptr, r.priceField);
        EXPECT_EQ(panel->lblMoneyAvailable() != nullptr, !r.priceField);
        EXPECT_EQ(!panel->btnPriceUp()->isHidden(), r.steppersShown);
        EXPECT_EQ(!panel->btnPriceDown()->isHidden(), r.steppersShown);
        EXPECT_EQ(!panel->btnCanCount()->isHidden(), r.page != 4609);
        if (panel->tfPrice()) {
            EXPECT_EQ(panel->tfPrice()->isEnabled(), r.priceEnabled);
        }
        // The vertical origin is compared with itself, which leaves it free for the container to
        // choose. The toolbar fills the bottom of the panel: 291 + 44 = 335.
        EXPECT_EQ(panel->frame(), CGRectMake(0, panel->frame().origin.y, 439, 335));
        EXPECT_EQ(panel->m_pToolbar()->frame(), CGRectMake(0, 291, 439, 44));
    }
    // The side changed on a shown panel changes the picture too.
    open(3803, 1);
    // Unlike in the rows above, no new panel is opened: the setter alone has to swap the picture.
    panel->setM_nBS(0);
    EXPECT_EQ(panel->m_pBackground()->image(), platform::UIImage::imageNamed("QMBTradeSale.png"));
}

// A level is coloured by comparing it with the reference price, and the default price comes from
// the opposite side of the book: ask 1 for a buyer, bid 1 for a seller. The replies are offered
// directly, so all effects can be checked at once.
TEST_F(BuySaleViewTest, QuoteLevelsTheirColoursAndTheDefaultPrice) {
    struct Row {
        const char* name;
        int side;
        const char* buySell;  // nullptr: no "BuySell"
        const char* latest;
        // bid 1, ask 1, highest, lowest, bid 5 volume, total volume titles
        std::vector<std::string> titles;
        // colours of bid 1, ask 1, highest, lowest, latest: g grey, r red, n green, y yellow
        std::string colours;
        const char* price;
    };
    // Every value differs, so a title read from the wrong position is noticed. Bid 5 is the pair
    // 10.45 and 700, at positions 14 and 15 counted from 0.
    const std::string full = "9000|10.49|300|10.51|200|10.50|10.80|10.20|10.48|400|10.47|500|10.46|600|10.45|700|"
                             "10.52|800|10.53|900|10.54|1000|10.55|1100";
    // With the reference at 10.50, bid 10.49 is below and green, ask 10.51 above and red, highest
    // 10.80 red, lowest 10.20 green and latest 10.52 red: "nrrnr". A price of 0 is grey, not
    // green, and is not used as default either, so 10.50 is taken from the latest price. With no
    // reference the filled prices are grey, and levels that got no value keep the yellow they
    // started with.
    const Row rows[] = {
        {"buy takes ask 1", 1, full.c_str(), "10.52", {"10.49", "10.51", "10.80", "10.20", "700", "9000"}, "nrrnr", "10.51"},
        {"sell takes bid 1", 0, full.c_str(), "10.48", {"10.49", "10.51", "10.80", "10.20", "700", "9000"}, "nrrnn", "10.49"},
        {"ask 1 of 0 leaves the latest price", 1,
         "9000|10.49|300|0|0|10.50|10.80|10.20|10.48|400|10.47|500|10.46|600|10.45|700|0|0|0|0|0|0|0|0", "10.50",
         {"10.49", "0", "10.80", "10.20", "700", "9000"}, "ngrng", "10.50"},
        {"fewer than six values: all grey", 1, "9000|10.49|300|10.51|200", "10.52",
         {"10.49", "10.51", "", "", "", "9000"}, "ggyyg", "10.51"},
        {"no BuySell: empty levels, the latest price", 0, nullptr, "10.30", {"", "", "", "", "", ""}, "yyyyg", "10.30"},
    };
    // Yellow is tested before red because both have full red. The grey is compared with a
    // tolerance, as 0.8 has no exact binary form. A colour outside the four gives '?', which no
    // row expects, so it fails visibly.
    auto colourCode = [](const platform::UIColor& c) -> char {
        const auto& g = c.cgColor();
        if (g.red == 1 && g.green == 1 && g.blue == 0) return 'y';
        if (std::abs(g.red - 0.8) < 0.01 && std::abs(g.green - 0.8) < 0.01) return 'g';
        if (g.red == 1 && g.green == 0) return 'r';
        if (g.red == 0 && g.green == 1) return 'n';
        return '?';
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(3803, r.side);
        // The code must be on the panel before the reply is offered, since a reply naming a code
        // other than the panel's is dropped.
        type(panel->tfCode(), "600000");
        auto reply = replyFor(r.side ? "150" : "151");
        reply.field("ErrorNo", "0").field("StockCode", "600000").field("Title", "PFYH").field("Price", r.latest);
        if (r.buySell) reply.field("BuySell", r.buySell);
        offer(reply);
        const std::vector<std::string> titles = {
            panel->btnBuyPrice(1)->currentTitle(), panel->btnSalePrice(1)->currentTitle(),
            panel->btnMaxPrice()->currentTitle(),  panel->btnMinPrice()->currentTitle(),
            panel->btnBuyCount(5)->currentTitle(), panel->btnTotalVol()->currentTitle()};
        EXPECT_EQ(titles, r.titles);
        std::string colours;
        // The order of the buttons matches the letters of the expected string: bid 1, ask 1,
        // highest, lowest, latest.
        for (platform::UIButton* b : {panel->btnBuyPrice(1), panel->btnSalePrice(1), panel->btnMaxPrice(),
                                      panel->btnMinPrice(), panel->btnNewPrice()})
            colours += colourCode(b->currentTitleColor());
        EXPECT_EQ(colours, r.colours);
        EXPECT_EQ(panel->btnNewPrice()->currentTitle(), r.latest);
        EXPECT_EQ(panel->tfPrice()->text(), r.price);
        EXPECT_EQ(panel->lblNameText()->text(), "PFYH");
        EXPECT_EQ(panel->m_ayButtonArray().size(), 25u);
    }
}

// "Volume" in a reply is the number of decimals, and one step changes the last of them: 0.01 with
// two, 0.001 with three. A value of 7 steps in the fourth decimal, so 2.5 becomes 2.5001. The
// quantity moves by 100.
TEST_F(BuySaleViewTest, PrecisionAndSteppers) {
    struct Row {
        const char* volume;
        const char* start;
        const char* field;  // "price" or "count"
        int up;             // 1 up, 0 down
        const char* after;
    };
    // The lower ends are the edge cases. A price of 0.00 stays there. A quantity of 250 goes down
    // to 150, but 150 goes to 100 and not to 50, as 100 is the least. An empty quantity counts as
    // 0, so one step up gives 100.
    const Row rows[] = {
        {"2", "10.00", "price", 1, "10.01"},
        {"2", "0.00", "price", 0, "0.00"},
        {"2", "10.00", "price", 0, "9.99"},
        {"1", "10.0", "price", 1, "10.1"},
        {"3", "1.000", "price", 0, "0.999"},
        {"7", "2.5", "price", 1, "2.5001"},
        {"2", "150", "count", 0, "100"},
        {"2", "", "count", 1, "100"},
        {"2", "300", "count", 1, "400"},
        {"2", "250", "count", 0, "150"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " " + r.start + (r.up ? " up" : " down"));
        open(3803, 1);
        type(panel->tfCode(), "600000");
        auto reply = replyFor("150");
        reply.field("ErrorNo", "0").field("StockCode", "600000").field("Volume", r.volume);
        // The reply sets the precision, so it must come before the start value; it would also
        // overwrite the price.
        offer(reply);
        const bool price = std::string(r.field) == "price";
        QMBUINumTextField* field = price ? panel->tfPrice() : panel->tfCount();
        field->setText(r.start);
        platform::UIButton* button = price ? (r.up ? panel->btnPriceUp() : panel->btnPriceDown())
                                           : (r.up ? panel->btnCountUp() : panel->btnCountDown());
        touch(button);
        EXPECT_EQ(field->text(), r.after);
    }
}

// The button shows the maximum and, when touched, copies it into the quantity. The two texts can
// differ, so the copy comes from the number and not from the title.
TEST_F(BuySaleViewTest, MaximumQuantityAndItsButton) {
    struct Row {
        int side;
        const char* maximum;
        const char* shown;
        const char* quantity;
    };
    // A buy is cut to whole hundreds (12345 becomes 12300) while a sale keeps the odd shares. Only
    // above 100000000 does the title change to units of 亿 with four decimals: 150000000 reads
    // 1.5000亿, yet the touch still enters 150000000.
    const Row rows[] = {
        {1, "12345", "12345", "12300"},
        {0, "12345", "12345", "12345"},
        {1, "100000000", "100000000", "100000000"},
        {1, "150000000", "1.5000亿", "150000000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.maximum) + (r.side ? " buy" : " sell"));
        open(3803, r.side);
        type(panel->tfCode(), "600000");
        auto reply = replyFor(r.side ? "150" : "151");
        reply.field("ErrorNo", "0").field("StockCode", "600000").field("BuySell", "0|0|0|0|0|0").grid(
            accountRows(r.maximum));
        offer(reply);
        EXPECT_EQ(panel->tfAccout()->text(), kPanelAccount);
        EXPECT_EQ(panel->btnCanCount()->currentTitle(), r.shown);
        touch(panel->btnCanCount());
        EXPECT_EQ(panel->tfCount()->text(), r.quantity);
    }
}

// The early reply has the right action and the right requester key, so the code it names is the
// only thing that can rule it out. The same answer with the new code is then taken, which shows
// that the refusal did not leave the panel deaf.
TEST_F(BuySaleViewTest, AReplyForAnEarlierCodeLeavesThePanelAlone) {
    open(3803, 1);
    type(panel->tfCode(), "600000");
    clearAndType(panel->tfCode(), "600036");
    auto early = inquiryAnswer(replyFor("150"), "600000");
    offer(early);
    EXPECT_EQ(panel->lblNameText()->text(), "");
    EXPECT_EQ(panel->tfAccout()->text(), "");
    EXPECT_EQ(panel->btnSalePrice(1)->currentTitle(), "");
    EXPECT_EQ(panel->tfPrice()->text(), "");
    offer(inquiryAnswer(replyFor("150"), "600036"));
    EXPECT_EQ(panel->lblNameText()->text(), "浦发银行");
    EXPECT_EQ(panel->tfAccout()->text(), kPanelAccount);
    EXPECT_EQ(panel->tfPrice()->text(), "10.51");
    // Another requester's reply is not the panel's.
    auto other = inquiryAnswer(testserver::ReplyText{}, "600036");
    other.field("Action", "150").field("IphoneKey", std::to_string(panel->GetRequesterKey() + 1));
    // The panel is emptied first, so a name showing afterwards could only come from the reply with
    // the foreign key.
    panel->OnClear();
    offer(other);
    EXPECT_EQ(panel->lblNameText()->text(), "");
}

// Only a reply naming another code is one for an earlier code; a reply that
// names none is the answer to the code asked about.
TEST_F(BuySaleViewTest, AnInquiryReplyIsTakenUnlessItNamesAnotherCode) {
    struct Row {
        const char* name;
        const char* stockCode;  // "": the reply names no code
        bool taken;
    };
    const Row rows[] = {
        {"the code asked about", "600036", true},
        {"no code named", "", true},
        {"an earlier code", "600000", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(3803, 1);
        type(panel->tfCode(), "600036");
        // For the empty code inquiryAnswer() leaves the "StockCode" line out altogether, which is
        // different from sending it empty.
        offer(inquiryAnswer(replyFor("150"), r.stockCode));
        EXPECT_EQ(panel->lblNameText()->text(), r.taken ? "浦发银行" : "");
        EXPECT_EQ(panel->tfAccout()->text(), r.taken ? kPanelAccount : "");
        EXPECT_EQ(panel->tfPrice()->text(), r.taken ? "10.51" : "");
        EXPECT_EQ(panel->btnSalePrice(1)->currentTitle(), r.taken ? "10.51" : "");
    }
}

// A reply that lands while the order's confirmation is open changes the
// panel, not the order: "确定" sends the account, code, price and quantity
// the confirmation named; "取消" sends nothing.
TEST_F(BuySaleViewTest, AReplyWhileTheConfirmationIsOpenLeavesTheConfirmedOrder) {
    namespace account = testserver::account;
    struct Row {
        const char* name;
        // A function and not a finished reply, because the requester key inside belongs to a panel
        // that is opened only later, in the loop.
        std::function<testserver::ReplyText()> late;  // the reply to the panel now shown
        // Guards against an empty success: had the panel dropped the late reply, the order would
        // be right for the wrong reason.
        std::function<bool()> landed;                 // the reply did reach the panel
    };
    // The first reply would change account, account type and price of an order read from the
    // fields (B987654321, type 2, 10.61). The second leaves price and quantity empty, so an order
    // read from the fields could not even be formed. Either way the confirmed text must go out.
    const std::vector<Row> rows = {
        {"another account first and new levels: account row 0 and the ask chosen again",
         [this] {
             auto reply = replyFor("150");
             reply.field("ErrorNo", "0")
                 .field("StockCode", "600000")
                 .field("Title", account::gbk("浦发银行"))
                 .field("Volume", "2")
                 .field("BuySell", "123456|10.59|300|10.61|200|10.60|10.80|10.20")
                 .field("Price", "10.60")
                 .grid({{account::gbk("股东代码"), account::gbk("类别"), account::gbk("最大数量")},
                        {"B987654321", "2", "900"},
                        {kPanelAccount, "1", "5000"}});
             return reply;
         },
         [this] { return panel->tfAccout()->text() == "B987654321" && panel->tfPrice()->text() == "10.61"; }},
        {"no name and no accounts: price and quantity emptied",
         [this] {
             auto reply = replyFor("150");
             reply.field("ErrorNo", "0").field("StockCode", "600000");
             return reply;
         },
         [this] { return panel->tfPrice()->text().empty() && panel->tfCount()->text().empty(); }},
    };
    const std::string confirmed =
        "Action=110|Direction=B|StockCode=600000|WTAccountType=1|WTAccount=A123456789|Price=10.20|Volume=300|NeedCheck=0";
    serveOn();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::size_t before = ordersTaken();
        ASSERT_NO_FATAL_FAILURE(fillBuy300At1020());
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
        offer(r.late());
        // Checked while the confirmation is still open, so the fields are known to differ from the
        // confirmed order at the moment of the press.
        EXPECT_TRUE(r.landed());
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_TRUE(processEventsUntil([&] { return ordersTaken() > before && panel->tfAccout()->text().empty(); }))
            << testing::PrintToString(takeAlerts());
        EXPECT_EQ(requestBody(*lastRequestOf({110})), confirmed);
    }

    // "取消" lets the confirmed order go: nothing is sent, and the next
    // confirmation names the fields as they stand then.
    ASSERT_NO_FATAL_FAILURE(fillBuy300At1020());
    toolbar(0);
    ASSERT_TRUE(comm.alerts.pressLast(1));
    const std::size_t before = ordersTaken();
    // There is no event to wait for when nothing is sent, so the event loop is given time in which
    // a wrongly sent order would arrive.
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(ordersTaken(), before);
    clearAndType(panel->tfPrice(), "10.30");
    toolbar(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_TRUE(processEventsUntil([&] { return ordersTaken() > before && panel->tfAccout()->text().empty(); }));
    // 10.30 proves that the second confirmation read the fields afresh and did not bring back the
    // 10.20 that was cancelled.
    EXPECT_EQ(lastRequestOf({110})->field("Price"), "10.30");
}

// Only what a confirmation holds goes out: a confirmation answered after a
// newer one took its place and was sent holds nothing, sends nothing and
// says so, rather than sending the fields again.
TEST_F(BuySaleViewTest, AConfirmationThatHoldsNothingSendsNothing) {
    serveOn();
    ASSERT_NO_FATAL_FAILURE(fillBuy300At1020());
    takeAlerts();
    toolbar(0);
    ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
    // The id is kept because pressLast() reaches only the newest alert, and the older one is to be
    // answered after it.
    const platform::AlertId older = comm.alerts.openAlerts().back()->id;
    toolbar(0);
    ASSERT_EQ(comm.alerts.openAlerts().size(), 2u);
    // The order of the presses is the point: the newer confirmation took over the one held order,
    // and sending it uses that up. When the older one is answered next, nothing is left to send.
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_TRUE(comm.alerts.press(older, 0));
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.message, QMBUIBaseBuySaleView::kOrderStale);
    // The sent order's answer clears the panel: anything else sent went before it.
    ASSERT_TRUE(processEventsUntil([&] { return ordersTaken() > 0 && panel->tfAccout()->text().empty(); }));
    EXPECT_EQ(ordersTaken(), 1u);
}

// A confirmation open while its panel is emptied (the "清空" button, another
// login emptying the page), while the panel goes out of sight, or while the
// trade login ends or is made anew sends nothing at "确定", and says why.
TEST_F(BuySaleViewTest, AConfirmationOverAnEmptiedPanelOrAnEndedLoginSaysWhyNothingWent) {
    struct Row {
        const char* name;
        std::function<void()> meanwhile;
        const char* said;
    };
    // The message depends on what happened in between. Emptying or leaving the panel makes the
    // order stale; a login that is gone at the press says logged out; a login that is there but
    // not the one confirmed under says changed. The last row shows that ending and making the
    // login again is recognised even though a login exists at the press.
    const std::vector<Row> rows = {
        {"the panel emptied by its \"清空\"", [this] { toolbar(2); }, QMBUIBaseTradeView::kOrderStale},
        {"the page emptied for another login", [this] { panel->EmptyInterface(); }, QMBUIBaseTradeView::kOrderStale},
        {"the panel out of sight", [this] { panel->viewDidDisappear(false); }, QMBUIBaseTradeView::kOrderStale},
        {"a login made anew over the one confirmed under",
         [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); }, QMBConfirmedRequests::kLoginChanged},
        {"the login ended", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoggedOut},
        {"the login ended, then made again",
         [] {
             QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
             QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
         },
         QMBConfirmedRequests::kLoginChanged},
    };
    serveOn();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // An earlier row may have left the login ended, so it is made again before the panel is
        // filled. It must come before the confirmation, as a login made after it would itself
        // spoil the order.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        ASSERT_NO_FATAL_FAILURE(fillBuy300At1020());
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        ASSERT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
        // Taken after the confirmation opened, so the panel's own inquiry is already counted and
        // whatever comes on top was sent by the press or by what happened before it.
        const std::size_t asked = server.tradeRequests().size();
        const std::size_t orders = ordersTaken();
        r.meanwhile();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // The clock is moved on as well, so that anything put off to a timer gets its turn before
        // the counts are compared.
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> shown = takeAlerts();
        // The first entry is the confirmation itself and is skipped. Comparing the whole rest also
        // rules out a second message.
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), std::vector<std::string>{r.said})
            << "after the confirmation";
        EXPECT_EQ(ordersTaken(), orders) << "nothing went out";
        EXPECT_EQ(server.tradeRequests().size(), asked);
        EXPECT_EQ(panel->m_pTimerView, nullptr) << "no overlay waits for an answer";
    }
}

// A confirmation belongs to the trade login its page trades under: the
// margin login on a margin page, the stock login elsewhere. Another login
// made anew leaves it alone.
TEST_F(BuySaleViewTest, AConfirmationBelongsToTheLoginOfItsPage) {
    struct Row {
        const char* name;
        std::int32_t page;
        std::int32_t madeAnew;  // the login made anew while the confirmation is open
        const char* said;       // nullptr: the order goes
    };
    const Row rows[] = {
        {"a margin order, the margin login made anew", 4602, JY_LOGIN_MARGIN, QMBConfirmedRequests::kLoginChanged},
        {"a margin order, the stock login made anew", 4602, JY_LOGIN_STOCK, nullptr},
        {"a stock order, the margin login made anew", 3803, JY_LOGIN_MARGIN, nullptr},
    };
    serveOn();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(r.page, 1, "600000");
        ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
        clearAndType(panel->tfCount(), "300");
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        const std::size_t asked = server.tradeRequests().size();
        QMBServerListDeal::SetTradeLogState(1, r.madeAnew);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // Rows where the order is refused end here: with nothing sent there is no answer to wait
        // for, and the panel keeps its fields.
        if (r.said) {
            ASSERT_TRUE(testsupport::settle());
            const std::vector<std::string> shown = takeAlerts();
            EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), std::vector<std::string>{r.said});
            EXPECT_EQ(server.tradeRequests().size(), asked) << "nothing went out";
            continue;
        }
        ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() > asked && panel->tfAccout()->text().empty(); }));
        // The action confirms that each surviving order still went out as its page's kind, 400 for
        // margin and 110 for stock.
        EXPECT_EQ(server.tradeRequests().back().action, r.page == 4602 ? 400 : 110);
        EXPECT_EQ(takeAlerts().back(), "委托已受理");
    }
}

// The order a confirmation names must be one that can go: an account shown
// that is not the chosen row of the inquiry (a holding picked from the list
// and not yet priced) is named before the confirmation, which does not open.
TEST_F(BuySaleViewTest, AnAccountNotChosenIsNamedBeforeTheConfirmation) {
    open(3803, 1);
    type(panel->tfCode(), "600000");
    offer(inquiryAnswer(replyFor("150"), "600000"));
    ASSERT_EQ(panel->tfAccout()->text(), kPanelAccount);
    clearAndType(panel->tfCount(), "300");
    // This touch is what unsets the chosen row. It also starts a list request, whose overlay then
    // covers the panel.
    touch(panel->btnSelectStock());
    // The list request waits for a connection this test has not got: its
    // overlay is cancelled as the user would.
    ASSERT_NE(panel->m_pTimerView, nullptr);
    touch(panel->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag));
    ASSERT_EQ(panel->tfAccout()->text(), kPanelAccount) << "the account still shows";
    takeAlerts();
    toolbar(0);
    // Tag 0 marks a plain message; a confirmation would carry the order tag.
    EXPECT_TRUE(comm.alerts.openAlerts().size() == 1u && comm.alerts.last()->content.tag == 0);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"请选择正确的股东账户！"});
}

// The text is built from the fields of the panel, so the rows vary what changes its shape: the
// side, a margin page, a page with no price, and a note sent along with the inquiry's answer.
TEST_F(BuySaleViewTest, ConfirmationTextsByPageKind) {
    struct Row {
        std::int32_t page;
        int side;
        const char* lead;  // "CommBatchEntrustInfo", nullptr for none
        std::string text;
    };
    const std::string head = " 委托帐号:A123456789\r\n 股票代码:600000\r\n 股票名称:浦发银行\r\n";
    // Page 3849 leaves out the price line, and the margin page asks a neutral question in place of
    // buy or sell. "CommBatchEntrustInfo" of 0 adds the "BankMoney" text after the question, while
    // 1 leaves the same text out, so the flag decides and not the presence of the text.
    const Row rows[] = {
        {3803, 1, nullptr, head + " 委托价格:10.51\r\n 委托数量:300\r\n \r\n 确认买入股票?\r\n"},
        {3804, 0, nullptr, head + " 委托价格:10.49\r\n 委托数量:300\r\n \r\n 确认卖出股票?\r\n"},
        {4602, 1, nullptr, head + " 委托价格:10.51\r\n 委托数量:300\r\n \r\n 确认此操作?\r\n"},
        {3849, 0, nullptr, head + " 委托数量:300\r\n \r\n 确认卖出股票?\r\n"},
        {3803, 1, "0", head + " 委托价格:10.51\r\n 委托数量:300\r\n \r\n 确认买入股票?\r\n\r\n可用资金不足"},
        {3803, 1, "1", head + " 委托价格:10.51\r\n 委托数量:300\r\n \r\n 确认买入股票?\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + (r.lead ? r.lead : ""));
        open(r.page, r.side);
        type(panel->tfCode(), "600000");
        // The action follows the side only, so page 4602 is offered 150 although it asks with 428
        // itself; the expected text shows that the panel takes it there too.
        auto reply = inquiryAnswer(replyFor(r.side ? "150" : "151"), "600000");
        if (r.lead) reply.field("CommBatchEntrustInfo", r.lead).field("BankMoney", testserver::account::gbk("可用资金不足"));
        offer(reply);
        // The funds request of page 3849 waits for a connection this test has
        // not got: its overlay is cancelled as the user would.
        if (CMyTimerView* overlay = panel->m_pTimerView.get()) {
            // No other page in the table may be left waiting after its reply, so an overlay
            // anywhere else is a failure.
            ASSERT_EQ(r.page, 3849);
            touch(overlay->viewWithTag(CMyTimerView::kCancelButtonTag));
            EXPECT_EQ(panel->m_pTimerView, nullptr);
        }
        clearAndType(panel->tfCount(), "300");
        takeAlerts();
        toolbar(0);
        ASSERT_NE(comm.alerts.last(), nullptr);
        const auto& shown = comm.alerts.last()->content;
        EXPECT_EQ(shown.message, r.text);
        EXPECT_EQ(shown.title, "系统提示");
        EXPECT_EQ(shown.tag, 4369);
        EXPECT_EQ(shown.alignment, 0);
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"确定", "取消"}));
        // Cancelled, so that no confirmation is open when the next row looks at the alerts.
        ASSERT_TRUE(comm.alerts.pressLast(1));
    }
}

// Each row leaves out one input and fills the rest, so the message can only come from the missing
// one. A price of "0" is treated like an empty one, while page 4609, where the price field is not
// an input, opens its confirmation without any.
TEST_F(BuySaleViewTest, MissingInputsAreNamed) {
    struct Row {
        const char* name;
        const char* code;
        bool account;
        const char* price;
        const char* count;
        std::int32_t page;
        const char* message;  // nullptr: the confirmation opens
    };
    const Row rows[] = {
        {"no code", "", true, "10.00", "100", 3803, "请输入股票代码！"},
        {"no account", "600000", false, "10.00", "100", 3803, "请选择账号！"},
        {"no price", "600000", true, "", "100", 3803, "请输入委托价格！"},
        {"zero price", "600000", true, "0", "100", 3803, "请输入委托价格！"},
        {"no price needed on 4609", "600000", true, "", "100", 4609, nullptr},
        {"no quantity", "600000", true, "10.00", "", 3803, "请输入委托数量！"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(r.page, 1);
        // An account can only come from a reply, so the row without an account simply offers none;
        // its code is set as text further down.
        if (r.account) {
            type(panel->tfCode(), "600000");
            offer(inquiryAnswer(replyFor(r.page == 4609 ? "428" : "150"), "600000"));
        }
        // Set after the reply, which would otherwise fill in a price of its own. setText() is used
        // since these are starting states and not user edits. Both pages in the table have a price
        // field, so the pointer can be used unchecked.
        panel->tfCode()->setText(r.code);
        panel->tfPrice()->setText(r.price);
        panel->tfCount()->setText(r.count);
        takeAlerts();
        toolbar(0);
        ASSERT_NE(comm.alerts.last(), nullptr);
        if (r.message) {
            EXPECT_EQ(comm.alerts.last()->content.message, r.message);
            EXPECT_EQ(comm.alerts.last()->content.tag, 0);
        } else {
            EXPECT_EQ(comm.alerts.last()->content.tag, 4369);
        }
        // Button 1 is "取消" on a confirmation. The result is not asserted because the rows that end
        // in a plain message pass through here too.
        comm.alerts.pressLast(1);
    }
    // A code of other than six characters is not asked about.
    open(3803, 1);
    // Four characters set without typing, so that nothing is asked until the toolbar button is
    // touched.
    panel->tfCode()->setText("6000");
    takeAlerts();
    toolbar(1);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"请输入正确的股票代码！"});
}

// Accepted and refused orders are handled alike: the server's message is shown and the panel is
// emptied, so after a refusal the order has to be entered again. The page is 3803 in each row, and
// replies with actions 400 and 422 are taken there as well.
TEST_F(BuySaleViewTest, OrderRepliesAreShownAndClearThePanel) {
    struct Row {
        const char* action;
        const char* error;
        const char* message;
    };
    const Row rows[] = {
        {"110", "0", "委托成功"},
        {"110", "-1", "资金不足"},
        {"400", "-5", "价格超出涨跌停限制"},
        {"422", "0", "已受理"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.action) + " " + r.error);
        open(3803, 1);
        type(panel->tfCode(), "600000");
        offer(inquiryAnswer(replyFor("150"), "600000"));
        ASSERT_EQ(panel->tfAccout()->text(), kPanelAccount);
        takeAlerts();
        auto reply = replyFor(r.action);
        reply.field("ErrorNo", r.error).field("ErrorMessage", testserver::account::gbk(r.message));
        offer(reply);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.message});
        // The fields were filled by the reply before, so each empty text is a change. The state
        // behind them has to go too: -1 means no account is chosen, and a leftover current code
        // would let a late inquiry reply for it fill the panel again.
        EXPECT_EQ(panel->tfAccout()->text(), "");
        EXPECT_EQ(panel->tfCode()->text(), "");
        EXPECT_EQ(panel->tfPrice()->text(), "");
        EXPECT_EQ(panel->tfCount()->text(), "");
        EXPECT_EQ(panel->lblNameText()->text(), "");
        EXPECT_EQ(panel->btnSalePrice(1)->currentTitle(), "");
        EXPECT_EQ(panel->btnCanCount()->currentTitle(), "");
        EXPECT_EQ(panel->m_nSelectIndex, -1);
        EXPECT_TRUE(panel->m_nsCurCode()->IsEmpty());
        EXPECT_EQ(panel->m_bNewCode, 1);
    }
}

// Certain error numbers mean that the session is over. Then the panel posts two messages that
// depend on the kind of page, shows the text and leaves its fields as they are. The last row is
// one number off, -207002, and is handled as an ordinary refused order.
TEST_F(BuySaleViewTest, AnEndedSessionLogsOutAndTouchesNothingElse) {
    struct Row {
        std::int32_t page;
        const char* action;
        const char* error;
        std::vector<int> posted;
    };
    const Row rows[] = {
        {3803, "150", "-207001", {3802, 3801}},
        {3803, "110", "-204009", {3802, 3801}},
        {4602, "428", "-204007", {4650, 4649}},
        {4602, "400", "-207001", {4650, 4649}},
        {3803, "110", "-207002", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.action) + " " + r.error);
        open(r.page, 1);
        type(panel->tfCode(), "600000");
        offer(inquiryAnswer(replyFor(r.page == 4602 ? "428" : "150"), "600000"));
        // Opening the page and filling it may have posted and said something already; only what
        // the failing reply causes is to be compared.
        posted.clear();
        takeAlerts();
        auto reply = inquiryAnswer(replyFor(r.action), "600000");
        // inquiryAnswer() has already written an "ErrorNo" of 0, and this later value has to win
        // over it. The reply still carries a full set of levels, so a panel that went on reading
        // it after the error would show it.
        reply.field("ErrorNo", r.error).field("ErrorMessage", testserver::account::gbk("会话已失效"));
        offer(reply);
        EXPECT_EQ(posted, r.posted);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"会话已失效"});
        // An ordinary refused order clears; an ended session does not.
        EXPECT_EQ(panel->tfAccout()->text().empty(), r.posted.empty());
    }
}

// The page decides which login gets the token: m_token for the stock page, m_xyToken for the
// margin page.
TEST_F(BuySaleViewTest, AReplysTokenReplacesTheSessionTokenOfThePage) {
    struct Row {
        std::int32_t page;
        const char* reqno;  // the dispatcher itself files the token by this number
        bool margin;
    };
    // The request numbers are crossed on purpose. Page 3803 gets one from the margin range and
    // 4602 one from the stock range, so the dispatcher files the token under the other login, and
    // only the panel can have put it into the one checked.
    const Row rows[] = {{3803, "20000007", false}, {4602, "7", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        // Both fields start with a known value, so a token that was never replaced reads "old".
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "old");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "old");
        open(r.page, 1);
        type(panel->tfCode(), "600000");
        const std::string token(70, 'T');
        auto reply = inquiryAnswer(replyFor(r.margin ? "428" : "150"), "600000");
        reply.field("Reqno", r.reqno).field("Token", token);
        offer(reply);
        const JYServiceLoginData& login = *g_pJYLoginData;
        // The token sent is 70 characters long and is cut to 63 by the field, so a longer token
        // must not be expected back whole.
        EXPECT_EQ(JYServiceLoginData::FieldText(r.margin ? login.m_xyToken : login.m_token), token.substr(0, 63));
    }
}

// While the trade connection is down: the panel's own requests wait and go
// when it is up; an order is reported as not sent and never goes later.
TEST_F(BuySaleViewTest, RequestsWhileTheConnectionIsDown) {
    struct Row {
        const char* name;
        std::int32_t page;
        int expected;  // the action that must reach the server once it is up
    };
    const Row rows[] = {
        {"inquiry of a typed code", 3803, 150},
        {"held securities", 3803, 117},
        {"funds after the inquiry's reply", 3849, 116},
    };
    // Each row needs a connection that is down at first and comes up later on a known port, so it
    // sets its own address and brings its own server in place of the shared one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::uint16_t port = 0;
        {
            // Binding to port 0 makes the system name a free port. The probe closes at the end of
            // this block, which frees the number for the peer that listens on it later.
            QTcpServer probe;  // a port nobody listens on yet
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QMBCCommDataManager::SetJYAddress("127.0.0.1", port, true);
        open(r.page, 1);
        if (r.expected == 117) {
            touch(panel->btnSelectStock());
        } else {
            type(panel->tfCode(), "600000");
        }
        // The inquiry typed above is already waiting at this point. The reply makes page 3849 ask
        // for its funds, and the first request to arrive is then 116, so the newer request has
        // taken the waiting one's place: only one is held.
        if (r.expected == 116) offer(inquiryAnswer(replyFor("150"), "600000"));
        EXPECT_EQ(panel->m_cBeSending, 1) << "the request waits";
        EXPECT_FALSE(panel->m_strSending.IsEmpty());

        TestServer peer{mgrtest::kKey};
        // The peer records requests and answers none, so nothing that follows can be the result of
        // a reply.
        peer.setTradeHandler(-1, [](const testserver::TradeRequest&) { return std::vector<testserver::TradeReply>{}; });
        ASSERT_TRUE(peer.listen(Channel::Trade, port));
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
        ASSERT_TRUE(processEventsUntil([&] { return !peer.tradeRequests().empty(); }));
        EXPECT_EQ(peer.tradeRequests().front().action, r.expected);
        EXPECT_EQ(peer.tradeRequests().front().field("IphoneKey"), std::to_string(panel->GetRequesterKey()));
        EXPECT_EQ(panel->m_cBeSending, 0);
        // The panel and the connection go before the peer does at the end of this round, so the
        // next row starts from a closed connection again.
        window->setRootViewController(nullptr);
        g_pExchangeCommManager->Disconnect();
    }
}

TEST_F(BuySaleViewTest, AnOrderThatCannotGoOutIsReportedAndNeverSentLater) {
    serveOn();
    open(3803, 1, "600000");
    ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
    clearAndType(panel->tfCount(), "300");
    // The server goes away while the order is being confirmed.
    server.dropConnection(server.lastConnection(Channel::Trade));
    // The drop happens on the server's side. The order must not be tried before the client has
    // noticed, or it would go out on a connection that still looks up.
    ASSERT_TRUE(processEventsUntil([] { return tradeSessionStatus() == 0; }));
    takeAlerts();
    toolbar(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.message, kConfirmedNotConnected) << "no connection was there to take it";
    EXPECT_EQ(panel->m_pTimerView, nullptr) << "no overlay waits for an answer";
    EXPECT_EQ(panel->tfCount()->text(), "300") << "the user's order stays on the panel";

    // The connection comes back; the refresh after it, answered, is the later
    // event: anything left waiting would have gone out before it.
    QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
    ASSERT_TRUE(processEventsUntil([] { return tradeSessionStatus() == 2; }));
    // Emptied so that the 10.51 of the refresh can be recognised; the field held that same price
    // before.
    panel->tfPrice()->setText("");
    toolbar(1);
    ASSERT_TRUE(processEventsUntil([&] { return panel->tfPrice()->text() == "10.51"; }));
    // The first 150 is the inquiry on opening and the second the refresh. An order kept back would
    // stand between them as 110.
    EXPECT_EQ(actionsReceived(), (std::vector<int>{150, 150}));
}

// While the trade session is still connecting nothing is sent at once: the
// price inquiry waits and goes once the connect is made; an order is said
// not to have gone at its "确定" and never goes later.
TEST_F(BuySaleViewTest, NothingGoesAtOnceWhileTheSessionStillConnects) {
    serveOn();
    open(3803, 1, "600000");
    ASSERT_TRUE(processEventsUntil([&] { return fieldText(panel->tfAccout()) == kPanelAccount; }));
    clearAndType(panel->tfCount(), "300");
    server.dropConnection(server.lastConnection(Channel::Trade));
    ASSERT_TRUE(processEventsUntil([] { return tradeSessionStatus() == 0; }));
    const std::size_t before = server.tradeRequests().size();
    // The connect is held halfway, which keeps the session between down and up for as long as the
    // test needs. It must be set before InitExchangeComm() starts the connect.
    comm.connects.Hold();
    QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
    ASSERT_EQ(comm.connects.HeldCount(), 1) << "a connect under way";

    panel->tfPrice()->setText("");
    toolbar(1);
    EXPECT_EQ(panel->m_cBeSending, 1) << "the inquiry waits for the connection";
    // Looks into the waiting request itself, to make sure that it is the inquiry that is held.
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(panel->m_strSending), "Action").value_or(""), "150");
    // Its overlay given up: the panel is in reach again.
    if (panel->m_pTimerView) touch(panel->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag));
    panel->tfPrice()->setText("10.20");
    takeAlerts();
    toolbar(0);
    // The number of messages up to and including the confirmation, so that the slice below holds
    // only what the press itself caused. The std::min there keeps the slice within bounds should
    // the list have become shorter.
    const std::size_t asked = comm.alertMessages().size();
    ASSERT_TRUE(comm.alerts.pressLast(0)) << testing::PrintToString(comm.alertMessages());
    const std::vector<std::string> said = takeAlerts();
    EXPECT_EQ(std::vector<std::string>(said.begin() + static_cast<std::ptrdiff_t>(std::min(asked, said.size())), said.end()),
              std::vector<std::string>{kConfirmedNotConnected})
        << "said at once: the connect is not made yet";

    // Passing through is switched on before the held connect is let go, so that a further connect
    // would not be caught in turn.
    comm.connects.PassThrough();
    comm.connects.Release();
    // The typed 10.20 giving way to 10.51 shows that the waiting inquiry was sent and answered
    // even though its overlay had been cancelled.
    ASSERT_TRUE(processEventsUntil([&] { return panel->tfPrice()->text() == "10.51"; }));
    ASSERT_TRUE(testsupport::settle());
    std::vector<int> sent;
    // Starts at the count taken after the drop, which leaves out the inquiry made on opening.
    for (std::size_t i = before; i < server.tradeRequests().size(); ++i) sent.push_back(server.tradeRequests()[i].action);
    EXPECT_EQ(sent, std::vector<int>{150}) << "the inquiry once, the order never";
}

// The list opens only for a reply without an error that also says which column holds the code.
// Choosing an entry puts its code into the panel as if it had been typed.
TEST_F(BuySaleViewTest, HeldSecuritiesListAndItsChoice) {
    struct Row {
        const char* name;
        bool columns;           // "StockIndex" and the others
        const char* error;      // "ErrorNo"
        std::vector<std::string> listed;  // empty: no list opens
        std::vector<std::string> alerts;
    };
    const Row rows[] = {
        {"code, name, available and cost", true, "0", {"600000 浦发银行 1000 10.20", "600036 招商银行 500"}, {}},
        {"no StockIndex: nothing", false, "0", {}, {}},
        {"an error shows its message", true, "-3", {}, {"查询失败"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(3803, 1);
        touch(panel->btnSelectStock());
        auto reply = replyFor("117");
        reply.field("ErrorNo", r.error);
        if (std::string(r.error) != "0") reply.field("ErrorMessage", testserver::account::gbk("查询失败"));
        // The reply names its columns by number. Without them the grid cannot be read, and the
        // panel stays silent instead of guessing.
        if (r.columns) reply.field("StockIndex", "0").field("StockNameIndex", "1").field("KYIndex", "2").field("KeepPriceIndex", "3");
        // The last row has no fourth cell. It is still listed, just without its cost, as "600036
        // 招商银行 500".
        reply.grid({{"a", "b", "c", "d"},
                    {"600000", testserver::account::gbk("浦发银行"), "1000", "10.20"},
                    {"600036", testserver::account::gbk("招商银行"), "500"}});
        takeAlerts();
        offer(reply);
        EXPECT_EQ(takeAlerts(), r.alerts);
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        if (r.listed.empty()) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->pickerData(), r.listed);
        EXPECT_EQ(list->titleView()->getText(), "选择股票");
        // The second entry is picked, since row 0 could also be the picker's starting position.
        list->pickerView()->selectRow(1, 0, false);
        touch(list->toolBar()->buttonSelect());
        // The choice is taken up with the picker's closing, so the clock has to move before the
        // panel is looked at.
        loop->advance(0.15);
        EXPECT_EQ(panel->tfCode()->text(), "600036");
        EXPECT_EQ(QMBBufferText(*panel->m_nsCurCode()), "600036") << "the picked code is asked about";
    }
}

// The chosen row decides the account, its maximum and, on page 4609, the text of the price field,
// and all of them must move together. Choosing row 1 turns 5000 into 3200 everywhere.
TEST_F(BuySaleViewTest, AccountListChoosesTheAccountAndItsMaximum) {
    open(4609, 1);
    type(panel->tfCode(), "600000");
    auto reply = replyFor("428");
    reply.field("ErrorNo", "0").field("StockCode", "600000").field("Title", "PFYH").field("BuySell", "0|0|0|0|0|0");
    // The last row has only two of the three cells and is left out of the list, so list positions
    // count usable accounts and not rows of the grid.
    reply.grid({{"a", "b", "c"}, {kPanelAccount, "1", "5000"}, {"B987654321", "2", "3200"}, {"short", "row"}});
    offer(reply);
    EXPECT_EQ(panel->pickerData, (std::vector<std::string>{kPanelAccount, "B987654321"}));
    EXPECT_EQ(panel->tfPrice()->text(), "5000") << "page 4609 shows the quantity in the price field";
    touch(panel->btnAccout());
    VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->titleView()->getText(), "选择账户");
    list->pickerView()->selectRow(1, 0, false);
    touch(list->toolBar()->buttonSelect());
    loop->advance(0.15);
    EXPECT_EQ(panel->tfAccout()->text(), "B987654321");
    EXPECT_EQ(panel->m_nSelectIndex, 1);
    EXPECT_EQ(panel->m_dcanCount, 3200u);
    EXPECT_EQ(panel->tfPrice()->text(), "3200");
}

// The panel's delegate: told of each code that the panel asks about.
class PanelHost : public OnSearchViewPostMsg {
public:
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override {
        // The sender is reduced to present or absent, and the rest is kept as text, so one
        // comparison covers caller, code and market.
        heard.push_back((sender ? "panel " : "none ") + stock + " " + std::to_string(market));
    }
    using OnSearchViewPostMsg::OnSearchViewSel;
    std::vector<std::string> heard;
};

TEST_F(BuySaleViewTest, ACodePickedInTheHostsGridIsTakenWhenItLooksLikeOne) {
    struct Row {
        const char* stock;
        bool taken;
    };
    // A code is taken when it is made of letters and digits with at least one digit and differs
    // from the one shown. That lets A60036 through, refuses ABCDEF, 60-036 and the empty text, and
    // ignores 600000 because it is already there.
    const Row rows[] = {{"600036", true}, {"", false}, {"60-036", false}, {"ABCDEF", false}, {"600000", false},
                        {"A60036", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stock);
        open(3803, 1);
        PanelHost host;
        panel->m_pDelegate = &host;
        // setText() does not make the panel ask, so the current code stays empty and a refused
        // pick can be told from a taken one below.
        panel->tfCode()->setText("600000");
        panel->OnSearchViewSel(nullptr, r.stock, 1);
        EXPECT_EQ(panel->tfCode()->text(), r.taken ? r.stock : "600000");
        EXPECT_EQ(QMBBufferText(*panel->m_nsCurCode()), r.taken ? r.stock : "");
        // The pick came in with no sender and market 1, yet the host hears of the panel itself and
        // market -1: the panel reports its own question and does not pass the call on.
        EXPECT_EQ(host.heard,
                  r.taken ? std::vector<std::string>{std::string("panel ") + r.stock + " -1"} : std::vector<std::string>{});
    }
    // A typed code is told too.
    open(3803, 1);
    PanelHost host;
    panel->m_pDelegate = &host;
    type(panel->tfCode(), "600519");
    EXPECT_EQ(host.heard, std::vector<std::string>{"panel 600519 -1"});
}

TEST_F(BuySaleViewTest, PictureOfAPanelFilledFromAReply) {
    g_nQMBBlackTitle = 1;  // the program's dark style
    open(3803, 1);
    type(panel->tfCode(), "600000");
    offer(inquiryAnswer(replyFor("150"), "600000"));
    clearAndType(panel->tfCount(), "300");
    // The focus is given up so that neither a caret nor a focus mark gets into the picture.
    panel->tfCount()->resignFirstResponder();
    const QImage picture = platform::grabView(panel);
    testsupport::saveScreenshot(picture, "order_panel.png");
    bool written = false;
    // The comparison returns a description of the difference, and an empty text means that the
    // pictures agree.
    EXPECT_EQ(testsupport::compareWithReference(picture, "order_panel.png", &written), "");
}


// Against the test server's demo account: the inquiry's levels and accounts,
// then an order at the first bid that the server takes or refuses.
class BuySaleAccountTest : public BuySaleViewTest {
protected:
    // Takes the place of serveOn(): the script answers from a book of accounts and orders, so the
    // outcome of an order depends on its price and quantity. It is installed before the server
    // listens.
    void SetUp() override {
        BuySaleViewTest::SetUp();
        controls = testserver::installAccountScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    }
    // Gives tests sight of the book, which tells whether an order was really entered, whatever the
    // panel says.
    std::shared_ptr<testserver::AccountControls> controls;
};

TEST_F(BuySaleAccountTest, ATypedCodeIsPricedAndAnOrderAtTheFirstBidIsAnsweredOrRefused) {
    namespace account = testserver::account;
    struct Row {
        const char* name;
        const char* price;  // typed over the touched bid; nullptr keeps the bid
        const char* count;
        bool accepted;
        const char* message;  // the start of the refusal
    };
    // Each refusal changes one thing against the accepted row: 9999900 shares cost more than the
    // account holds, and 99.99 lies outside the day's range.
    const Row rows[] = {
        {"accepted", nullptr, "100", true, nullptr},
        {"funds too low", nullptr, "9999900", false, account::kFundsTooLowMessage},
        {"price above the day's limit", "99.99", "100", false, account::kPriceLimitMessage},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The book keeps the orders of earlier rows, so only the change counts.
        const std::size_t ordersBefore = controls->book().orders.size();
        open(3803, 1);
        type(panel->tfCode(), "600000");
        // The clock runs along with the events here, so that answers or waits that depend on
        // timers come through as well.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !panel->lblNameText()->text().empty(); }));
        EXPECT_EQ(panel->tfAccout()->text(), "A123456789") << "the Shanghai account is chosen";
        // Read from the panel and not written as a number, since the script decides the levels.
        const std::string bid = panel->btnBuyPrice(1)->currentTitle();
        ASSERT_FALSE(bid.empty()) << "the levels are filled";
        EXPECT_FALSE(panel->btnSalePrice(5)->currentTitle().empty());
        EXPECT_FALSE(panel->btnCanCount()->currentTitle().empty()) << "the maximum quantity is shown";

        // A buy panel starts with the ask in its price field, so finding the bid there afterwards
        // shows that the touch did it.
        touch(panel->btnBuyPrice(1));
        EXPECT_EQ(panel->tfPrice()->text(), bid) << "a touched price goes into the price field";
        if (r.price) clearAndType(panel->tfPrice(), r.price);
        clearAndType(panel->tfCount(), r.count);
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u);
        EXPECT_EQ(comm.alerts.last()->content.tag, QMBUIBaseBuySaleView::kOrderAlertTag);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // Drops the confirmation's text, so that exactly one message, the server's answer, is left
        // to be counted below.
        takeAlerts();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return panel->tfCode()->text().empty(); })) << "the answer clears the panel";
        const testserver::TradeRequest* order = lastRequestOf({110});
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->field("StockCode"), "600000");
        EXPECT_EQ(order->field("Price"), r.price ? r.price : bid);
        EXPECT_EQ(order->field("Volume"), r.count);
        const std::vector<std::string> shown = takeAlerts();
        ASSERT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        if (r.accepted) {
            ASSERT_EQ(controls->book().orders.size(), ordersBefore + 1);
            // The contract number exists only once the order is in the book, so finding it in the
            // message ties what the user reads to this very order.
            const std::string contract = std::to_string(controls->book().orders.back().contract);
            EXPECT_NE(shown[0].find(contract), std::string::npos) << shown[0];
        } else {
            EXPECT_EQ(controls->book().orders.size(), ordersBefore);
            // rfind() with position 0 matches only at the start, so this tests a prefix and leaves
            // the rest of the message open.
            EXPECT_EQ(shown[0].rfind(r.message, 0), 0u) << shown[0];
        }
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace

// The fund-account transfers against the loopback test server's demo
// account, by taps: a further fund account collected into the main one and
// the reloaded list showing it; a transfer between fund accounts above the
// available funds refused, one within them done; the pictures.
#include "support/ConfirmedProbe.h"
#include "comm/ConnectionCutTestSupport.h"
#include "trade/TradeTestSupport.h"
#include "trade/SearchScreenTestSupport.h"

#include "platform/ui/WindowAlertPresenter.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/MoneyScript.h"
#include "transfer/QMBUIFundTransform.h"

#include <QLineEdit>

#include <algorithm>

using searchtest::SearchViewLoopbackTest;

namespace {

namespace account = testserver::account;

class FundTransformLoopbackTest : public SearchViewLoopbackTest {
protected:
    void SetUp() override {
        SearchViewLoopbackTest::SetUp();
        RegisterFundTransformScreens();
        logIn();
    }
    void TearDown() override {
        if (form) {
            form->viewDidDisappear(true);
            form->removeFromSuperview();
        }
        form.reset();
        SearchViewLoopbackTest::TearDown();
    }
    // The available funds the collection list shows for an account, none
    // when it is not listed.
    static std::optional<std::string> listedUsable(const QMBUIFundTransformUnion& screen, const std::string& account) {
        for (const auto& row : *screen.m_ayGridData())
            if (!row.empty() && row[0] == account && row.size() > 5) return row[5];
        return std::nullopt;
    }
    std::shared_ptr<QMBUIFundTransformUnion> shownUnion() {
        auto screen = showPage<QMBUIFundTransformUnion>(QMBUIFundTransformUnion::kPageType);
        if (!screen) return nullptr;
        EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 3; }));
        return screen;
    }
    void showForm() {
        form = std::dynamic_pointer_cast<QMBUIFundTransformExchange>(
            QMBUIBaseJYClientList::GetBaseSearchView(kFundExchangePage, CGRectMake(0, 0, 320, 335)));
        ASSERT_TRUE(form);
        window->addSubview(form);
        form->viewDidAppear(true);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return form->m_ayAccount.size() == 3; }));
    }
    void pick(platform::UIButton* button, const std::string& account) {
        tap(centreOf(button));
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        const auto& rows = list->pickerData();
        const auto at = std::find(rows.begin(), rows.end(), account);
        ASSERT_NE(at, rows.end());
        list->pickerView()->selectRow(static_cast<int>(at - rows.begin()), 0, false);
        tap(centreOf(list->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    void typeAmount(const char* keys) {
        tap(centreOf(form->ntfExchange.get()));
        QLineEdit* editor = platform::lineEditOf(form->ntfExchange.get());
        while (!form->ntfExchange->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
    }
    // "确定", then the server's answer.
    std::string transfer() {
        const std::size_t before = comm.alertMessages().size();
        tap(centreOf(form->m_pToolBar->items().front()->customView().get()));
        EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return comm.alertMessages().size() > before; }));
        return comm.alertMessages().empty() ? std::string() : comm.alertMessages().back();
    }
    std::vector<const testserver::TradeRequest*> sent(const char* action) const {
        std::vector<const testserver::TradeRequest*> out;
        for (const auto& r : server.tradeRequests())
            if (r.field("Action") == action) out.push_back(&r);
        return out;
    }

    std::shared_ptr<QMBUIFundTransformExchange> form;
};

// A further fund account chosen by a tap and collected: the server moves
// its available funds into the main account, and the list, loaded again
// from its first page, shows both.
TEST_F(FundTransformLoopbackTest, CollectingIntoTheMainFundAccount) {
    auto screen = shownUnion();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listedUsable(*screen, account::kSecondFundAccount), "2350.00");
    const std::optional<std::string> mainBefore = listedUsable(*screen, account::kFundAccount);
    ASSERT_TRUE(mainBefore);
    const auto& rows = *screen->m_ayGridData();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const auto& r) { return !r.empty() && r[0] == account::kSecondFundAccount; });
    ASSERT_NE(row, rows.end());
    tapRow(*screen, static_cast<int>(row - rows.begin()));
    tap(centreOf(toolbarButton(*screen, "归集")));
    ASSERT_EQ(openConfirmation(), std::string(QMBUIFundTransformUnion::kConfirmUnion) +
                                      QMBUIFundTransformUnion::kConfirmAccount + account::kSecondFundAccount);
    const std::size_t lists = sent("194").size();
    ASSERT_TRUE(comm.alerts.pressLast(0));
    const std::string done = std::string(account::kCollectedMessage) + "2350.00";
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        const auto messages = comm.alertMessages();
        return std::find(messages.begin(), messages.end(), done) != messages.end() && sent("194").size() > lists &&
               listedUsable(*screen, account::kSecondFundAccount) == std::optional<std::string>("0.00");
    })) << testing::PrintToString(comm.alertMessages());
    const auto collect = sent("343");
    ASSERT_EQ(collect.size(), 1u);
    EXPECT_EQ(collect.front()->field("OUTFUNDACCOUNT"), account::kSecondFundAccount);
    EXPECT_EQ(collect.front()->field("MONEYTYPE"), "0");
    EXPECT_EQ(collect.front()->field("CASHCHECK"), "0");
    EXPECT_EQ(sent("194").back()->field("StartPos"), "0");
    const double main = std::stod(*mainBefore);
    EXPECT_EQ(listedUsable(*screen, account::kFundAccount), QString::number(main + 2350.0, 'f', 2).toStdString());
    EXPECT_TRUE(server.problems().empty());
}

// A confirmed collection whose server is out of reach stays pending when
// the trader gives up waiting on screen, without a word, and goes out once
// when the connection comes (within the connect's limit): "刷新" meanwhile writes its page behind it, and the server gets
// the collection first, then that page; one that the session refuses at the
// connected report is said, and never sent later.
TEST_F(FundTransformLoopbackTest, ACollectionWaitsForTheConnectionOrIsSaidWhenRefused) {
    const mgrtest::ConnectionCut cases[] = {mgrtest::outOfReach(server), mgrtest::refusedBySession()};
    const auto said = [this](const char* text) {
        const auto messages = comm.alertMessages();
        return std::find(messages.begin(), messages.end(), std::string(text)) != messages.end();
    };
    for (const mgrtest::ConnectionCut& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = shownUnion();
        ASSERT_TRUE(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_cWaitRecvData; }));
        const auto& rows = *screen->m_ayGridData();
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const auto& r) { return !r.empty() && r[0] == account::kSecondFundAccount; });
        ASSERT_NE(row, rows.end());
        tapRow(*screen, static_cast<int>(row - rows.begin()));
        takeAlerts();
        tap(centreOf(toolbarButton(*screen, "归集")));
        ASSERT_TRUE(openConfirmation());
        ASSERT_NO_FATAL_FAILURE(c.cut());
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (c.refused) {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return said(QMBUIFundTransformUnion::kNotSent); }))
                << testing::PrintToString(comm.alertMessages());
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "no overlay waits for it";
            EXPECT_FALSE(query.ConfirmedWaiting());
        } else {
            // The overlay given up by its "取消"; the collection stays pending.
            ASSERT_NO_FATAL_FAILURE(tradetest::cancelOverlay(*window, *screen));
            ASSERT_TRUE(testsupport::settle());
            EXPECT_FALSE(said(QMBUIFundTransformUnion::kNotSent)) << testing::PrintToString(comm.alertMessages());
            EXPECT_TRUE(query.ConfirmedWaiting());
            EXPECT_EQ(tradetest::requestField(testsupport::waitingText(query.Confirmed()), "Action"), "343");
        }
        const std::size_t mended = server.tradeRequests().size();
        c.mend();
        tap(centreOf(toolbarButton(*screen, "刷新")));
        if (!c.refused) {
            EXPECT_NE(screen->m_pTimerView, nullptr) << "the overlay again while the collection goes";
            EXPECT_EQ(tradetest::requestField(testsupport::waitingText(query.Confirmed()), "Action"), "343");
            EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "Action"), "194") << "the page behind it";
        }
        // The collection's and the pages' actions the server got since the mend.
        const auto got = [&] {
            std::vector<std::string> actions;
            for (std::size_t i = mended; i < server.tradeRequests().size(); ++i) {
                const std::string action = server.tradeRequests()[i].field("Action");
                if (action == "343" || action == "194") actions.push_back(action);
            }
            return actions;
        };
        // The collection's answer asks for the first page again.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return got().size() >= (c.refused ? 1u : 3u) && !screen->m_cWaitRecvData; }))
            << testing::PrintToString(got());
        // Another page and its answer: nothing more goes with it.
        const std::size_t before = got().size();
        tap(centreOf(toolbarButton(*screen, "刷新")));
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return got().size() > before && !screen->m_cWaitRecvData; }));
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{"194", "194"} : std::vector<std::string>{"343", "194", "194", "194"};
        EXPECT_EQ(got(), expected) << "the collection once, ahead of the page asked for while it waited";
        if (!c.refused) {
            EXPECT_FALSE(said(QMBUIFundTransformUnion::kNotSent));
            EXPECT_TRUE(said((std::string(account::kCollectedMessage) + "2350.00").c_str()))
                << testing::PrintToString(comm.alertMessages());
        }
        takeAlerts();
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
}

// More than the paying account has is refused with the server's reason and
// moves nothing; an amount within it is moved and the next list shows it.
TEST_F(FundTransformLoopbackTest, ATransferAboveTheAvailableFundsIsRefused) {
    showForm();
    pick(form->btnOutAccount.get(), account::kSecondFundAccount);
    pick(form->btnInAccount.get(), account::kFundAccount);
    typeAmount("5000");
    EXPECT_EQ(transfer(), account::kTransferFundsMessage);
    ASSERT_EQ(sent("196").size(), 1u);
    EXPECT_EQ(sent("196").back()->field("BANKVOLUME"), "5000");
    EXPECT_EQ(sent("196").back()->field("OUTFUNDACCOUNT"), account::kSecondFundAccount);
    EXPECT_EQ(sent("196").back()->field("INFUNDACCOUNT"), account::kFundAccount);
    EXPECT_EQ(sent("196").back()->field("MONEYTYPE"), "0");

    typeAmount("12.5");
    EXPECT_EQ(transfer(), account::kFundExchangedMessage);
    EXPECT_EQ(sent("196").back()->field("BANKVOLUME"), "12.5") << "the amount as typed";

    auto screen = shownUnion();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listedUsable(*screen, account::kSecondFundAccount), "2337.50");
    EXPECT_TRUE(server.problems().empty());
}

// A transfer made while the server is out of reach waits for the
// connection; the form appearing again meanwhile asks for the accounts
// without writing over it: when the connection comes back the transfer
// goes out once, followed by the accounts query, and its answer is shown.
TEST_F(FundTransformLoopbackTest, ATransferWaitingForTheConnectionGoesAheadOfTheAccounts) {
    showForm();
    pick(form->btnOutAccount.get(), account::kSecondFundAccount);
    pick(form->btnInAccount.get(), account::kFundAccount);
    typeAmount("12.5");
    const mgrtest::ConnectionCut cut = mgrtest::outOfReach(server);
    ASSERT_NO_FATAL_FAILURE(cut.cut());
    const std::size_t before = server.tradeRequests().size();
    tap(centreOf(form->m_pToolBar->items().front()->customView().get()));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(server.tradeRequests().size(), before) << "nothing reaches the server";
    cut.mend();
    takeAlerts();
    const auto since = [&] {
        std::vector<std::string> actions;
        for (std::size_t i = before; i < server.tradeRequests().size(); ++i) {
            const std::string action = server.tradeRequests()[i].field("Action");
            if (action == "196" || action == "194") actions.push_back(action);
        }
        return actions;
    };
    form->viewDidAppear(true);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil(
        [&] { return !comm.alertMessages().empty() && since().size() >= 2 && !form->m_cWaitRecvData; }))
        << testing::PrintToString(comm.alertMessages()) << testing::PrintToString(since());
    EXPECT_EQ(since(), (std::vector<std::string>{"196", "194"}));
    EXPECT_EQ(sent("196").back()->field("BANKVOLUME"), "12.5");
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{account::kFundExchangedMessage});
    EXPECT_EQ(form->m_ayAccount.size(), 3u);
    EXPECT_TRUE(server.problems().empty());
}

// The stock trading menu's 银证转账 section opens the collection list, which
// loads the demo account's fund accounts; with the start option its
// toolbar shows the form and the flow in the workspace.
TEST_F(FundTransformLoopbackTest, TheWorkspaceMenuOpensTheCollection) {
    QMBUIFundTransformUnion::SetTransferButtonsShown(true);
    auto page = std::make_shared<QMBUIBaseJYClientList>();
    page->setM_nPageType(256);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    loop->advance(0.3);
    auto openEntry = [&](const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [&](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    };
    ASSERT_TRUE(openEntry("银证转账"));
    ASSERT_TRUE(openEntry("资金归集"));
    auto* collect = dynamic_cast<QMBUIFundTransformUnion*>(page->m_pGridView());
    ASSERT_TRUE(collect);
    EXPECT_EQ(collect->pageType(), 3814);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return collect->m_ayGridData()->size() == 3; }));
    EXPECT_EQ(listedUsable(*collect, account::kSecondFundAccount), "2350.00");

    struct OpenCase {
        const char* button;
        std::int32_t page;
        const char* action;
    };
    const OpenCase cases[] = {{QMBUIFundTransformUnion::kExchangeTitle, static_cast<std::int32_t>(kFundExchangePage), "194"},
                              {QMBUIFundTransformUnion::kFlowTitle, static_cast<std::int32_t>(kFundFlowPage), "197"}};
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(openEntry("资金归集"));
        auto* shown = dynamic_cast<QMBUIFundTransformUnion*>(page->m_pGridView());
        ASSERT_TRUE(shown);
        // The overlay of the reload covers the toolbar until the list is in.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !shown->m_pTimerView; }));
        platform::UIView* button = toolbarButton(*shown, c.button);
        ASSERT_TRUE(button);
        const std::size_t asked = sent(c.action).size();
        tap(centreOf(button));
        loop->runPending();
        ASSERT_TRUE(page->m_pGridView());
        EXPECT_EQ(page->m_pGridView()->pageType(), c.page);
        EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return sent(c.action).size() > asked; }));
    }
    auto* flow = dynamic_cast<QMBUIFundTransformLS*>(page->m_pGridView());
    ASSERT_TRUE(flow);
    // The flow lists the transfers between the fund accounts (the earlier one at least).
    EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return !flow->m_pTimerView; }));
    EXPECT_FALSE(flow->m_ayGridData()->empty());
    EXPECT_EQ(sent("197").back()->field("StartPos"), "0");
    QMBUIFundTransformUnion::SetTransferButtonsShown(false);
    window->setRootViewController(nullptr);
}

// The pictures: the collection list with its confirmation, and the form
// filled in over the accounts from the server.
TEST_F(FundTransformLoopbackTest, Pictures) {
    platform::WindowAlertPresenter presenter(window.get());
    platform::setAlertPresenter(&presenter);
    window->setBackgroundColor(platform::UIColor::blackColor());
    auto screen = shownUnion();
    ASSERT_TRUE(screen);
    tap(centreOf(toolbarButton(*screen, "归集")));
    finishAnimations();
    ASSERT_NE(presenter.topAlert(), 0u);
    loop->runPending();
    const QImage asked = platform::grabScreen();
    testsupport::saveScreenshot(asked, "fund_union_confirmation.png");
    // The question on its light panel over the list, its two answers in blue.
    const auto onScreen = [](const platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const QColor panelGrey(0xF5, 0xF5, 0xF7), answerBlue(0x00, 0x73, 0xF2);
    for (const int tag : {100, 101}) {
        SCOPED_TRACE(tag);
        platform::UIView* answer = presenter.panel(presenter.topAlert())->viewWithTag(tag);
        ASSERT_TRUE(answer);
        EXPECT_GT(testsupport::pixelsLike(asked, onScreen(answer), answerBlue, 40), 30) << "its title in blue";
    }
    const CGRect panel = onScreen(presenter.panel(presenter.topAlert()));
    const CGRect question = CGRectMake(panel.origin.x, panel.origin.y, panel.size.width, panel.size.height / 2);
    EXPECT_GT(testsupport::pixelsLike(asked, question, panelGrey, 4), question.size.width * question.size.height / 2)
        << "the light panel at " << testsupport::rectText(panel);
    EXPECT_GT(testsupport::boundsUnlike(asked, question, panelGrey, 48).size.width, 150) << "the question written across it";
    platform::UIView* cancel = presenter.panel(presenter.topAlert())->viewWithTag(101);
    ASSERT_TRUE(cancel);
    tap(centreOf(cancel));
    platform::setAlertPresenter(&comm.alerts);
    screen->viewDidDisappear(true);
    screen->removeFromSuperview();

    showForm();
    pick(form->btnOutAccount.get(), account::kSecondFundAccount);
    pick(form->btnInAccount.get(), account::kFundAccount);
    typeAmount("1200.50");
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "fund_exchange_form.png");
    // The rows stand on the form's background, the accounts in their fields.
    EXPECT_EQ(form->tfOutAccount->text(), account::kSecondFundAccount);
    EXPECT_EQ(form->tfInAccount->text(), account::kFundAccount);
    // Light text on the dark style's fields, or the accounts could not be read.
    for (const platform::UITextField* field :
         {static_cast<platform::UITextField*>(form->tfOutAccount.get()), static_cast<platform::UITextField*>(form->ntfExchange.get())})
        EXPECT_EQ(field->textColor(), platform::UIColor::whiteColor());
    const QColor background = picture.pixelColor(316, 250);
    EXPECT_EQ(background, QColor(0x1D, 0x1D, 0x1D));
    tap(centreOf(form->btnInAccount.get()));
    loop->runPending();
    const QImage choosing = platform::grabScreen();
    testsupport::saveScreenshot(choosing, "fund_exchange_picker.png");
    VQUIDropPickerView* picker = tradetest::openDropPicker(window.get());
    ASSERT_NE(picker, nullptr);
    // The list opens below the field, over the amount's row: its white title
    // on the dark bar, the account chosen now on the wheel's light band.
    const CGRect field = onScreen(form->btnInAccount.get());
    platform::UIView* titleBar = picker->viewWithTag(VQUIBaseDroplistView::kTitleTag);
    ASSERT_TRUE(titleBar);
    const CGRect bar = onScreen(titleBar);
    EXPECT_GE(bar.origin.y, CGRectGetMaxY(field) - 1) << testsupport::rectText(bar);
    EXPECT_GT(testsupport::boundsLike(choosing, bar, Qt::white, 32).size.width, 60) << "选择转入帐户";
    EXPECT_LT(testsupport::colourAt(choosing, CGPointMake(bar.origin.x + 6, CGRectGetMidY(bar))).lightness(), 110);
    const CGRect wheel = onScreen(picker->pickerView());
    const CGRect band = CGRectMake(wheel.origin.x, CGRectGetMidY(wheel) - 10, wheel.size.width, 20);
    EXPECT_GT(testsupport::pixelsLike(choosing, band, QColor(0xDC, 0xE2, 0xF0), 8), 1000) << "the chosen row's band";
    EXPECT_GT(testsupport::pixelsLike(choosing, band, QColor(0x23, 0x29, 0x37), 40), 100) << "an account on it";
}

}  // namespace

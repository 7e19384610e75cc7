// The bank–securities transfer screens of the stock and margin accounts,
// made by the workspace's page factory and touched through their window:
// rows and pickers by kind, the password rule of the chosen bank, amounts
// read as exact decimals, the replies and the available-amount query after a
// transfer, the margin maximum and token, passwords that leave the model
// once the request is written, and the day's history on a Beijing clock.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/TextCodec.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/VQUIDropPickerView.h"
#include "support/TestSupport.h"
#include "support/ConfirmedProbe.h"
#include "testserver/AccountScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/QMBUIStockBankCardTrans.h"
#include "transfer/QMBUIStockRZRQBankCardTrans.h"
#include "transfer/TransferShellHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>


namespace {

// One bank row as the server's bytes (GBK names).
struct BankBytes {
    // bank and money are the names the pickers show, code is what a request carries as BANKINDENT,
    // and flag holds the digits that decide where a password is asked for.
    std::string bank, code, flag, money, moneyNo, account;
};

// Text that cannot be converted comes back empty, so a bad literal would show up as a blank name
// in the pickers and not as a failure here.
std::string gbkText(const std::string& utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// The model holds the rows, a bank, currency and fund account each, then the
// login of 10880001.
void fillBankModel(QMBCardBankTransform& m, const std::vector<BankBytes>& rows) {
    // Emptying first lets a test call this again on a filled model and end up with just the new
    // rows, as the test with undecodable names does.
    m.RemoveAllInfo();
    for (const BankBytes& r : rows) {
        const QMBCHqDataBuffer bank(r.bank.c_str()), code(r.code.c_str()), flag(r.flag.c_str()),
            money(r.money.c_str()), moneyNo(r.moneyNo.c_str()), account(r.account.c_str());
        m.AddBank(&bank, &code, &flag);
        // A currency may come more than once: rows 0 and 2 of the default table both name 人民币, and
        // the currency picker is still expected to list two entries, not three.
        m.AddMoneyType(&money, &moneyNo);
        // The account is tied to the bank and currency by their names, so it comes after both have
        // been added.
        m.AddAccount(&account, &bank, &money);
    }
    const QMBCHqDataBuffer login("10880001"), password("135790");
    m.SetAccount(&login);
    m.SetAccountPassword(&password);
    // Marks the bank information as received once the rows and the login are in.
    m.ReceiveBankInfoSuc(true);
}

// Three banks: one asks for the bank password to securities and for the
// balance ("35"), one asks always ("245"), one only for the fund password
// ("2"); two currencies; a fund account per pair.
void fillBankModel(QMBCardBankTransform& m) {
    // The order here is the order in the pickers, and the tests choose by row number. Moving a row
    // would change what tables such as the one of the password rule mean, where row 2 stands for
    // flag "2".
    fillBankModel(m, {{gbkText("工商银行"), "0102", "35", gbkText("人民币"), "RMB", "F001"},
                      {gbkText("建设银行"), "0103", "245", gbkText("美元"), "USD", "F002"},
                      {gbkText("农业银行"), "0104", "2", gbkText("人民币"), "RMB", "F003"}});
}

std::string bufferText(const QMBCHqDataBuffer& b) { return tradetest::requestText(b); }

// Fixture without a server or connection, so requests stay where a test can read them as text: a
// confirmed transfer in the service's slot, a look-up in m_strSending. Replies are composed by
// hand and offered to the screens directly. Both global models are filled before a page opens,
// because the fields take their first values from them on opening.
class BankCardTransScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        // Both accounts get the same rows, so a table can use one row number for stock and margin
        // pages alike.
        fillBankModel(*g_pBDTranseInfo);
        fillBankModel(*g_pRZRQBDTranseInfo);
        // The two tokens differ, so a request shows which login it was written for.
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "STOCKTOKEN");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
    }
    void TearDown() override {
        // A test may use only one of the two views, so each can be null here. They leave the
        // window before the models they read are reset.
        if (screen) screen->removeFromSuperview();
        screen.reset();
        if (history) history->removeFromSuperview();
        history.reset();
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    // Replaces the page of the previous call, so touches and the picker search meet one form at a
    // time. The margin class derives from the cast's target, so margin pages pass as well; a page
    // of another kind gives nullptr. The fixture keeps the ownership, and the returned pointer is
    // good until the next call.
    QMBUIStockBankCardTrans* open(std::uint32_t page) {
        if (screen) screen->removeFromSuperview();
        auto made = QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 600, 335));
        screen = std::dynamic_pointer_cast<QMBUIStockBankCardTrans>(made);
        if (!screen) return nullptr;
        window->addSubview(screen);
        screen->viewDidAppear(true);
        // These two kinds have the row 可取金额 and ask for its amount as they open.
        if (page == 3815 || page == 3818) answerAvailableQuery();
        return screen.get();
    }
    // The available-amount query that these kinds send 0.1 s after opening,
    // answered (its overlay covers the form until then).
    void answerAvailableQuery() {
        // The delay has to run out first, so that the query exists before its answer is offered.
        loop->advance(0.1);
        testserver::ReplyText reply;
        // IphoneKey addresses the reply to this screen; a reply with another key is ignored.
        reply.field("Action", "194").field("IphoneKey", std::to_string(screen->GetRequesterKey())).field("ErrorNo", "0");
        // The index fields name grid columns, counted from 0. Row 0 holds the headings, so fund
        // account F001 is found in column 0 and its amount, 5000.00, in column 1.
        reply.field("fundaccountIndex", "0").field("AvailableIndex", "1");
        reply.grid({{"a", "b"}, {"F001", "5000.00"}, {"F002", "300.00"}, {"F003", "12.50"}});
        tradetest::offerTradeReply(reply.text());
    }

    // The centre is taken in the view's own bounds and then moved into the window. A 300x44 bar at
    // 0,291 of a parent at the window's origin gives 150,313.
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    void confirm() {
        ASSERT_TRUE(screen->m_pToolBar);
        touch(screen->m_pToolBar->items().at(0)->customView().get());
    }
    // The button pressed, the row turned to and OK pressed; the choice
    // arrives 0.1 s later.
    void pick(platform::UIButton* button, int row) {
        ASSERT_NE(button, nullptr);
        touch(button);
        // The search gives null when no picker opened, for example because the model has no rows
        // to list.
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
    }
    // Used in two ways: before an action to drop what is left over, and after it to read just what
    // that action raised. The texts are copied before the list is cleared.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> out = comm.alertMessages();
        // Read: the alerts go, as the user's "确定" takes them away.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        comm.alerts.clear();
        return out;
    }
    // The transfer that waits for the connection in the service's slot.
    std::string waiting() const { return testsupport::waitingText(screen->Confirmed()); }
    // What "确定" wrote: a transfer in the slot, a balance query as the
    // pending text (a look-up).
    std::string written() const {
        // The slot is looked at first. It is empty for the balance pages 3811 and 3820, whose
        // request is then read from the pending text.
        const std::string transfer = waiting();
        return transfer.empty() ? bufferText(screen->m_strSending) : transfer;
    }
    // The available-amount query that waits.
    std::string query() const { return bufferText(screen->m_strSending); }

    // The captions of the rows, top to bottom.
    std::vector<std::string> rowCaptions() const {
        // Takes the labels that exist and have a superview, so a label that was made but not
        // placed does not count as a row. Sorting by the top edge gives the order on the form
        // whatever the order of the list.
        std::vector<platform::UILabel*> labels;
        for (const auto& l : {screen->m_lblMoneyType, screen->m_lblBank, screen->fechAccountLabel,
                              screen->AvailableVolumeLabel, screen->outAccountTextLabel, screen->InAccountTextLabel,
                              screen->m_lblMoneyVolume, screen->m_lblBankpwd, screen->m_lblFechpwd})
            if (l && l->superview()) labels.push_back(l.get());
        // This label belongs to the margin class alone. It is collected last but sorts to its
        // place: on page 4631 最大可转 comes third.
        if (auto* margin = dynamic_cast<QMBUIStockRZRQBankCardTrans*>(screen.get()); margin && margin->m_lblMaxMoney)
            labels.push_back(margin->m_lblMaxMoney.get());
        std::sort(labels.begin(), labels.end(),
                  [](platform::UILabel* a, platform::UILabel* b) { return a->frame().origin.y < b->frame().origin.y; });
        std::vector<std::string> out;
        for (platform::UILabel* l : labels) out.push_back(l->text());
        return out;
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    // Owns the open page; the raw pointers that open returns and the tests take from its members
    // depend on it.
    std::shared_ptr<QMBUIStockBankCardTrans> screen;
    std::shared_ptr<QMBUIBaseSearchView> history;
};

// Goes through the page kinds for their rows and layout, then through the pickers, and ends with a
// model that has nothing to offer.
TEST_F(BankCardTransScreenTest, RowsOfEachKindAndTheirPickers) {
    struct KindRow {
        std::uint32_t page;
        std::vector<std::string> captions;
        bool rightPane;
    };
    // Pages 3808 and 4630 have the same rows and differ in the pane beside the form.
    const std::vector<std::string> transfer = {"转帐币种", "转帐银行", "转帐金额", "银行密码"};
    const KindRow rows[] = {
        {3808, transfer, true},
        {3809, {"转帐币种", "转帐银行", "转帐金额", "资金密码"}, true},
        {3811, {"转帐银行", "银行密码"}, true},
        {3815, {"转帐币种", "转出账号", "转入账号", "可取金额", "转帐金额"}, true},
        {3817, {"转帐币种", "转帐银行", "资金账号", "转帐金额", "银行密码"}, true},
        {3818, {"转帐币种", "转帐银行", "资金账号", "可取金额", "转帐金额", "资金密码"}, true},
        {3820, {"转帐币种", "转帐银行", "资金账号", "银行密码"}, true},
        {4630, transfer, false},
        {4631, {"转帐币种", "转帐银行", "最大可转", "转帐金额", "资金密码"}, false},
    };
    int panesMade = 0;
    // The maker set here counts its calls and returns a plain view. It holds a reference to the
    // local counter, so it is taken off again after the loop.
    QMBUIStockBankCardTrans::SetRightPaneMaker([&panesMade](CGRect frame) {
        ++panesMade;
        return platform::New<QMBUIBaseTradeView>(frame);
    });
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.page);
        // The counter runs on through the table, so each row compares with its value before the
        // page opened.
        const int panesBefore = panesMade;
        ASSERT_NE(open(r.page), nullptr);
        EXPECT_EQ(screen->m_nTransferType, r.page);
        EXPECT_EQ(rowCaptions(), r.captions);
        EXPECT_EQ(panesMade - panesBefore, r.rightPane ? 1 : 0);
        if (r.rightPane) {
            // The pane starts at 320 and is 280 wide, which fills the 600 of the form.
            EXPECT_EQ(testsupport::rectText(screen->m_pRightView->frame()), "320,0 280x335");
        }
        // 291 plus 44 is 335, so the bar sits on the form's lower edge; it is 20 narrower where a
        // pane stands beside it.
        EXPECT_EQ(testsupport::rectText(screen->m_pToolBar->frame()), r.rightPane ? "0,291 300x44" : "0,291 320x44");
        // Not every kind has a bank row: 3815 moves money between two fund accounts and shows no
        // bank.
        if (screen->T_Bank) {
            EXPECT_EQ(screen->T_Bank->text(), "工商银行") << "the first bank is chosen";
        }
        if (screen->m_FechAccount) {
            EXPECT_EQ(screen->m_FechAccount->text(), "F001");
        }
    }
    QMBUIStockBankCardTrans::SetRightPaneMaker(nullptr);
    // Without a maker of its own the pane is the workspace's collection page.
    ASSERT_NE(open(3808), nullptr);
    ASSERT_TRUE(screen->m_pRightView);
    // The pane has a page type of its own, while the global page number must still name the form.
    EXPECT_EQ(screen->m_pRightView->pageType(), 4301);
    EXPECT_EQ(g_nPageType, 3808) << "the page id stays the screen's";
    // A collection page made straight from the factory serves as the pattern. typeid on the
    // references compares the classes the objects really have, not the declared base.
    const auto collect = QMBUIBaseJYClientList::GetBaseSearchView(3814, CGRectMake(0, 0, 317, 335));
    ASSERT_TRUE(collect);
    const QMBUIBaseTradeView& pane = *screen->m_pRightView;
    EXPECT_EQ(typeid(pane), typeid(*collect));
    // Making page 3814 by hand goes through the same factory, so the global is set back to the
    // form's page before the pickers are tried.
    g_nPageType = 3808;

    // The pickers by their buttons: title, rows, and the field their id fills.
    struct PickerRow {
        std::uint32_t page;
        const char* button;
        const char* title;
        std::vector<std::string> listed;
        std::uint32_t id;
        const char* chosen;  // the field's text after row 1
    };
    const std::vector<std::string> banks = {"工商银行", "建设银行", "农业银行"};
    const std::vector<std::string> moneys = {"人民币", "美元"};
    const std::vector<std::string> accounts = {"F001", "F002", "F003"};
    const PickerRow pickers[] = {
        {3808, "bank", "请选择银行", banks, 0, "建设银行"},
        {3808, "money", "请选择币种", moneys, 1, "美元"},
        {3815, "in", "请选择转入账号", accounts, 5, "F002"},
        {3815, "out", "请选择转出账号", accounts, 6, "F002"},
        {4631, "bank", "选择转帐银行", banks, 0, "建设银行"},
        {4631, "money", "选择币种", moneys, 1, "美元"},
    };
    for (const PickerRow& p : pickers) {
        SCOPED_TRACE(std::to_string(p.page) + " " + p.button);
        ASSERT_NE(open(p.page), nullptr);
        const std::string which = p.button;
        // The name in the table selects both the button and the field below; the two chains must
        // keep the same order, and what is not named falls to the out account.
        platform::UIButton* button = which == "bank"    ? screen->B_Bank.get()
                                     : which == "money" ? screen->B_KindOfMoney.get()
                                     : which == "in"    ? screen->inAccountButton.get()
                                                        : screen->outAccountButton.get();
        QMBUIBaseTextField* field = which == "bank"    ? screen->T_Bank.get()
                                    : which == "money" ? screen->T_KindOfMoney.get()
                                    : which == "in"    ? screen->InAccountTextField.get()
                                                       : screen->outAccountTextField.get();
        ASSERT_NE(button, nullptr);
        touch(button);
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->titleView()->getText(), p.title);
        EXPECT_EQ(list->pickerData(), p.listed);
        // The id tells the form which field the choice is for, so a wrong one would fill another
        // field.
        EXPECT_EQ(list->droplistID(), p.id);
        // Row 1 and not 0, because the first bank is already shown on opening and choosing it
        // again would prove nothing.
        list->pickerView()->selectRow(1, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
        EXPECT_EQ(field->text(), p.chosen);
    }

    // A model without bank information: empty fields, and no picker opens.
    g_pBDTranseInfo->RemoveAllInfo();
    // The page is opened again after the model was emptied, since the fields are filled on
    // opening.
    ASSERT_NE(open(3808), nullptr);
    EXPECT_EQ(screen->T_Bank->text(), "");
    touch(screen->B_Bank.get());
    EXPECT_EQ(tradetest::openDropPicker(window.get()), nullptr);
}

// The same flag gives different answers by page. Flag "35" asks on 3808, 3811 and 4630 but not on
// 3809, 3818 or 4631; flag "2" asks on 3809 and 4631 but not on 3808 or 3811; "245" asks on both
// 3808 and 3809. A page has either the bank or the fund password field, and the test follows one
// field from the choice of the bank to the written request.
TEST_F(BankCardTransScreenTest, PasswordRuleFollowsTheBankFlagAndThePage) {
    struct RuleRow {
        std::uint32_t page;
        int bank;  // row of the bank picker: 0 "35", 1 "245", 2 "2"
        // True when the page shows the bank password, false when it shows the fund password.
        bool bankField;
        bool asked;
    };
    const RuleRow rows[] = {
        {3808, 0, true, true},   {3808, 1, true, true},   {3808, 2, true, false}, {3817, 2, true, false},
        {3809, 0, false, false}, {3809, 1, false, true},  {3809, 2, false, true}, {3818, 0, false, false},
        {3811, 0, true, true},   {3811, 2, true, false},  {3820, 2, true, false}, {4630, 2, true, false},
        {4630, 0, true, true},   {4631, 0, false, false}, {4631, 2, false, true},
    };
    for (const RuleRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " bank " + std::to_string(r.bank));
        ASSERT_NE(open(r.page), nullptr);
        QMBUINumTextField* field = r.bankField ? screen->m_Bankpwd.get() : screen->m_Fechpwd.get();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(screen->PasswordFieldOfKind(), field);
        // Filled before the pick so that the emptying can be seen. Row 0 is the bank already
        // chosen on opening, so choosing the same bank again must empty the field too.
        field->setText("123456");
        pick(screen->B_Bank.get(), r.bank);
        EXPECT_EQ(field->text(), "") << "a new bank empties the password";
        EXPECT_EQ(field->preString, "") << "and keeps no copy of it";
        EXPECT_EQ(field->isEnabled(), r.asked);
        const char* placeholder = r.bankField ? (r.asked ? "请输入银行密码" : "无需输入银行密码")
                                              : (r.asked ? "请输入资金密码" : "无需输入资金密码");
        ASSERT_TRUE(field->m_lblPlaceHolder);
        EXPECT_EQ(field->m_lblPlaceHolder->text(), placeholder);
        // A password put in anyway does not go out when none is asked.
        if (screen->SeliverMoney) screen->SeliverMoney->setText("100");
        // setText works on a disabled field as well, which puts a password where the user could
        // not type one.
        field->setText("654321");
        takeAlerts();
        confirm();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        const std::string sent = written();
        ASSERT_FALSE(sent.empty());
        const char* key = r.bankField ? "BANKPASSWORD" : "FETCHPASSWORD";
        EXPECT_EQ(tradetest::requestField(sent, key).value_or("<none>"), r.asked ? "654321" : "") << sent;
        if (r.page == 3808 || r.page == 3817 || r.page == 4630) {
            EXPECT_EQ(tradetest::requestField(sent, "FETCHPASSWORD"), tradetest::requestField(sent, "BANKPASSWORD"))
                << "the bank password goes under both keys";
        }
    }
}

// Each typed amount must either go out with exactly its value or be refused with one alert and an
// empty slot.
TEST_F(BankCardTransScreenTest, AmountsAreReadAsExactDecimals) {
    struct AmountRow {
        std::uint32_t page;
        const char* typed;
        const char* alert;   // nullptr: sent
        const char* volume;  // "BANKVOLUME=" when sent
    };
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold; read through one it
    // would go out as 16777216. 0.1234567 has seven decimals where the request has six, and it is
    // refused, not rounded. 0.00001 is refused as well, while 0.01 passes. An empty amount has its
    // own message on page 4630, but "abc" there gets the same one as on 3808.
    const AmountRow rows[] = {
        {3808, "", "输入金额无效", nullptr},
        {4630, "", "请输入金额!", nullptr},
        {3808, "0", "输入金额无效", nullptr},
        {3808, "0.00001", "输入金额无效", nullptr},
        {3808, "0.01", nullptr, "0.010000"},
        {3808, "123456.78", nullptr, "123456.780000"},
        {3808, "16777217", nullptr, "16777217.000000"},
        {4631, "16777217", nullptr, "16777217.000000"},
        {3809, "0.5", nullptr, "0.500000"},
        {3808, "12abc", "输入金额无效", nullptr},
        {3808, "1.2.3", "输入金额无效", nullptr},
        {3808, "-5", "输入金额无效", nullptr},
        {3808, "0.1234567", "输入金额无效", nullptr},
        {4630, "abc", "输入金额无效", nullptr},
    };
    for (const AmountRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " '" + r.typed + "'");
        ASSERT_NE(open(r.page), nullptr);
        screen->SeliverMoney->setText(r.typed);
        // Passwords are put in wherever the page has a field, so that a refusal can only come from
        // the amount.
        if (screen->m_Bankpwd) screen->m_Bankpwd->setText("111111");
        if (screen->m_Fechpwd) screen->m_Fechpwd->setText("222222");
        takeAlerts();
        confirm();
        if (r.alert) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
            EXPECT_EQ(waiting(), "") << "nothing goes out";
            continue;
        }
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        EXPECT_EQ(tradetest::requestField(waiting(), "BANKVOLUME").value_or("<none>"), r.volume);
        // The form keeps the same six-decimal text that the request carries.
        EXPECT_EQ(screen->m_fMoneyVolume, r.volume);
    }
}

// The page is opened once and the rows build on each other, as a choice stays on the form. The out
// account is checked before the in account: with neither chosen the first message names the out
// account, and once that is picked the second names the in account.
TEST_F(BankCardTransScreenTest, TransfersBetweenFundAccountsNeedBothAccounts) {
    ASSERT_NE(open(3815), nullptr);
    screen->SeliverMoney->setText("10");
    struct AccountRow {
        int out;  // picker row, -1 none
        int in;
        const char* alert;
    };
    // The last row chooses F001 on both sides and is still sent.
    const AccountRow rows[] = {{-1, -1, "转出帐号不能为空!"}, {0, -1, "转入帐号不能为空!"}, {0, 0, nullptr}};
    for (const AccountRow& r : rows) {
        SCOPED_TRACE(r.alert ? r.alert : "sent");
        if (r.out >= 0) pick(screen->outAccountButton.get(), r.out);
        if (r.in >= 0) pick(screen->inAccountButton.get(), r.in);
        takeAlerts();
        confirm();
        if (r.alert) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
            continue;
        }
        const std::string sent = waiting();
        EXPECT_EQ(tradetest::requestField(sent, "ACTION").value_or(""), "344");
        EXPECT_EQ(tradetest::requestField(sent, "OUTFUNDACCOUNT").value_or(""), "F001");
        EXPECT_EQ(tradetest::requestField(sent, "INFUNDACCOUNT").value_or(""), "F001") << "the server decides";
    }
}

// A bank name or fund account with bytes that do not decode: the pickers
// and fields show the rest with U+FFFD in their place, and a picked one goes
// back to the model, and so to the server, as the bytes it came as.
TEST_F(BankCardTransScreenTest, UndecodableEntriesAreShownAndGoBackAsTheyCame) {
    // The three bytes of U+FFFD in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    // 0xFF cannot begin a character in this encoding, so it alone is replaced and the characters
    // on both sides stay readable.
    const std::string brokenBank = gbkText("建设") + "\xFF" + gbkText("银行");
    // 0x81 opens a two-byte character but 0x20 cannot close one, so 0x81 is replaced and the space
    // survives: the field shows F0, U+FFFD, a space and 2. The literal is split because a 2 right
    // behind \x20 would be read as part of the escape.
    const std::string brokenAccount = "F0\x81\x20" "2";
    fillBankModel(*g_pBDTranseInfo, {{gbkText("工商银行"), "0102", "35", gbkText("人民币"), "RMB", "F001"},
                                      {brokenBank, "0103", "245", gbkText("人民币"), "RMB", brokenAccount}});

    struct UndecodedEntryCase {
        std::uint32_t page;
        std::vector<std::string> listed;  // by the picker of the case's button
        std::string shown;                // the field after row 1
        const char* key;                  // of the request line that carries row 1
        std::string sent;
    };
    // The bank goes back as its code, 0103, which is found through the chosen entry. The fund
    // account has no code, so its own bytes must come back unchanged, with 0x81 and not U+FFFD.
    const UndecodedEntryCase cases[] = {
        {3808, {"工商银行", "建设" + fffd + "银行"}, "建设" + fffd + "银行", "BANKINDENT", "0103"},
        {3815, {"F001", "F0" + fffd + " 2"}, "F0" + fffd + " 2", "INFUNDACCOUNT", brokenAccount},
    };
    for (const UndecodedEntryCase& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NE(open(c.page), nullptr);
        const bool bank = c.page == 3808;
        platform::UIButton* button = bank ? screen->B_Bank.get() : screen->inAccountButton.get();
        QMBUIBaseTextField* field = bank ? screen->T_Bank.get() : screen->InAccountTextField.get();
        touch(button);
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->pickerData(), c.listed);
        list->pickerView()->selectRow(1, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
        EXPECT_EQ(field->text(), c.shown);
        // Each page needs its other inputs before it will send: 3808 the password that flag 245
        // asks for, 3815 the out account.
        if (bank) {
            EXPECT_TRUE(screen->m_Bankpwd->isEnabled()) << "the flag of the bank as it came: 245";
            screen->m_Bankpwd->setText("654321");
        } else {
            pick(screen->outAccountButton.get(), 0);
        }
        screen->SeliverMoney->setText("100");
        takeAlerts();
        confirm();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        EXPECT_EQ(tradetest::requestField(waiting(), c.key), c.sent) << waiting();
        screen->EmptyInterface();
        takeAlerts();
    }
}

// Sends one request from each kind that has a bank and then looks for the password in the places
// that could still hold it: the model, the field's text and the field's copy of its earlier text.
TEST_F(BankCardTransScreenTest, PasswordsLeaveTheModelAndTheFieldsOnceWritten) {
    struct SentRow {
        std::uint32_t page;
        const char* action;
    };
    // 3808 and 3809 share action 126, and 4630 and 4631 share 425, so on these pages the action
    // alone does not tell the direction.
    const SentRow rows[] = {{3808, "126"}, {3809, "126"}, {3811, "128"}, {3817, "345"}, {3820, "346"}, {4630, "425"}, {4631, "425"}};
    for (const SentRow& r : rows) {
        SCOPED_TRACE(r.page);
        ASSERT_NE(open(r.page), nullptr);
        pick(screen->B_Bank.get(), 1);  // asks for every password
        if (screen->SeliverMoney) screen->SeliverMoney->setText("100");
        if (screen->m_Bankpwd) screen->m_Bankpwd->setText("111111");
        if (screen->m_Fechpwd) screen->m_Fechpwd->setText("222222");
        confirm();
        const std::string sent = written();
        EXPECT_EQ(tradetest::requestField(sent, "ACTION").value_or(""), r.action);
        // A page has one of the two password fields, and which one it is decides the key to look
        // under.
        const bool fund = screen->m_Fechpwd != nullptr;
        EXPECT_EQ(tradetest::requestField(sent, fund ? "FETCHPASSWORD" : "BANKPASSWORD").value_or(""),
                  fund ? "222222" : "111111");
        // What the model would write now carries no password.
        QMBCardBankTransform* model = screen->Model();
        // A second request is built straight from the model, past the form. Both password keys
        // must be there and be empty, so a later request cannot carry the earlier password.
        const std::string again = QMBMoneyRequestProbe::Text(model->MakeStrBankToDealer());
        EXPECT_EQ(tradetest::requestField(again, "BANKPASSWORD").value_or("<none>"), "");
        EXPECT_EQ(tradetest::requestField(again, "FETCHPASSWORD").value_or("<none>"), "");
        // Nor does the fields' copy of their previous text.
        for (QMBUINumTextField* field : {screen->m_Bankpwd.get(), screen->m_Fechpwd.get()}) {
            if (!field) continue;
            EXPECT_EQ(field->text(), "");
            EXPECT_EQ(field->preString, "");
        }
    }
}

TEST_F(BankCardTransScreenTest, MarginTransfersCarryTheMarginTokenAndHeader) {
    // An older token is put in on purpose: confirming has to replace it with the token of the
    // margin login before the request is written.
    const QMBCHqDataBuffer stale("OLDTOKEN");
    g_pRZRQBDTranseInfo->SetToken(&stale);
    ASSERT_NE(open(4630), nullptr);
    pick(screen->B_Bank.get(), 1);
    // Bank row 1 and currency row 1 together belong to F002, so the account in the request proves
    // that both choices were used.
    pick(screen->B_KindOfMoney.get(), 1);
    screen->SeliverMoney->setText("300");
    screen->m_Bankpwd->setText("111111");
    confirm();
    EXPECT_EQ(bufferText(g_pRZRQBDTranseInfo->GetToken()), "MARGINTOKEN") << "copied before the request";
    EXPECT_EQ(bufferText(g_pBDTranseInfo->GetToken()), "") << "the stock model is not touched";
    const std::string sent = waiting();
    EXPECT_EQ(tradetest::requestField(sent, "ACTION").value_or(""), "425");
    EXPECT_EQ(tradetest::requestField(sent, "FUNDACCOUNT").value_or(""), "F002")
        << "the fund account of the chosen bank and currency";
    // Margin requests number from 20000000 upwards and stock requests stay below. A missing number
    // reads as 0 and fails the check.
    EXPECT_GE(std::atoll(tradetest::requestField(sent, "Reqno").value_or("0").c_str()), 20000000) << "margin header";
}

TEST_F(BankCardTransScreenTest, RepliesShowTheServerTextAndRefreshTheAvailableAmount) {
    // The constructor gets only a frame, so the kind of page has to be in the global before the
    // screen is made. open() is not used because it would answer the first query, and this test
    // looks at that query itself.
    g_nPageType = 3818;
    screen = platform::New<QMBUIStockBankCardTrans>(CGRectMake(0, 0, 600, 335));
    window->addSubview(screen);
    screen->viewDidAppear(true);
    const std::string key = std::to_string(screen->GetRequesterKey());
    // Nothing is asked at the moment of opening; the query comes when the 0.1 s are over.
    EXPECT_EQ(query(), "");
    loop->advance(0.1);
    EXPECT_EQ(tradetest::requestField(query(), "Action").value_or(""), "194") << "asked as the screen opens";
    struct AvailableRow {
        const char* name;
        const char* amountKey;
        std::vector<std::vector<std::string>> grid;
        const char* shown;
    };
    // Both index names point at column 2 here, and the row is found by the fund account, not by
    // its position: in the last case F001 stands second and its 5000.00 is shown. A row too short
    // for the column leaves the field empty and does not fall back on the 300.00 of F002. The
    // cases that show nothing come first, while the field is still empty.
    const AvailableRow available[] = {
        {"no column numbers", nullptr, {{"a", "b", "c"}, {"F001", "x", "5000.00"}}, ""},
        {"a short first row", "AvailableIndex", {{"a", "b", "c"}, {"F001", "x"}, {"F002", "y", "300.00"}}, ""},
        {"the usable column", "UsableIndex", {{"a", "b", "c"}, {"F001", "x", "4000.00"}}, "4000.00"},
        {"the available column", "AvailableIndex", {{"a", "b", "c"}, {"F002", "y", "300.00"}, {"F001", "x", "5000.00"}},
         "5000.00"},
    };
    for (const AvailableRow& r : available) {
        SCOPED_TRACE(r.name);
        testserver::ReplyText reply;
        reply.field("Action", "194").field("IphoneKey", key).field("ErrorNo", "0").field("fundaccountIndex", "0");
        if (r.amountKey) reply.field(r.amountKey, "2");
        reply.grid(r.grid);
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(screen->m_textAvailableVolume->text(), r.shown) << "the amount of the fund account F001";
    }

    struct ReplyRow {
        const char* action;
        const char* message;
        bool refresh;
    };
    // The three transfer answers set off a new query whatever the page's own action is; the
    // balance answer, 346, does not, as no money moved.
    const ReplyRow rows[] = {{"345", "转账成功", true}, {"126", "转账已受理", true}, {"344", "内转成功", true}, {"346", "余额 100.00", false}};
    for (const ReplyRow& r : rows) {
        SCOPED_TRACE(r.action);
        // Emptied so that a query found below comes from this reply and not from the one before.
        screen->m_strSending.Empty();
        testserver::ReplyText reply;
        reply.field("Action", r.action).field("IphoneKey", key).field("ErrorNo", "0");
        reply.field("ErrorMessage", testserver::account::gbk(r.message));
        takeAlerts();
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.message});
        // Checked on both sides of the delay: nothing directly after the answer, the query once
        // 0.1 s have passed.
        EXPECT_EQ(query(), "");
        loop->advance(0.1);
        EXPECT_EQ(tradetest::requestField(query(), "Action").value_or(""), r.refresh ? "194" : "");
    }
    // A reply for another key is not this screen's.
    testserver::ReplyText other;
    // The check relies on the screen's own key not being 1.
    other.field("Action", "126").field("IphoneKey", "1").field("ErrorNo", "0").field("ErrorMessage", "x");
    takeAlerts();
    tradetest::offerTradeReply(other.text());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

// The connection is down: a transfer confirmed in the 0.1 s between an
// answer and the available-amount query it sets off keeps waiting; the query
// waits behind it, a second "确定" is refused, and the end of its login
// drops it with a message.
TEST_F(BankCardTransScreenTest, AWaitingTransferIsNotReplacedAndEndsWithItsLogin) {
    struct WaitingCase {
        std::uint32_t page;
        const char* answered;  // the answer that sets the query off
        const char* action;    // of the transfer that waits
    };
    // The answer need not match the page's own action: 3809 gets a 344 and 3818 a 126, and the
    // query is set off all the same. The waiting transfer carries the action of its page.
    const WaitingCase cases[] = {{3808, "126", "126"}, {3809, "344", "126"}, {3815, "344", "344"},
                                 {3817, "345", "345"}, {3818, "126", "345"}};
    // Fills in whichever password fields the page has, so one helper serves the five kinds.
    const auto fill = [this](const char* amount) {
        screen->SeliverMoney->setText(amount);
        if (screen->m_Bankpwd) screen->m_Bankpwd->setText("111111");
        if (screen->m_Fechpwd) screen->m_Fechpwd->setText("222222");
    };
    for (const WaitingCase& c : cases) {
        SCOPED_TRACE(c.page);
        // Each case ends by taking the stock login away, so the next one has to set it again
        // before it opens a page.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        ASSERT_NE(open(c.page), nullptr);
        // This kind refuses to send until both accounts are chosen.
        if (c.page == 3815) {
            pick(screen->outAccountButton.get(), 1);
            pick(screen->inAccountButton.get(), 0);
        }
        testserver::ReplyText reply;
        reply.field("Action", c.answered).field("IphoneKey", std::to_string(screen->GetRequesterKey()));
        reply.field("ErrorNo", "0").field("ErrorMessage", testserver::account::gbk("转账成功"));
        takeAlerts();
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"转账成功"});

        // The transfer is confirmed 0.05 s after the answer, while the query is still to come. The
        // full delay further down brings the time to 0.15 s, past the moment the query is due.
        loop->advance(QMBUIStockBankCardTrans::kQueryDelay / 2);
        fill("200");
        confirm();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        const std::string sent = waiting();
        ASSERT_EQ(tradetest::requestField(sent, "ACTION").value_or(""), c.action);
        EXPECT_EQ(tradetest::requestField(sent, "BANKVOLUME").value_or(""), "200.000000");
        loop->advance(QMBUIStockBankCardTrans::kQueryDelay);
        EXPECT_EQ(waiting(), sent) << "the transfer still waits";
        EXPECT_EQ(tradetest::requestField(query(), "Action").value_or(""), "194") << "the query waits behind it";

        // The overlay given up by its "取消": the form is in reach again.
        ASSERT_TRUE(screen->m_pTimerView);
        touch(screen->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag));
        fill("300");
        confirm();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIStockBankCardTrans::kRequestWaiting});
        // The slot must still hold the text with 200, not the 300 typed since.
        EXPECT_EQ(waiting(), sent) << "a second transfer does not write over the first";

        // Only the stock login ends. The waiting transfer was written under it, so it must leave
        // the slot, and the user is told once.
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
        EXPECT_EQ(waiting(), "") << "dropped with its login";
    }
}

TEST_F(BankCardTransScreenTest, MarginMaximumComesFromItsReply) {
    ASSERT_NE(open(4631), nullptr);
    // The maximum is a member of the margin class, so the fixture's base pointer has to be cast.
    auto* margin = dynamic_cast<QMBUIStockRZRQBankCardTrans*>(screen.get());
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->m_textMaxMoney->text(), "") << "the connection is down: nothing arrives";
    // The field only shows the server's figure; the user cannot type in it.
    EXPECT_FALSE(margin->m_textMaxMoney->isEnabled());
    const std::string key = std::to_string(screen->GetRequesterKey());
    struct MaxRow {
        const char* name;
        const char* index;
        std::vector<std::vector<std::string>> grid;
        const char* shown;
    };
    // ZJKYIndex names the column and the figure is read from grid row 1, below the headings:
    // column 1 there is 88000.50. A grid of headings alone, a reply without the index, or column 3
    // in a row of two cells leaves the field empty.
    const MaxRow rows[] = {
        {"no row 1", "1", {{"a", "b"}}, ""},
        {"no column number", nullptr, {{"a", "b"}, {"x", "88000.50"}}, ""},
        {"a short row", "3", {{"a", "b"}, {"x", "88000.50"}}, ""},
        {"the cell", "1", {{"a", "b"}, {"x", "88000.50"}}, "88000.50"},
    };
    for (const MaxRow& r : rows) {
        SCOPED_TRACE(r.name);
        testserver::ReplyText reply;
        reply.field("Action", "406").field("IphoneKey", key).field("ErrorNo", "0");
        if (r.index) reply.field("ZJKYIndex", r.index);
        reply.grid(r.grid);
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(margin->m_textMaxMoney->text(), r.shown);
    }
    // A transfer's answer is shown and nothing more is asked.
    testserver::ReplyText done;
    done.field("Action", "425").field("IphoneKey", key).field("ErrorNo", "0");
    done.field("ErrorMessage", testserver::account::gbk("转账成功"));
    takeAlerts();
    tradetest::offerTradeReply(done.text());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"转账成功"});
    // 0.2 s is twice the delay after which the stock form asks again, so a query set off by this
    // answer would be seen.
    loop->advance(0.2);
    EXPECT_EQ(query(), "");
}

// A refusal shows the server's text; an ended session logs out of the
// login of the page and opens it again.
TEST_F(BankCardTransScreenTest, ErrorsShowTheTextAndEndedSessionsLogOut) {
    // The observer notes the numbers of the messages the screen posts, in order. It refers to this
    // local list, so it is removed before the test ends.
    std::vector<int> posted;
    QMBUIBaseMessage::SetMessageObserver(
        [&posted](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    struct ErrorRow {
        std::uint32_t page;
        const char* error;
        std::vector<int> posted;
    };
    // -170 is a plain refusal and posts nothing. The other codes end the session and post two
    // messages, first the logout and then the login page: 3802 and 3801 for the stock account,
    // 4650 and 4649 for the margin account.
    const ErrorRow rows[] = {
        {3808, "-170", {}},
        {3808, "-207001", {3802, 3801}},
        {4630, "-204009", {4650, 4649}},
        {4631, "-204007", {4650, 4649}},
    };
    for (const ErrorRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " " + r.error);
        ASSERT_NE(open(r.page), nullptr);
        // Cleared after the page is open, so that only what the reply sets off is compared.
        posted.clear();
        testserver::ReplyText reply;
        reply.field("Action", r.page == 3808 ? "126" : "425").field("IphoneKey", std::to_string(screen->GetRequesterKey()));
        reply.field("ErrorNo", r.error).field("ErrorMessage", testserver::account::gbk("银行密码错误"));
        takeAlerts();
        tradetest::offerTradeReply(reply.text());
        // The server's text is shown in both cases, also when the session has ended.
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"银行密码错误"});
        EXPECT_EQ(posted, r.posted);
        loop->advance(0.2);
        EXPECT_EQ(query(), "") << "no query follows a refusal";
    }
    QMBUIBaseMessage::SetMessageObserver(nullptr);
}

// The clock is set to both sides of the UTC midnight, where the UTC date and the Beijing date
// differ for one row and agree for the next.
TEST_F(BankCardTransScreenTest, HistoryAsksForTheBeijingDay) {
    struct HistoryRow {
        std::uint32_t page;
        double clock;  // seconds since 1970, UTC
        const char* action;
        const char* day;
    };
    // 2026-12-14 23:30 UTC is 07:30 on the 15th in Beijing; 00:30 UTC is 08:30.
    const double before8 = 1797291000, after8 = 1797294600;
    // before8 is still the 14th in UTC, so a request dated by UTC would fail the first row; eight
    // hours more make it 07:30 on the 15th. after8 lies an hour later and gives the same day.
    // Adding 86400 s, one whole day, moves the last row to the 16th.
    const HistoryRow rows[] = {
        {3810, before8, "127", "20261215"},
        {3810, after8, "127", "20261215"},
        {3819, before8, "341", "20261215"},
        {4632, before8, "426", "20261215"},
        {4632, after8 + 86400, "426", "20261216"},
    };
    for (const HistoryRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " at " + std::to_string(r.clock));
        // Set before the page is made, because the request is written with its dates as the page
        // appears.
        loop->setWallClock(r.clock);
        if (history) history->removeFromSuperview();
        history = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(r.page, CGRectMake(0, 0, 899, 700)));
        ASSERT_TRUE(history);
        window->addSubview(history);
        history->viewDidAppear(true);
        // The history writes its request to its own comm object, so it is read there and not from
        // the transfer slot.
        const std::string sent = tradetest::requestText(*history->m_pComm());
        EXPECT_EQ(tradetest::requestField(sent, "ACTION").value_or(""), r.action);
        // Begin and end are the same day, so the history covers today alone.
        EXPECT_EQ(tradetest::requestField(sent, "BANKBEGINDATE").value_or(""), r.day);
        EXPECT_EQ(tradetest::requestField(sent, "BANKENDDATE").value_or(""), r.day);
        // The password key has to be there but empty.
        EXPECT_EQ(tradetest::requestField(sent, "BANKPASSWORD").value_or("<none>"), "");
        EXPECT_EQ(tradetest::requestField(sent, "BANKINDENT").value_or(""), "0102") << "the first bank";
        EXPECT_EQ(tradetest::requestField(sent, "MONEYTYPE").value_or("<none>"), "");
        // The first request starts at row 0 and asks for ten.
        EXPECT_EQ(tradetest::requestField(sent, "StartPos").value_or(""), "0");
        EXPECT_EQ(tradetest::requestField(sent, "MaxCount").value_or(""), "10");
        EXPECT_EQ(tradetest::requestField(sent, "Volume").value_or(""), "10");
        const bool margin = r.page == 4632;
        // One comparison covers both sides: margin history must be at or above 20000000 and stock
        // history below it.
        EXPECT_EQ(std::atoll(tradetest::requestField(sent, "Reqno").value_or("0").c_str()) >= 20000000, margin);
    }
    // Without bank information nothing is asked.
    g_pBDTranseInfo->RemoveAllInfo();
    // Called directly, without a page: with no bank to ask about it returns false and leaves the
    // text empty.
    QMBCHqDataBuffer text;
    EXPECT_FALSE(QMBUISearchBankCardComm::SetBankTransHistory(&text, 77));
    EXPECT_EQ(bufferText(text), "");
}

}  // namespace

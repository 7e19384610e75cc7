// The branch pickers of the login screens, opened from their own controls
// and confirmed with "确定" without a turn of the wheel, over branch lists
// the in-process test server sends (the launch screen's and the trade login
// dialog's begin with a blank row): a picker opens on the branch chosen, on
// the first branch while none is, and "确定" keeps it.
#include "LoginScreenTestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "login/LoginShellHooks.h"
#include "login/QMBAddAccountViewController.h"
#include "login/QMBLoginAccounts.h"
#include "login/QMBLoginViewController.h"
#include "login/QMBUIVQPLViewController.h"
#include "login/QMBVQPLLoginViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/VantleAppDelegate.h"
#include "shell/VQUIDropPickerView.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr std::int32_t kPickerSystemLoginBit = 0x10000;

enum class PickerScreen { Launch, TradeDialog, AddAccount };

struct PickerCase {
    const char* name;
    PickerScreen screen;
    const char* chosenFirst;  // the branch turned to and confirmed first; nullptr: none
    const char* opensOn;      // the branch the picker opens on, and keeps
    const char* branchIndex;  // what the login sends for it (login screens only)
};

const PickerCase kPickerCases[] = {
    {"LaunchNoneChosen", PickerScreen::Launch, nullptr, "上海营业部", "0101"},
    {"LaunchOneChosen", PickerScreen::Launch, "深圳营业部", "深圳营业部", "0102"},
    {"DialogNoneChosen", PickerScreen::TradeDialog, nullptr, "上海营业部", "0101"},
    {"DialogOneChosen", PickerScreen::TradeDialog, "深圳营业部", "深圳营业部", "0102"},
    {"AddAccountNoneChosen", PickerScreen::AddAccount, nullptr, "上海营业部", nullptr},
    {"AddAccountOneChosen", PickerScreen::AddAccount, "深圳营业部", "深圳营业部", nullptr},
};

void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.name; }

class BranchPickerTest : public logintest::LoginScreenTest, public ::testing::WithParamInterface<PickerCase> {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        if (HasFatalFailure()) return;
        InstallLoginShellHooks();
        g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
        ResetLoginLists();
        savedConfig = std::move(g_pSystermConfig);
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        g_navigationController = rootNav.get();
        g_pCurrentShowVC = root.get();
    }
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        launch.reset();
        dialog.reset();
        login.reset();
        add.reset();
        window.reset();
        delegate.reset();
        rootNav.reset();
        root.reset();
        g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
        g_pSystermConfig = std::move(savedConfig);
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }

    // The application delegate's first page; its form comes in and the
    // branch list it asked for at set-up comes back.
    void showLaunch() {
        delegate = std::make_unique<VantleAppDelegate>();
        g_pAppDelegate = delegate.get();
        window->setHidden(true);
        delegate->ShowLaunchViewController();
        window = delegate->window;
        launch = std::dynamic_pointer_cast<QMBUIVQPLViewController>(
            delegate->vqplLoginNavController->topViewController()->weak_from_this().lock());
        ASSERT_TRUE(launch);
        loop->advance(1.0);
        finishAnimations();
        loop->advance(1.6);
        finishAnimations();
        ASSERT_TRUE(waitFor([&] { return g_YYBListArray.size() == 4; }));
        ASSERT_EQ(launch->m_nsYybList->text(), "选择营业部");
    }
    // The dispatcher's trade login; with no branch list stored it asks the
    // server for one.
    void openDialog() {
        QMBServerListDeal::SetTradeLogState(1, kPickerSystemLoginBit);
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN, 0, 0);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        dialog = std::dynamic_pointer_cast<QMBVQPLLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(dialog);
        finishAnimations();
        loop->advance(0.1);
        ASSERT_TRUE(waitFor([&] { return dialog->exchange().DialogYYBList().size() == 3; }));
        ASSERT_EQ(dialog->m_nsYybList->text(), "选择营业部");
    }
    // The saved-account login's "添加", the broker the server lists first,
    // and the branches it sends for that broker.
    void openAddAccount() {
        QMBLoginViewController::Present(JY_LOGIN_STOCK, nullptr);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        login = std::dynamic_pointer_cast<QMBLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(login);
        finishAnimations();
        loop->advance(QMBLoginViewController::kReflushSeconds);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size() == 1; }));
        tap(login->btAdd.get());
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return g_ZQGSListArray.size() == 2; }));
        loop->advance(0.5);
        finishAnimations();
        nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        add = std::dynamic_pointer_cast<QMBAddAccountViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(add);
        login.reset();
        tap(add->btnSelectZQGS.get());
        finishAnimations();
        ASSERT_TRUE(add->shownPicker());
        tap(add->shownPicker()->toolBar()->buttonSelect());
        loop->advance(0.1);
        loop->advance(0.2);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return add->pickerDataYYB.size() == 3; }));
        ASSERT_EQ(add->tfYYB->text(), "");
    }
    void show(PickerScreen screen) {
        if (screen == PickerScreen::Launch) showLaunch();
        if (screen == PickerScreen::TradeDialog) openDialog();
        if (screen == PickerScreen::AddAccount) openAddAccount();
    }

    // The screen's branch control: the label of the login screens, the
    // list button beside the field of the add page.
    const platform::UIView* branchControl() const {
        if (launch) return launch->m_nsYybList.get();
        if (dialog) return dialog->m_nsYybList.get();
        return add->btnSelectYYB.get();
    }
    VQUIDropPickerView* shownPicker() const {
        if (launch) return launch->shownPicker();
        if (dialog) return dialog->shownPicker();
        VQUIDropPickerView* picker = add->shownPicker();
        return picker && picker->superview() ? picker : nullptr;
    }
    std::string branchShown() const {
        if (launch) return launch->m_nsYybList->text();
        if (dialog) return dialog->m_nsYybList->text();
        return add->tfYYB->text();
    }
    const std::string* branchIndex() const {
        if (launch) return &launch->exchange().m_YybIndex;
        if (dialog) return &dialog->exchange().m_YybIndex;
        return nullptr;
    }
    // Taps the branch control; the picker it opens, or nullptr.
    VQUIDropPickerView* openBranchPicker() {
        tap(branchControl());
        finishAnimations();
        return shownPicker();
    }
    // The text of the row the wheel stands on.
    static std::string rowUnderWheel(VQUIDropPickerView& picker) {
        const int row = picker.pickerView()->selectedRowInComponent(0);
        const auto& rows = picker.pickerData();
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : "(no row)";
    }
    void pressOK(VQUIDropPickerView& picker) {
        tap(picker.toolBar()->buttonSelect());
        loop->advance(0.1);
        finishAnimations();
    }

    testsupport::ScopedShellHooks savedHooks;
    std::unique_ptr<QMBCSystermConfig> savedConfig;
    std::unique_ptr<VantleAppDelegate> delegate;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    std::shared_ptr<QMBUIVQPLViewController> launch;
    std::shared_ptr<QMBVQPLLoginViewController> dialog;
    std::shared_ptr<QMBLoginViewController> login;
    std::shared_ptr<QMBAddAccountViewController> add;
};

}  // namespace

TEST_P(BranchPickerTest, OpensOnTheChosenBranchAndOKWithoutATurnKeepsIt) {
    const PickerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(show(c.screen));

    if (c.chosenFirst) {
        VQUIDropPickerView* picker = openBranchPicker();
        ASSERT_TRUE(picker);
        const auto& rows = picker->pickerData();
        const auto at = std::find(rows.begin(), rows.end(), std::string(c.chosenFirst));
        ASSERT_NE(at, rows.end());
        picker->pickerView()->selectRow(static_cast<int>(at - rows.begin()), 0, false);
        pressOK(*picker);
        ASSERT_EQ(branchShown(), c.chosenFirst);
    }

    // Twice: the branch "确定" kept is the one the picker opens on next.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("opened " + std::to_string(round) + " times");
        VQUIDropPickerView* picker = openBranchPicker();
        ASSERT_TRUE(picker);
        EXPECT_EQ(rowUnderWheel(*picker), c.opensOn);
        if (round == 1) saveScreen(std::string("branch-picker-") + c.name + ".png");
        pressOK(*picker);
        EXPECT_FALSE(shownPicker());
        EXPECT_EQ(branchShown(), c.opensOn);
        if (c.branchIndex) {
            ASSERT_TRUE(branchIndex());
            EXPECT_EQ(*branchIndex(), c.branchIndex);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoginScreens, BranchPickerTest, ::testing::ValuesIn(kPickerCases),
                         [](const ::testing::TestParamInfo<PickerCase>& row) { return std::string(row.param.name); });

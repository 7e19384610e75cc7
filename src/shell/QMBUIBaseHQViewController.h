#pragma once
// The base of the pages whose main view is a quote view: the button strip
// in the title bar and its commands (buy, sell and cancel orders for the
// page's stock, asking for the stock trade login first when needed; stock
// search; adding or removing the stock in user-stock list 0; stock
// evaluation), and the page's quote message window on the quote connection
// while the page is shown.
//
// A chart order that waits for a trade login is kept in nFlag (1 buy,
// 2 sell, 3 cancel orders) with the button in m_nNowSender; the trade login
// pages resume it through ResumeChartOrder after a successful stock login
// and drop it through AbandonChartOrder when the login is given up. A page
// that is hidden or goes drops it too.
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellPages.h"
#include "shell/ShellTradePages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class UIView;
}

class QMBUIBaseHQViewController : public QMBUIBaseIPadViewController, public QMBRightChartStripDelegate {
public:
    static constexpr int kStripTag = 4096;
    static constexpr int kStripHeight = 44;
    static constexpr int kDefaultStripWidth = 360;
    static constexpr double kMaxAnchorX = 935;
    static constexpr int kBuyPageId = MSG_SHOW_BUY;
    static constexpr int kSellPageId = MSG_SHOW_SELL;
    static constexpr int kWithdrawPageId = tradepage::kStockWithdraw;
    enum ChartOrder : std::int32_t { kNoOrder = 0, kBuy = 1, kSell = 2, kWithdraw = 3 };

    QMBUIBaseHQViewController() = default;
    ~QMBUIBaseHQViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The base takes the stock; a taken stock renames the add/remove button
    // (not on page type 1).
    int SetStock(const StockUserInfo* pStock) override;
    // Posts MSG_EDIT_USER_STOCK.
    void OnEditUserStock();
    // The strip's add/remove button after the page's stock: "删除自选" when it
    // is in user-stock list 0, else "添加自选".
    void ChangeNavTitle();
    virtual void OnShowMessageBox(int nIndex) { (void)nIndex; }

    // The strip's commands.
    void AddAndDelStock(platform::UIView* sender) override;
    void ChartStockBuy(platform::UIView* sender) override;
    void ChartStockSell(platform::UIView* sender) override;
    void ChartStockWithdraw(platform::UIView* sender) override;
    void ChartSearchStock(platform::UIView* sender) override;
    void stockEvaluation() override;

    void CreateTitleView() override;
    void LayoutTitleView() override;
    void CreateNavTitleView();
    // The rectangle of the last chart button (zero without a strip); n = 1
    // runs the search again from it, n = 0 the cancel orders.
    CGRect GetNowButtonRect(int nIndex) override;
    using QMBMyTimerViewController::SetFieldTextValue;
    // The text of the strip's search bar.
    void SetFieldTextValue(const std::string& text);
    // The popover anchor of a strip button: its rectangle moved below the
    // bar (above it before system version 7), never right of x = 935.
    CGRect ChartAnchorRect(platform::UIView* sender);

    // Keeps or takes the page's message window on the quote connection.
    void OnAddHQComm() { QMBUIBaseViewController::OnAddHQComm(); }
    void OnRemoveHQComm() { QMBUIBaseViewController::OnRemoveHQComm(); }

    // After a successful stock trade login: when the page is a quote page
    // with a chart order waiting, carries it out with its button. True when
    // one was resumed.
    static bool ResumeChartOrder(platform::UIViewController* pShown);
    // The login was given up: the waiting order is dropped.
    static void AbandonChartOrder(platform::UIViewController* pShown);

    QMBRightChartStrip* strip() const;
    platform::UIView* m_pNavTitleView() const { return m_strip.get(); }
    platform::UIView* m_nNowSender() const { return m_sender.get(); }
    void setM_nNowSender(platform::UIView* sender);

    std::int32_t m_nNavTitleWidth = kDefaultStripWidth;
    std::int32_t m_nHaveRightButton = 0;
    std::int32_t nFlag = kNoOrder;

private:
    // Without a stock trade login: remembers the order and asks for the login.
    bool needLogin(ChartOrder order, platform::UIView* sender);
    void showOrderSheet(const std::string& title, int nPageId, platform::UIView* sender);
    void dropChartOrder();

    std::shared_ptr<platform::UIView> m_strip;
    platform::Weak<platform::UIView> m_sender;
};

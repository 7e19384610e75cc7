#pragma once
// What the shell's bases and the dispatcher ask of views and pages that
// later subsystems build (the quote views, the chart, list, search and
// login pages). Those classes adopt the interface of their role; the shell
// asks only what an object answers (a cast to the interface stands for
// "is a page of that class" or "answers the operation"). Pages are made by
// the page factory of ShellHooks, by the name of their interface file.
#include "core/QMBCHqDataBuffer.h"
#include "core/StockRecords.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCMsgWnd;
class QMBReportInfo;
class QMBUIMessage;
class QMBUIBaseNavController;
class QMBCInfoBase;
namespace platform {
class UISearchBar;
class UIView;
}  // namespace platform

// A quote view: a view holding one stock and one quote message window.
class QMBQuoteView {
public:
    virtual ~QMBQuoteView() = default;
    // Its message window, or none.
    virtual QMBCMsgWnd* GetMsgWnd() = 0;
    // Gives the view a new message window.
    virtual void setM_pMsgDraw(std::shared_ptr<QMBCMsgWnd> pMsgWnd) = 0;
    // Builds its display objects over the rectangle, with or without a refresh.
    virtual void NewDispObject(CGRect rect, int bRefresh) = 0;
    virtual void SetStock(const StockUserInfo* pStock) = 0;
    virtual void RequestData(const StockUserInfo* pStock) = 0;
    // Forgets the touch it was tracking.
    virtual void ClearTouchPoint() = 0;
    // Empties the recent-browse list and shows it.
    virtual void ClearRecentList() = 0;
    // Asks whether to empty the user stocks, and posts the clearing on "yes".
    virtual void ClearUserStockList() = 0;
};

// The full-page time-share, K-line and price pages.
enum class QMBChartPageKind { FenShi, Tech, NewPrice };
class QMBChartPage {
public:
    virtual ~QMBChartPage() = default;
    virtual QMBChartPageKind ChartPageKind() const = 0;
};

// The combined-ranking page.
class QMBSpacialReportPage {
public:
    virtual ~QMBSpacialReportPage() = default;
    // Copies the record and rebuilds its nine ranking windows (bReq: request now).
    virtual void InitReport(const QMBReportInfo* pInfo, int bReq) = 0;
};

// The single-stock page.
class QMBStockDisplayPage {
public:
    virtual ~QMBStockDisplayPage() = default;
    virtual void setShowKLine(bool bShowKLine) = 0;
};

// The history time-share sheet.
class QMBHistoryTrendPage {
public:
    virtual ~QMBHistoryTrendPage() = default;
    virtual void setM_bHaveToolbar(bool bHaveToolbar) = 0;
};

// The stock query page.
class QMBStockQueryPage {
public:
    virtual ~QMBStockQueryPage() = default;
    virtual void setNeedCancelButton(bool bNeed) = 0;
    virtual void setSearchOrAddSotck(int nMode) = 0;
};

// The user-stock editing page.
class QMBEditUserStockPage {
public:
    virtual ~QMBEditUserStockPage() = default;
    // Offers to add the stock to the user stocks.
    virtual void AddStock(const StockUserInfo* pStock) = 0;
};

// A quote list page (the quote tab).
class QMBReportListPage {
public:
    virtual ~QMBReportListPage() = default;
    // Selects the stock in the list; bSendPush asks for its pushes later.
    virtual void SetStock(const StockUserInfo* pStock, bool bSendPush) = 0;
};

// A news centre that shows the news of a searched stock.
class QMBSearchStockPage {
public:
    virtual ~QMBSearchStockPage() = default;
    virtual void SetSearchStock(const StockUserInfo* pStock) = 0;
};

// The trading workspace.
class QMBTradeWorkspacePage {
public:
    virtual ~QMBTradeWorkspacePage() = default;
    // 2 after a logout, 3 after a login.
    virtual void TradeLoginChange(int nChange) = 0;
    virtual std::uint32_t TradePageType() const = 0;
};

// The trade login dialog.
class QMBTradeLoginPage {
public:
    virtual ~QMBTradeLoginPage() = default;
    // 1 stock, 16 margin.
    virtual void setM_nLoginType(int nLoginType) = 0;
    // The tab to show after a successful login.
    virtual void setM_pTabBarShowVC(platform::UIViewController* pTab) = 0;
    // The login is shown for the trading workspace now shown.
    virtual void setSelfViewLogin(bool bSelf) = 0;
};

// The system login and phone registration pages: they keep the message
// that waits for the login and give it back to QMBUIBaseMessage::OnDealMessage.
class QMBSystermLoginPage {
public:
    virtual ~QMBSystermLoginPage() = default;
    virtual void setM_nLoginType(int nLoginType) = 0;
    virtual void setM_pMsg(std::unique_ptr<QMBUIMessage> pMsg) = 0;
    virtual void setM_fTimeSpace(float fTimeSpace) = 0;
};

// Root pages that form sheets size by their class.
// Other roots (Plain) keep the platform's form sheet frame.
enum class QMBFormSheetKind { LoginView, SystermLogin, AddAccount, PopBuySale, HistoryTrend, Plain };
class QMBFormSheetPage {
public:
    virtual ~QMBFormSheetPage() = default;
    virtual QMBFormSheetKind FormSheetKind() const = 0;
};

// The bottom marquee strip of the pages (a view made by the news subsystem).
class QMBMarqueeStrip {
public:
    virtual ~QMBMarqueeStrip() = default;
    virtual void viewDidAppear(bool animated) = 0;
    virtual void viewDidDisappear(bool animated) = 0;
    // Start 1 (force 0): scroll and request unless both timers run; start 0: stop.
    virtual void StarScroll(int nStart, int nForce) = 0;
};

// The actions of the quote pages' button strip, answered by the quote page
// base; sender is the button that was pressed.
class QMBRightChartStripDelegate {
public:
    virtual ~QMBRightChartStripDelegate() = default;
    virtual void ChartStockBuy(platform::UIView* sender) = 0;
    virtual void ChartStockSell(platform::UIView* sender) = 0;
    virtual void ChartStockWithdraw(platform::UIView* sender) = 0;
    virtual void ChartSearchStock(platform::UIView* sender) = 0;
    virtual void AddAndDelStock(platform::UIView* sender) = 0;
    virtual void stockEvaluation() = 0;
};

// The button strip of the quote pages' title bar (QMBUIRightChartView): a
// view made by the shell hook makeRightChartView.
class QMBRightChartStrip {
public:
    virtual ~QMBRightChartStrip() = default;
    // The page type, which selects the buttons.
    virtual void setM_nType(int nType) = 0;
    virtual void setDelegate(QMBRightChartStripDelegate* delegate) = 0;
    // 0: builds the buttons.
    virtual void CreateMenuButton(int nMode) = 0;
    // 0: the strip's width in points.
    virtual int GetAllButtonSize(int nMode) = 0;
    // Type 0 "添加自选", 1 "删除自选", any other "编辑"; an index outside the buttons does nothing.
    virtual void ResetButtonInfo(int nIndex, int nType) = 0;
    // Type 1: the button's rectangle in the page's coordinates.
    virtual CGRect GetButtonRectByBtn(platform::UIView* button, int nType) = 0;
    // 1 when the strip has the add-or-remove button.
    virtual int haveEditStock() const = 0;
    virtual platform::UISearchBar* m_searchBar() = 0;
};

// What the latest-news panel hears from its news list page.
class QMBInfoMenuDelegate : public virtual platform::Trackable {
public:
    virtual ~QMBInfoMenuDelegate() = default;
    virtual void sendMenuMessage(const std::string& message, const std::string& menuID) = 0;
};

// The news title list page (QMBUIInformationViewController), made by the
// page factory; its base is the information page base, whose box and title
// the panels set.
class QMBInformationListPage {
public:
    virtual ~QMBInformationListPage() = default;
    // 0 news of a stock, 1 general news.
    virtual void setM_nType(int nType) = 0;
    virtual int m_nType() const = 0;
    // Its request builder (stock code, stock name, menu id).
    virtual QMBCInfoBase* m_pInfoBase() = 0;
    virtual void setDelegate(QMBInfoMenuDelegate* delegate) = 0;
};

// The intraday information list of the single-stock page
// (QMBUIStockInfoView), a view made by the makeStockInfoList hook: it asks
// the information server for the items of a menu and lists them.
class QMBStockInfoList {
public:
    virtual ~QMBStockInfoList() = default;
    // The column heads (2 to 6), given before the menu.
    virtual void setAyHeaderString(const std::vector<std::string>& heads) = 0;
    // The stock (none for market-wide menus), the menu id and its site:
    // empties the list and asks for the items.
    virtual void SetStock(const StockUserInfo* pStock, const std::string& szMenuID, int nMenuSite) = 0;
};

class QMBWebInfoList;

// Hears the web information lists of the stock page (QMBUIWebInfoView):
// the item chosen, as a whole HTML page.
class QMBUIWebInfoViewDelegate : public virtual platform::Trackable {
public:
    virtual void QMBUIWebInfoViewShowContent(QMBWebInfoList* pView, const std::string& html) = 0;
};

// A titled list of items from the firm's web server (QMBUIWebInfoView), a
// view made by the makeWebInfoList hook. Choosing an item fetches its text
// and hands it to the delegate (held weakly), or without one shows it in an
// alert.
class QMBWebInfoList {
public:
    virtual ~QMBWebInfoList() = default;
    virtual void setWebTitle(const std::optional<std::string>& title) = 0;
    virtual const std::string& webTitle() const = 0;
    virtual void setWebInfoDelegate(QMBUIWebInfoViewDelegate* pDelegate) = 0;
    // Keeps the stock and fetches the list again a moment later.
    virtual void RequestData(const StockUserInfo* pStock) = 0;
};

// The order panel (QMBUIBaseBuySaleView), a view.
class QMBOrderPanel {
public:
    virtual ~QMBOrderPanel() = default;
    // 1 buy, 0 sell.
    virtual void setM_nBS(int nBS) = 0;
    // The buffer of the panel's current code, or none while it has none.
    virtual QMBCHqDataBuffer* m_nsCurCode() = 0;
};

// A trade screen: a view of the trading core's request view base
// (QMBUIBaseTradeView), on its reply dispatcher's listener list while it
// appears; the shell tells it when it appears and disappears.
class QMBTradeScreenView {
public:
    virtual ~QMBTradeScreenView() = default;
};

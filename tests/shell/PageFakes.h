/*
 * Supplies test doubles whose calls end up as lines of text in one vector, so a test can check the
 * order of calls across a page and its view. A test hands a log pointer to a page, and loadView
 * passes the same pointer on to the quote view it creates; page lines begin with the page's name,
 * view lines with "view". The more special pages build on the general one and add a role interface
 * each, or two for those that are also form sheets. The two login pages keep the values they are
 * given in public fields instead. The log is borrowed, so it must outlive the pages, and a null
 * log turns recording off.
 */
#pragma once
// Stand-ins for the views and pages of later subsystems that the page bases
// and the dispatcher drive through their roles (shell/ShellPages.h): each
// records what it was told in a shared log.
#include "market/QMBCMsgWnd.h"
#include "market/QMBReportInfo.h"
#include "core/QMBStringFunctions.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellPages.h"

#include <memory>
#include <string>
#include <vector>

namespace pagefakes {

using Log = std::vector<std::string>;

// Takes exactly six characters, since the code array need not end in a zero. A null stock reads as
// "none", so calls with null can be logged too.
inline std::string code(const StockUserInfo* stock) {
    return stock ? std::string(stock->m_ciStockCode.m_cCode, 6) : std::string("none");
}

// Fields other than type and code are zero. The text must have at least six characters; six are
// copied, without a terminator.
inline StockUserInfo stockOf(const char* sixChars, std::uint16_t type = 0x1101) {
    StockUserInfo s{};
    s.m_ciStockCode.m_cCodeType = type;
    for (int i = 0; i < 6; ++i) s.m_ciStockCode.m_cCode[i] = sixChars[i];
    return s;
}

// A quote view with a message window of its own.
class FakeQuoteView : public QMBBaseTimerView, public QMBQuoteView {
public:
    // The message window exists from the start, so a new view can be registered with the quote
    // dispatcher right away.
    explicit FakeQuoteView(Log* log = nullptr) : m_wnd(std::make_shared<QMBCMsgWnd>()), m_log(log) {}
    QMBCMsgWnd* GetMsgWnd() override { return m_wnd.get(); }
    // Gives up this view's share of the old window, so a bare pointer taken earlier from GetMsgWnd
    // may no longer be valid. After a null argument GetMsgWnd returns null.
    void setM_pMsgDraw(std::shared_ptr<QMBCMsgWnd> pMsgWnd) override {
        m_wnd = std::move(pMsgWnd);
        add("view new message window");
    }
    // Sizes are cut to whole numbers: a 1024 by 704 rectangle with bRefresh 1 logs "view
    // NewDispObject 1024x704 1".
    void NewDispObject(CGRect rect, int bRefresh) override {
        add("view NewDispObject " + std::to_string(static_cast<int>(rect.size.width)) + "x" +
            std::to_string(static_cast<int>(rect.size.height)) + " " + std::to_string(bRefresh));
    }
    void SetStock(const StockUserInfo* pStock) override { add("view SetStock " + code(pStock)); }
    void RequestData(const StockUserInfo* pStock) override { add("view RequestData " + code(pStock)); }
    void ClearTouchPoint() override { add("view ClearTouchPoint"); }
    void ClearRecentList() override { add("view ClearRecentList"); }
    void ClearUserStockList() override { add("view ClearUserStockList"); }

    std::shared_ptr<QMBCMsgWnd> m_wnd;

private:
    void add(const std::string& line) {
        if (m_log) m_log->push_back(line);
    }
    Log* m_log;
};

// An iPad page whose view is a quote view (or a plain one).
class FakePage : public QMBUIBaseIPadViewController {
public:
    // With quoteView false the page gets the base's plain view, and quoteView() then returns null.
    FakePage(std::string name, Log* log, bool quoteView = true)
        : m_name(std::move(name)), m_log(log), m_quoteView(quoteView) {}
    // The view shares the page's log, so its lines and the page's stand in the order the calls
    // were made.
    void loadView() override {
        if (m_quoteView)
            setView(platform::New<FakeQuoteView>(CGRectMake(0, 0, 1024, 704), m_log));
        else
            QMBUIBaseIPadViewController::loadView();
    }
    // The base runs first, so the view's line comes before the page's. The page's line is written
    // even when the stock did not change, and the base's answer is passed on as it is.
    int SetStock(const StockUserInfo* pStock) override {
        const int changed = QMBUIBaseIPadViewController::SetStock(pStock);
        add("SetStock " + code(pStock));
        return changed;
    }
    // Nothing is pushed. A null controller with type 0 is logged as closing the popover, and other
    // calls leave no trace.
    void PushViewController(platform::UIViewController* pController, int nType) override {
        if (!pController && nType == 0) add("close popover");
    }
    platform::UIViewController* PopoverContent() const override { return popoverContent.get(); }
    // Null for a page with a plain view, so check it or use a page made with a quote view.
    FakeQuoteView* quoteView() { return dynamic_cast<FakeQuoteView*>(view()); }
    const std::string& name() const { return m_name; }

    // Set by the test to play the part of an open popover; it stays null until then.
    std::shared_ptr<platform::UIViewController> popoverContent;

protected:
    void add(const std::string& line) {
        if (m_log) m_log->push_back(m_name + " " + line);
    }

private:
    std::string m_name;
    Log* m_log;
    bool m_quoteView;
};

// The kind is fixed when the page is made; the page keeps the default quote view.
class FakeChartPage : public FakePage, public QMBChartPage {
public:
    FakeChartPage(QMBChartPageKind kind, std::string name, Log* log) : FakePage(std::move(name), log), m_kind(kind) {}
    QMBChartPageKind ChartPageKind() const override { return m_kind; }

private:
    QMBChartPageKind m_kind;
};

class FakeSpacialPage : public FakePage, public QMBSpacialReportPage {
public:
    using FakePage::FakePage;
    // Reads the report's name through two pointers, so both the info and its name must be
    // non-null.
    void InitReport(const QMBReportInfo* pInfo, int bReq) override {
        add("InitReport " + std::string(QMBBufferText(*pInfo->m_strName)) + " " + std::to_string(bReq));
    }
};

class FakeStockDisplayPage : public FakePage, public QMBStockDisplayPage {
public:
    using FakePage::FakePage;
    void setShowKLine(bool b) override { add(std::string("setShowKLine ") + (b ? "1" : "0")); }
};

// Plays two roles at once, so it can be found as a history page and as a form sheet.
class FakeHistoryPage : public FakePage, public QMBHistoryTrendPage, public QMBFormSheetPage {
public:
    using FakePage::FakePage;
    void setM_bHaveToolbar(bool b) override { add(std::string("setM_bHaveToolbar ") + (b ? "1" : "0")); }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::HistoryTrend; }
};

class FakeQueryPage : public FakePage, public QMBStockQueryPage {
public:
    // Passes false for the quote view, so this page has a plain view.
    FakeQueryPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    void setNeedCancelButton(bool b) override { add(std::string("setNeedCancelButton ") + (b ? "1" : "0")); }
    void setSearchOrAddSotck(int n) override { add("setSearchOrAddSotck " + std::to_string(n)); }
};

class FakeEditPage : public FakePage, public QMBEditUserStockPage {
public:
    FakeEditPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    void AddStock(const StockUserInfo* pStock) override { add("AddStock " + code(pStock)); }
};

class FakeListPage : public FakePage, public QMBReportListPage {
public:
    FakeListPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    using FakePage::SetStock;
    // Logs with the word "list" to tell this call from the page's own SetStock with one argument.
    // Declaring it would hide that overload, which the using line above brings back.
    void SetStock(const StockUserInfo* pStock, bool bSendPush) override {
        add("list SetStock " + code(pStock) + (bSendPush ? " push" : ""));
    }
};

class FakeNewsPage : public FakePage, public QMBSearchStockPage {
public:
    FakeNewsPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    void SetSearchStock(const StockUserInfo* pStock) override { add("SetSearchStock " + code(pStock)); }
};

class FakeWorkspacePage : public FakePage, public QMBTradeWorkspacePage {
public:
    // The page type is an inherited field, so it is assigned in the body and cannot stand in the
    // initialiser list.
    FakeWorkspacePage(std::string name, Log* log, std::uint32_t type) : FakePage(std::move(name), log, false) {
        m_nPageType = type;
    }
    void TradeLoginChange(int n) override { add("TradeLoginChange " + std::to_string(n)); }
    std::uint32_t TradePageType() const override { return m_nPageType; }
};

// The values arrive in public fields for the test to read; the tab controller is a bare pointer
// that this page does not own.
class FakeTradeLoginPage : public FakePage, public QMBTradeLoginPage, public QMBFormSheetPage {
public:
    FakeTradeLoginPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    void setM_nLoginType(int n) override { loginType = n; }
    void setM_pTabBarShowVC(platform::UIViewController* p) override { tab = p; }
    void setSelfViewLogin(bool b) override { selfView = b; }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::LoginView; }
    int loginType = 0;
    platform::UIViewController* tab = nullptr;
    bool selfView = false;
};

class FakeSystermLoginPage : public FakePage, public QMBSystermLoginPage, public QMBFormSheetPage {
public:
    FakeSystermLoginPage(std::string name, Log* log) : FakePage(std::move(name), log, false) {}
    void setM_nLoginType(int n) override { loginType = n; }
    // Takes ownership of the message and destroys one given before it.
    void setM_pMsg(std::unique_ptr<QMBUIMessage> p) override { msg = std::move(p); }
    void setM_fTimeSpace(float f) override { timeSpace = f; }
    QMBFormSheetKind FormSheetKind() const override { return QMBFormSheetKind::SystermLogin; }
    // Starts at -1, so a test can tell a login type set to 0 from one that was not set.
    int loginType = -1;
    std::unique_ptr<QMBUIMessage> msg;
    float timeSpace = 0;
};

}  // namespace pagefakes

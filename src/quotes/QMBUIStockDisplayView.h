#pragma once
// The single-stock area of the main quote tab, right of its quote list: a
// 30-pixel title bar with the stock's name and code and three buttons
// (time-share/K-line switch, company data "F10", add to own stocks), the
// main chart under it, the company data or information panel at the bottom,
// and a 240-pixel column of four quote panels on the right (latest price,
// bid and ask, report figures, detail). Every panel comes from the view
// factory of the multi-panel view; this view lays them out, hands them the
// stock, switches the main chart, builds the company-data address and adds
// the stock to the own-stock list.
#include "platform/ui/UIButton.h"
#include "shell/QMBUIBaseHQView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UILabel;
}  // namespace platform

class QMBUIBaseInfoView;

// What the owning page answers (each optional: the defaults do nothing).
class QMBUIStockDisplayViewDelegate : public virtual platform::Trackable {
public:
    // Opens the company-data page (address, title) in a full-screen web page.
    virtual bool AnswersOpenWebViewF10() const { return false; }
    virtual void OpenWebViewF10(const std::string& url, const std::string& title) {
        (void)url;
        (void)title;
    }
    // A double tap on the main chart.
    virtual bool AnswersOnDoubleClickedMainView() const { return false; }
    virtual void OnDoubleClickedMainView() {}
    // The stock was added to the own-stock list: the page refreshes its list.
    virtual bool AnswersOnStockChangeForce() const { return false; }
    virtual void OnStockChangeForce() {}
};

class QMBUIStockDisplayView : public QMBUIBaseHQView, public QMBUIBaseHQViewDelegate {
public:
    static constexpr double kRightWidth = 240;
    static constexpr double kTitleHeight = 30;
    static constexpr double kChartTop = 37;
    static constexpr double kInfoHeight = 224;
    static constexpr double kFirstInfoHeight = 194;
    static constexpr double kNewPriceHeight = 55;
    static constexpr double kMaiMaiHeight = 420;
    static constexpr double kReportTop = 475;
    static constexpr double kReportHeight = 170;
    static constexpr double kIndexReportHeight = 590;
    static constexpr double kDetailTop = 645;
    static constexpr double kDetailHeight = 200;
    static constexpr int kSwitchKLineTag = 10;    // the button offers the K-line
    static constexpr int kSwitchTrendTag = 11;    // the button offers the time-share
    static constexpr double kInfoDelaySeconds = 0.2;
    // The setting (section [SystemSetting] of the system settings file) with
    // the base address of the outside company-data pages.
    static constexpr const char* kF10SettingSection = "SystemSetting";
    static constexpr const char* kF10SettingKey = "F10WebSite";

    QMBUIStockDisplayView();
    ~QMBUIStockDisplayView() override;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Creates what is missing and places everything for the rectangle.
    void LayoutView(CGRect rect);

    // Stores the stock (a null record leaves the panels as they are but still
    // refreshes the title), hands it to every panel and refreshes the title,
    // the add button and the kind of the bottom panel.
    void SetStock(const StockUserInfo* pStock) override;
    // Passed on to every existing panel (not the bid and ask panel of an
    // index-like stock).
    void RequestData(const StockUserInfo* pStock) override;
    // Appends this view's code: the auto-push code of the page.
    void GetStockList(std::vector<CodeInfo>* list);

    // 1: the stock has no bid and ask panel (index-like). A change re-runs
    // the layout with the current frame.
    std::uint8_t indexMarket() const { return m_indexMarket; }
    void setIndexMarket(std::uint8_t flag);
    // Set by the owner on every layout of its page; the bottom panel comes
    // 0.2 s after the first such report.
    std::uint8_t viewDidLoad() const { return m_viewDidLoad; }
    void setViewDidLoad(std::uint8_t flag);

    // Shown again (after the system login page, say): the bottom panel is
    // tried again when it still waits.
    void viewDidAppear(bool animated) override;

    // The main chart's delegate hook: a double tap goes to the owner.
    void QMBUIBaseHQViewClick(QMBUIBaseHQView* view, bool doubleClicked) override;

    // ---- Actions ----
    void OnSwitchMainHQView(platform::UIButton* sender);
    // Replaces the main chart by one of the page type (10 K-line, 11
    // time-share); a factory failure leaves the old chart.
    void OnChangeMainHQView(int nPageType);
    void OpenWebViewF10();
    void OnChangeAddDelState();
    void OnAddDelStock();
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    void SetTitleText();
    // Creates the bottom panel once the system-login check passes; until
    // then a button in its place offers the system login.
    void DealyNewInfoView();
    void OnInfoLogin();

    // ---- Class operations ----
    // 1 when a market type has no bid and ask panel: every family but 0x1,
    // and Shanghai/Shenzhen indexes (exchange nibble set, kind 0 or 0xE).
    static std::uint8_t IsIndexMarket(std::uint16_t nMarketType);
    // The company-data address of a stock: the configured base address, then
    // "/home/stock/html/" + code + ".SH.shtml" (Shanghai) or ".SZ.shtml".
    // Empty for no record, an index-like stock, no configured http(s) base,
    // or a code that is not six letters and digits.
    static std::string GetStockF10URL(const StockUserInfo* pStock);
    // The same from a given base address (what the setting holds).
    static std::string BuildF10URL(const std::string& base, const StockUserInfo* pStock);
    // Whether a company-data web page may navigate to the address: http or
    // https on the configured base address's host (and port) only.
    static bool IsF10NavigationAllowed(const std::string& url);
    static bool IsF10NavigationAllowed(const std::string& base, const std::string& url);

    // ---- Parts ----
    QMBUIBaseHQView* hqViewMain() const { return m_main.get(); }
    QMBUIBaseHQView* hqViewNewPrice() const { return m_newPrice.get(); }
    QMBUIBaseHQView* hqViewMaiMai() const { return m_maiMai.get(); }
    QMBUIBaseHQView* hqViewReport() const { return m_report.get(); }
    QMBUIBaseHQView* hqViewRight() const { return m_right.get(); }
    platform::UIView* pUnderView() const { return m_under.get(); }
    QMBUIBaseInfoView* pInfoView() const { return m_info.get(); }
    platform::UIView* pViewTitle() const { return m_title.get(); }
    platform::UILabel* pLblStockName() const { return m_name.get(); }
    platform::UIButton* pBtnTrendTechSwitch() const { return m_switch.get(); }
    platform::UIButton* pBtnWebViewF10() const { return m_f10.get(); }
    platform::UIButton* pAddDelStock() const { return m_add.get(); }
    // The history button, for a title bar that has one; the title bar made
    // here holds only the switch, company-data and add buttons.
    platform::Weak<platform::UIButton> pBtnHisTrend;
    // The system-login offer shown while the bottom panel waits for it.
    platform::UIButton* loginHint() const { return m_loginHint.get(); }

    platform::Weak<QMBUIStockDisplayViewDelegate> m_pDelegate;

private:
    // A factory panel of the page type built for the size, or none.
    std::shared_ptr<QMBUIBaseHQView> makePanel(int nPageType, CGSize size);
    // Places a panel and gives its window the drawing rectangle.
    void placePanel(QMBUIBaseHQView* panel, CGRect frame);
    void createTitleBar();
    void layoutTitleBar(double R);
    // The bottom panel's page type for the stock (6 index-like, 4 others).
    void applyInfoKind();

    std::shared_ptr<QMBUIBaseHQView> m_main, m_newPrice, m_maiMai, m_report, m_right;
    std::shared_ptr<platform::UIView> m_under;
    std::shared_ptr<QMBUIBaseInfoView> m_info;
    std::shared_ptr<platform::UIView> m_title;
    std::shared_ptr<platform::UILabel> m_name;
    std::shared_ptr<platform::UIButton> m_switch, m_f10, m_add, m_loginHint;
    StockUserInfo m_asked{};  // the stock the open question names
    std::uint8_t m_indexMarket = 0;
    std::uint8_t m_viewDidLoad = 0;
    bool m_hasStock = false;
    bool m_laying = false;
    platform::Timer m_infoTimer;
};

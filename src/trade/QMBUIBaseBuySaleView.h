#pragma once
// The stock order panel: a shareholder account, a security code, the name,
// five bid and five ask levels with the latest, highest and lowest price,
// the maximum quantity, price and quantity with steppers, and the order.
// One panel serves buying (m_nBS 1) and selling (0); its page id picks the
// margin orders and the special order kinds.
//
// The panel writes each request and hands it to the trade connection at
// once. An inquiry, list or funds request that finds the connection down
// waits in the base's pending cycle and goes when the connection reports
// that it is up. An order never waits: when it cannot go out the user is
// told it was not sent, and nothing sends it later.
//
// The order a confirmation names is held by the view's confirmed-request
// service from the moment it opens: a reply that lands meanwhile (an
// inquiry choosing account row 0 again and putting its default price in, a
// holdings reload handing the host's row 0 over) changes the panel, not the
// order; "确定" sends the held order at once and "取消" lets it go. The
// panel emptied ("清空", its screen cleared) lets an open confirmation go.
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/ShellPages.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "shell/QMBUIBaseTradeView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class QMBUIBaseBuySaleView : public QMBUIBaseTradeView,
                             public QMBOrderPanel,
                             public OnSearchViewPostMsg,
                             public VQDroplistSelect,
                             public platform::UIAlertViewDelegate,
                             public platform::UITextFieldDelegate,
                             public QMBNumTextFieldOwner {
public:
    static constexpr double kPanelWidth = 439;
    static constexpr double kLeftViewHeight = 291;
    static constexpr double kToolbarHeight = 44;
    static constexpr int kCodeTag = 990;
    static constexpr int kPriceTag = 991;
    static constexpr int kCountTag = 992;
    static constexpr int kOkItemTag = 82;
    static constexpr int kFreshItemTag = 83;
    static constexpr int kClearItemTag = 84;
    static constexpr int kOrderAlertTag = 4369;   // 0x1111: "确定" sends the order
    static constexpr int kCheckAlertTag = 8738;   // 0x2222: "确定" checks again
    static constexpr int kAccountList = 0;
    static constexpr int kStockList = 1;
    static constexpr int kQuoteButtonCount = 25;

    QMBUIBaseBuySaleView();
    ~QMBUIBaseBuySaleView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The order panel of the shell.
    void setM_nBS(int nBS) override;
    QMBCHqDataBuffer* m_nsCurCode() override { return &m_curCode; }
    // The page id arrives after the panel is built: the page-dependent
    // controls are laid out again.
    void setPageType(std::int32_t nPageType) override;

    // A margin page (tradepage::IsMarginPage).
    static bool IsRZRQMsgType(std::int32_t nPageType);

    void SetPriceVolumn(const QMBCHqDataBuffer& code, double dPrice_, double dCount_);
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override;
    using OnSearchViewPostMsg::OnSearchViewSel;

    void OnRefresh();
    // Empties the panel; an open confirmation then holds nothing.
    void OnClear();
    // Validates, then asks the question with the order it names held.
    bool CheckInPut();
    void QueryFund();
    void OnSendQueryStock();
    void OnSendCCQuertStock();

    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnDealResult(const QMBCJyDataParse* reply);
    void OnDealCancel() override;

    // Alerts, lists and fields. The order's confirmation answers its service.
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    // Touch handlers.
    void goSelectZH();
    void goSelectStock();
    void doUpPrice();
    void doDownPrice();
    void doUpCount();
    void doDownCount();
    void PriceButtonDbClick(platform::UIButton* sender);
    void CountButtonDbClick(platform::UIButton* sender);
    void goBuySeal();
    void goFresh();
    void goClear();
    void OnClearBuySell();

    // Hooks that do nothing on this panel.
    void goReturn() {}
    void goWithdraw() {}
    void goSwitch() {}
    void LockInterface(bool bLock) { (void)bLock; }

    // A quote button: bold 16-point centred yellow title.
    static std::shared_ptr<platform::UIButton> CreateButtonSelf(platform::UIButtonType type, CGRect frame);

    // Controls.
    platform::UIView* m_pLeftView() const { return m_leftView.get(); }
    platform::UIImageView* m_pBackground() const { return m_background.get(); }
    platform::UIToolbar* m_pToolbar() const { return m_toolbar.get(); }
    QMBUIBaseTextField* tfAccout() const { return m_tfAccout.get(); }
    platform::UIButton* btnAccout() const { return m_btnAccout.get(); }
    QMBUINumTextField* tfCode() const { return m_tfCode.get(); }
    platform::UIButton* btnSelectStock() const { return m_btnSelectStock.get(); }
    platform::UILabel* lblNameText() const { return m_lblNameText.get(); }
    platform::UILabel* lblMoneyAvailable() const { return m_lblMoneyAvailable.get(); }
    QMBUINumTextField* tfPrice() const { return m_tfPrice.get(); }
    QMBUINumTextField* tfCount() const { return m_tfCount.get(); }
    platform::UILabel* lblCanCountText() const { return m_lblCanCountText.get(); }
    platform::UIButton* btnCanCount() const { return m_btnCanCount.get(); }
    platform::UIButton* btnNewPrice() const { return m_btnNewPrice.get(); }
    platform::UIButton* btnTotalVol() const { return m_btnTotalVol.get(); }
    platform::UIButton* btnMaxPrice() const { return m_btnMaxPrice.get(); }
    platform::UIButton* btnMinPrice() const { return m_btnMinPrice.get(); }
    platform::UIButton* btnBuyPrice(int level) const { return m_btnBuyPrice.at(level - 1).get(); }
    platform::UIButton* btnBuyCount(int level) const { return m_btnBuyCount.at(level - 1).get(); }
    platform::UIButton* btnSalePrice(int level) const { return m_btnSalePrice.at(level - 1).get(); }
    platform::UIButton* btnSaleCount(int level) const { return m_btnSaleCount.at(level - 1).get(); }
    platform::UIButton* btnPriceDown() const { return m_btnPriceDown.get(); }
    platform::UIButton* btnPriceUp() const { return m_btnPriceUp.get(); }
    platform::UIButton* btnCountDown() const { return m_btnCountDown.get(); }
    platform::UIButton* btnCountUp() const { return m_btnCountUp.get(); }
    const std::vector<platform::UIButton*>& m_ayButtonArray() const { return m_buttons; }

    std::int32_t m_nBS = 1;
    std::vector<std::string> pickerData, pickerType, pickerStockNum;
    std::vector<std::string> pickerStockCode, pickerStockName;
    std::int32_t m_nSelectIndex = -1;
    std::int32_t m_DatePickertype = 0;
    std::uint8_t m_bNewCode = 1;
    double m_dPrice = 0;
    double m_dCount = 100;
    double m_dFund = 0;
    std::uint32_t m_dcanCount = 0;
    float m_fMoveStep = 100;
    std::int32_t m_nDotValid = 2;
    std::int32_t m_nLead = -2;
    QMBCHqDataBuffer m_ChiCangL;
    platform::Weak<OnSearchViewPostMsg> m_pDelegate;

private:
    // One order as its confirmation named it. An account shown that is not
    // the chosen row of the last inquiry is no account to send to.
    struct HeldOrder {
        bool buy = true;
        bool accountChosen = false;
        JYBuyData data{};
    };
    // The order of the fields as they stand, without the requester key.
    HeldOrder MakeOrder() const;
    // The request of the order a confirmation held, under key.
    static bool WriteOrder(HeldOrder order, std::int32_t nKey, QMBMoneyRequest& request);

    void InitAllControls();
    void LayoutForPage();
    void CreateSealToolBar();
    void CreateNumberTextField();
    void SetPriceVolumnButtonEvent(unsigned events);
    std::shared_ptr<QMBUINumTextField> makeNumberField(CGRect frame, int tag, int length, const char* placeholder,
                                                       int textType);
    std::shared_ptr<platform::UIButton> makeImageButton(CGRect frame, const char* image, const char* light,
                                                        void (QMBUIBaseBuySaleView::*action)());
    std::shared_ptr<platform::UILabel> makeCaption(CGRect frame, const std::string& text);
    // Writes a request into m_strSending and hands it on; one that cannot go
    // out now waits for the connection.
    template <typename Writer>
    void sendOrWait(Writer write);
    void sendHoldingsQuery(std::int32_t nMaxCount);
    void showDropList(int nType, const std::string& title, const std::vector<std::string>& rows, CGRect below,
                      double width);
    void showPrice(double price);
    double priceValue() const;
    int countValue() const;
    std::string codeText() const;
    bool dealInquireStock(const QMBCJyDataParse& reply);
    void dealQueryStock(const QMBCJyDataParse& reply);
    void dealQueryCCNum(const QMBCJyDataParse& reply);
    void dealQueryFund(const QMBCJyDataParse& reply);
    // Step 1 of every reply but the order's: false when it is empty or an error (shown).
    bool replyUsable(const QMBCJyDataParse& reply);

    QMBCHqDataBuffer m_curCode;
    std::shared_ptr<platform::UIView> m_leftView;
    std::shared_ptr<platform::UIImageView> m_background;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    std::shared_ptr<QMBUIBaseTextField> m_tfAccout;
    std::shared_ptr<platform::UIButton> m_btnAccout;
    std::shared_ptr<QMBUINumTextField> m_tfCode;
    std::shared_ptr<platform::UIButton> m_btnSelectStock;
    std::shared_ptr<platform::UILabel> m_lblNameText;
    std::shared_ptr<platform::UILabel> m_lblMoneyAvailable;
    std::shared_ptr<platform::UILabel> m_lblPriceCaption;
    std::shared_ptr<QMBUINumTextField> m_tfPrice;
    std::shared_ptr<QMBUINumTextField> m_tfCount;
    std::shared_ptr<platform::UILabel> m_lblCanCountText;
    std::shared_ptr<platform::UIButton> m_btnCanCount;
    std::shared_ptr<platform::UIButton> m_btnNewPrice, m_btnTotalVol, m_btnMaxPrice, m_btnMinPrice;
    std::array<std::shared_ptr<platform::UIButton>, 5> m_btnBuyPrice, m_btnBuyCount, m_btnSalePrice, m_btnSaleCount;
    std::shared_ptr<platform::UIButton> m_btnPriceDown, m_btnPriceUp, m_btnCountDown, m_btnCountUp;
    std::vector<platform::UIButton*> m_buttons;
    platform::Timer m_focusTimer;
    bool m_built = false;
};

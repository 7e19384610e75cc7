#pragma once
// What the over-the-counter and the exchange-listed fund order panels have
// in common: the fund code, looked up half a second after the panel appears,
// when its sixth character is typed and when a code is pushed from the grid;
// the amount; the fund's name, price and what is available; the money asked
// after a look-up of a buying panel; the toolbar with "确定" and "查询"; and
// an order checked, confirmed and sent a moment after the confirmation.
// Each panel lays out its rows and says how it looks a fund up, what else it
// checks and confirms, what it sends and what a redeeming panel may sell.
//
// The order is made when its confirmation opens and handed to the panel's
// confirmed requests (Confirmed()): "确定" sends that order, whatever a late
// look-up answer has changed in the panel since, and "取消" lets it go. A
// confirmed order waits for the connection there, never in the pending
// buffer: a look-up or query asked for meanwhile is written as usual and
// goes out after it, and a second order is refused until it has gone.
//
// Each look-up goes out under a key of its own (fundpanel::LookupKey): only
// the answer to the last one, once, fills the panel; the other replies
// (orders, money, what may be sold) come under the panel's own key.
//
// The host screens share the making of the panel by trade type, the target
// of codes typed into it and the emptying of the panel on another login.
#include "funds/FundLookupKey.h"
#include "funds/QMBUIFundPanelSearchView.h"
#include "platform/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMBCJyDataParse;
struct InquireFundDataEx;

class QMBUIFundOrderPanel : public QMBUIBaseTradeView,
                            public OnSearchViewPostMsg,
                            public VQDroplistSelect,
                            public platform::UITextFieldDelegate,
                            public QMBNumTextFieldOwner {
public:
    static constexpr int kCodeTag = 990;
    static constexpr int kNameTag = 993;
    static constexpr double kLookupDelay = 0.5;
    static constexpr double kStepDelay = 0.1;
    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadAmount = "输入数据不正确！";
    // An order that went and whose answer did not come.
    static constexpr const char* kFundOrderUnknown =
        "基金委托已发出，但未收到应答，结果未知：请到基金当日委托查看，勿重复委托！";
    static constexpr const char* kFundOrderNotSent = "基金委托未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kFundOrderNotConnected = "基金委托未能发出：无法连接交易服务器，请检查网络后重试！";

    ~QMBUIFundOrderPanel() override;

    void initWithFrame(CGRect frame) override;
    // The rows, the toolbar and the background; once, from initWithFrame.
    virtual void viewDidLoad() = 0;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void CreateToolBar();
    // Empties the amount and the fund's shown data.
    virtual void ClearData();

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override;
    using OnSearchViewPostMsg::OnSearchViewSel;

    // The code in the field looked up when it has six characters.
    void OnInquireFundCode();
    // The money a buying panel may spend, or what a redeeming one may sell.
    void OnInquireFundCanUse();
    // The order checked and made, then its confirmation with the order held;
    // refused while another confirmed order waits for the connection.
    void Trade();
    // The answer to the last look-up, then the replies under the panel's own key.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The panel's list under its choice field, and a pick in it kept and shown.
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void LockInterface(bool) {}
    void OnCancel() {}

    virtual bool IsRedeem() const = 0;
    // The confirmation of the order as the fields stand.
    std::string ConfirmText() const;

    std::string m_headString;
    std::uint32_t m_nFunctionID = 0;
    std::string m_nsCode;
    platform::Weak<OnSearchViewPostMsg> delegate;

    QMBUINumTextField* m_ntfCode() const { return m_code.get(); }
    QMBUINumTextField* m_ntfCount() const { return m_count.get(); }
    QMBUIBaseTextField* m_btfName() const { return m_name.get(); }
    QMBUIBaseTextField* m_btfCanUse() const { return m_canUse.get(); }
    QMBUIBaseTextField* m_btfPrice() const { return m_price.get(); }
    platform::UILabel* m_lblCount() const { return m_countLabel.get(); }
    platform::UILabel* m_lblCanUse() const { return m_canUseLabel.get(); }
    platform::UIToolbar* m_pToolBar() const { return m_toolbar.get(); }

protected:
    struct FieldTexts {
        const char* head;
        const char* amount;
        const char* canUse;
        const char* price;
    };
    struct FieldTags {
        int count;
        int canUse;
        int price;
    };
    using ConfirmRow = std::pair<const platform::UILabel*, const platform::UITextField*>;
    // An order made from the fields: it writes its request into the money
    // request it is given (the writer's result).
    using Order = std::function<std::int32_t(QMBMoneyRequest*)>;
    // The one list a panel offers: the field showing the choice, the items and the chosen one.
    struct ListChoice {
        QMBUIBaseTextField* field;
        const std::vector<std::string>& items;
        std::int32_t& selected;
    };
    static constexpr int kChoiceList = 0;

    // The code, amount, name, available and price captions and fields, not
    // placed yet; the code field holds m_nsCode.
    void MakeFields(const FieldTexts& texts, const FieldTags& tags, int codeTextType);
    // A caption and its field on the dialog row at top; the next row's top.
    int AddRow(int top, int mode, const std::shared_ptr<platform::UILabel>& label,
               const std::shared_ptr<platform::UIView>& field);
    // After the rows: the toolbar and the background.
    void FinishPanel();

    // The checks of an order; false after the alert of the first that fails.
    bool CheckInput() const;
    // The panel's own check after the code and the amount.
    virtual bool CheckOrder() const = 0;
    // The order of the fields as they stand (checked); none after the
    // alert of a text that cannot go into it.
    virtual std::optional<Order> MakeOrder() const = 0;
    // The look-up of code (data holds the look-up's key and the code) into m_strSending.
    virtual void WriteLookup(const std::string& code, InquireFundDataEx& data) = 0;
    // The action of the look-up WriteLookup writes, and its answer.
    virtual const char* LookupAction() const = 0;
    virtual void DealLookup(const QMBCJyDataParse& reply) = 0;
    // A redeeming panel asks what it may sell.
    virtual void OnInquireHeld() = 0;
    // The acknowledgement of one of the panel's orders.
    virtual bool IsOrderAnswer(const QMBCJyDataParse& reply) const = 0;
    // The panel's other replies under its own key: what may be sold.
    virtual void DealReply(const QMBCJyDataParse& reply) = 0;
    // The rows of the confirmation after its head.
    virtual std::vector<ConfirmRow> ConfirmRows() const = 0;
    void DealMoney(const QMBCJyDataParse& reply);
    virtual ListChoice Choice() = 0;
    // After a pick in the list.
    virtual void OnChoice(std::int32_t) {}

    std::shared_ptr<platform::UILabel> m_codeLabel, m_countLabel, m_nameLabel, m_canUseLabel, m_priceLabel;
    std::shared_ptr<QMBUINumTextField> m_code, m_count;
    std::shared_ptr<QMBUIBaseTextField> m_name, m_canUse, m_price;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    platform::Timer m_lookupTimer, m_canUseTimer;

private:
    fundpanel::LookupKey m_lookupKey;
};

// A panel doing function kFunction.
template <class Panel, std::uint32_t kFunction>
class QMBUIFundOrderPanelFor : public Panel {
public:
    void InitData() override {
        Panel::InitData();
        this->m_nFunctionID = kFunction;
    }
};

// The host of an order panel: Subscribe on page kFirstPage, Purchase on the
// next and Redeem on the one after, which keeps the rows picked in the grid.
template <class Subscribe, class Purchase, class Redeem, std::int32_t kFirstPage>
class QMBUIFundOrderSearchView : public QMBUIFundPanelSearchView {
public:
    void InitData() override {
        QMBUIFundPanelSearchView::InitData();
        m_nTradeType = kFirstPage;
    }
    void InitComm() override {
        QMBUIFundPanelSearchView::InitComm();
        if (m_pComm()) m_pComm()->SetSearchSimple(RowsAction());
    }
    std::int32_t PanelKeepsRowsPage() const override { return kFirstPage + 2; }
    void SetRowPanelDelegate(OnSearchViewPostMsg* target) override {
        if (Subscribe* panel = m_pDateView()) panel->delegate = target;
    }
    Subscribe* m_pDateView() const { return dynamic_cast<Subscribe*>(Panel()); }

protected:
    // The query of the grid's rows.
    virtual const char* RowsAction() const = 0;
    std::shared_ptr<QMBUIBaseTradeView> MakePanel(CGRect frame) override {
        if (m_nTradeType == kFirstPage + 2) return platform::New<Redeem>(frame);
        if (m_nTradeType == kFirstPage + 1) return platform::New<Purchase>(frame);
        return platform::New<Subscribe>(frame);
    }
    void ClearPanel() override {
        if (Subscribe* panel = m_pDateView()) panel->ClearData();
    }
};

// One order page: Host with the panel of page kPage.
template <class Host, std::uint32_t kPage>
class QMBUIFundOrderPage : public Host {
public:
    static constexpr std::uint32_t kPageType = kPage;
    void InitData() override {
        Host::InitData();
        this->m_nTradeType = static_cast<std::int32_t>(kPage);
    }
};

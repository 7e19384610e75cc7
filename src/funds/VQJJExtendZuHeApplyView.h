#pragma once
// Portfolio subscription (page 4044, and every page id the trading
// workspace does not know): the form at the top left, the component grid to
// its right and the portfolio list below.
//
// Picking a portfolio starts a chain of requests, each sent 0.1 s after the
// previous reply: the components with their marks (612), the fund companies
// the customer has no account with (620, opened on request by 621), the
// component funds' names, states, prices and companies (624) and the money
// available (132). "清单" splits the typed amount over the components by
// weight, "申购" sends the whole list as one batch (622) after a
// confirmation.
//
// Money is split in whole cents: each part is the amount times its weight,
// cut to the cent, and the cents the cutting lost go to the component with
// the largest weight, so that weights adding up to 100 give parts adding up
// to the amount. The amount is checked against the available money and the
// minimum as exact decimals. A code, company or item list longer than its
// record field is refused with a message, never cut. A split with a part of
// nothing leaves no list to subscribe.
//
// The batch and the automatic opening are made when their confirmation
// opens and handed to the form's confirmed-request service, which sends
// what the confirmation showed 0.1 s after "确定", ahead of the chain's
// look-ups: a portfolio tapped while the batch waits for the connection
// asks after it, never instead of it.
#include "comm/FundRequestRecords.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "funds/VQZuHeInfo.h"
#include "platform/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/QMBUITradeGridView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;

// The component list grid: row 0 of the rows gives the corner and the
// column titles, every further row its first column and cells.
class VQJJExtendZuHeContentView : public QMBUITradeGridView {
public:
    static constexpr double kContentHeight = 340;

    void setGridView(const std::vector<std::vector<std::string>>& rows);
};

// The subscription form, 320 × 350.
class VQJJExtendZuHeTradeView : public QMBUIBaseTradeView,
                                public OnSearchViewPostMsg,
                                public platform::UITextFieldDelegate,
                                public QMBNumTextFieldOwner {
public:
    static constexpr int kCodeTag = 990;
    static constexpr int kNameTag = 991;
    static constexpr int kCanUseTag = 992;
    static constexpr int kInitDateTag = 993;
    static constexpr int kUpdateDateTag = 994;
    static constexpr int kMinTag = 995;
    static constexpr int kAmountTag = 996;
    static constexpr int kCodeLength = 10;
    static constexpr int kAmountLength = 15;
    // Toolbar buttons.
    static constexpr int kRefreshItemTag = 2;
    static constexpr int kOpenItemTag = 3;
    static constexpr int kListItemTag = 4;
    static constexpr int kApplyItemTag = 5;
    // Alerts.
    static constexpr int kOpenAccountAlert = 620;
    static constexpr int kOpenFailedAlert = 621;
    static constexpr int kApplyAlert = 622;
    static constexpr double kStepDelay = 0.1;
    // Cells of a component row.
    static constexpr std::size_t kCellCount = 8;
    static constexpr std::size_t kCodeCell = 0;
    static constexpr std::size_t kWeightCell = 1;
    static constexpr std::size_t kAmountCell = 2;
    static constexpr std::size_t kNameCell = 3;
    static constexpr std::size_t kStateCell = 4;
    static constexpr std::size_t kPriceCell = 5;
    static constexpr std::size_t kCompanyCell = 6;
    static constexpr std::size_t kMarkCell = 7;
    // The longest texts the records carry: their fields less the closing zero.
    static constexpr std::size_t kMaxCodeList = 511;
    static constexpr std::size_t kMaxCompanyList = 511;
    static constexpr std::size_t kMaxItemList = 1023;
    static constexpr std::size_t kMaxMarkBytes = 31;

    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadAmount =
        "输入申购金额必须大于等于最小申购金额，且不大于可用资金金额！请重新输入！";
    static constexpr const char* kNoComponents = "组合基金中的成分基金信息为空，或者错误！无法生成清单！";
    static constexpr const char* kZeroItem = "生成的清单中存在金额为0数据项，请核对基金成分比例及申购金额是否正确！！";
    static constexpr const char* kNoList = "无基金明细表";
    static constexpr const char* kNoMark = "组合基金标记查询失败，如果申购将不能通过组合赎回功能一键赎回！";
    static constexpr const char* kNotGenerated =
        "您还未生成清单，请输入申购金额后点击[清单]按钮完成生成。\r\n清单不会自动生成，每次修改申购金额都必须手动生成。";
    static constexpr const char* kApplyHead = "基金组合申购：\r\n";
    static constexpr const char* kMissingFunds = "下列基金信息查询失败，无法进行申购：\r\n";
    static constexpr const char* kNothingToOpen = "没有任何需要开户的信息。";
    static constexpr const char* kNoRisk = "无风险信息";
    static constexpr const char* kNoLatest = "无概况信息";
    // The first text of alert 620, after reply 620.
    static constexpr const char* kOpenAskFmt =
        "查询到您此次申购的基金组合中存在未开户的基金公司：\r\n%@\r\n您需要先开通基金账户才能申购。"
        "您可以点击确定按钮自动开户，或者点击取消。\r\n取消后，您可以点击界面开户按钮完成开户，也可以转到开户界面手动开户。"
        "\r\n您确定使用自动开户么？";
    // The second text of alert 620, from "开户" and "申购".
    static constexpr const char* kOpenAgainFmt =
        "查询到您此次申购的基金组合中存在未开户的基金公司：\r\n%@\r\n如果您存在该基金公司的账户，"
        "建议您去基金开户界面手动添加您的基金公司账号。\r\n如果您没有开过该基金公司账号，点击确定自动开户。"
        "\r\n您确定使用自动开户么？";
    static constexpr const char* kOpenFailedFmt =
        "您此次自动开户中有部分基金公司开户失败：\r\n%@建议您转到开户界面手动开户,或者再次尝试点击开户按钮。";
    // Lists that do not fit their request, and amounts finer than a cent.
    static constexpr const char* kCodesTooLong = "组合成分基金过多，基金代码列表超出长度，无法查询！";
    static constexpr const char* kCompaniesTooLong = "未开户的基金公司过多，公司列表超出长度，无法自动开户！";
    static constexpr const char* kItemsTooLong = "组合成分基金过多，申购清单超出长度，无法申购！";
    static constexpr const char* kMarkTooLong = "组合基金标记过长，无法申购！";
    static constexpr const char* kAmountCents = "申购金额最多精确到分（两位小数）！请重新输入！";
    // The automatic opening that did not go: the connection did not take
    // it, its confirmation was let go, or another request still waits.
    static constexpr const char* kOpenNotSent = "自动开户未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kOpenNotConnected = "自动开户未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kApplyNotSent = "组合申购未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kApplyNotConnected = "组合申购未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kOpenStale = "该确认已失效，自动开户未发出，请重新操作。";
    static constexpr const char* kOpenWaiting = "上一笔请求尚未发出，请稍后再试！";
    static constexpr const char* kOpenUnknown = "自动开户已发出，但未收到应答，结果未知：请到基金账户查看，勿重复开户！";
    static constexpr const char* kApplyUnknown = "组合申购已发出，但未收到应答，结果未知：请到基金当日委托查看，勿重复申购！";

    using CodeRows = std::vector<std::vector<std::string>>;

    ~VQJJExtendZuHeTradeView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();

    // A portfolio chosen in the list.
    void OnSearchViewSel(platform::UIView* sender, int selectIndex) override;
    using OnSearchViewPostMsg::OnSearchViewSel;

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    // The chain's requests.
    void OnInquireFundCode();
    void OnInquireFundAccount();
    void OnInquireFundCodeList();
    void OnInquireFundCanUse();
    // Its reply handlers.
    void OnDealZuHeCode(const QMBCJyDataParse& reply);
    // The companies of a 620 or 621 reply: "code,name;" CR LF per row.
    static std::string OnDealFundGSInfo(const QMBCJyDataParse& reply);
    void OnDealFundCodeList(const QMBCJyDataParse& reply);
    // A result grid as text: "title:cell" CR LF per cell, CR LF per row.
    static std::string OnDealGridErrorInfo(const QMBCJyDataParse& reply);

    // The toolbar's "开户", "清单" and "申购".
    void BuildAccount();
    void OnCreateList();
    void Trade();

    // The list row (from row 1) whose code is code, case ignored; -1 for
    // none, a code not of 6 characters or a list without components.
    int GetFundCodeListIndexByCode(const std::string& code) const;
    void ClearInterface() override;
    void OnRisk();
    void OnLeastInfo();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void LockInterface(bool bLock) { (void)bLock; }
    void OnCancel() {}

    platform::UILabel* m_lblCode() const { return m_codeLabel.get(); }
    platform::UILabel* m_lblName() const { return m_nameLabel.get(); }
    platform::UILabel* m_lblCanUse() const { return m_canUseLabel.get(); }
    platform::UILabel* m_lblMin() const { return m_minLabel.get(); }
    platform::UILabel* m_lblInitDate() const { return m_initDateLabel.get(); }
    platform::UILabel* m_lblUpdateDate() const { return m_updateDateLabel.get(); }
    platform::UILabel* m_lblAmount() const { return m_amountLabel.get(); }
    QMBUINumTextField* m_ntfCode() const { return m_code.get(); }
    QMBUIBaseTextField* m_btfName() const { return m_name.get(); }
    QMBUIBaseTextField* m_btfCanUse() const { return m_canUse.get(); }
    QMBUIBaseTextField* m_btfMin() const { return m_min.get(); }
    QMBUIBaseTextField* m_btfInitDate() const { return m_initDate.get(); }
    QMBUIBaseTextField* m_btfUpdateDate() const { return m_updateDate.get(); }
    QMBUINumTextField* m_ntfAmount() const { return m_amount.get(); }
    platform::UIToolbar* m_pToolBar() const { return m_toolbar.get(); }

    std::shared_ptr<VQZuHeInfo> m_pInfo;
    platform::Weak<VQJJExtendZuHeContentView> m_pContentView;
    std::int32_t m_nCreateApplyList = 0;
    // None when every company has an account.
    std::optional<std::string> m_nNeedOpenAccountGS;
    CodeRows m_ayCodeInfo;

private:
    void CreateToolBar();
    // The list into the grid, when there is one.
    void ShowList();
    // Shows the message and returns false when the list or its items fail.
    bool CheckCodeAndList() const;
    bool CheckMarkAndGenerated() const;
    // Codes of the components, each followed by ";".
    std::string CodeListText() const;
    // The batch of the list as it stands; none, after the message of why,
    // when a code or the mark cannot go into it.
    std::optional<BatchJJApplyFundData> MakeApply() const;
    // The opening of the companies still without an account; none, after
    // the message of why, when their list cannot go into it.
    std::optional<BatchJJBuildAccountData> MakeBuildAccount() const;
    // False, after the message, when no request header can be written.
    static bool CanWriteRequest();
    // The written request goes out; false, after a message, when the writer
    // refused it.
    bool SendWritten(std::int32_t nWritten);
    // The codes of the list in the request of Data, written by write and
    // sent; none when the list is empty or its codes are too long.
    template <class Data>
    void SendCodeList(std::int32_t (*write)(const Data*, QMBCHqDataBuffer*));
    // The next step 0.1 s from now.
    void After(void (VQJJExtendZuHeTradeView::*step)());
    // The confirmation of the automatic opening, its record held.
    void ShowOpenAccountAlert(const char* format);

    std::shared_ptr<platform::UILabel> m_codeLabel, m_nameLabel, m_canUseLabel, m_minLabel, m_initDateLabel,
        m_updateDateLabel, m_amountLabel;
    std::shared_ptr<QMBUINumTextField> m_code, m_amount;
    std::shared_ptr<QMBUIBaseTextField> m_name, m_canUse, m_min, m_initDate, m_updateDate;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    platform::Timer m_stepTimer;
};

// Page 4044: the form, the component grid and the portfolio list.
class VQJJExtendZuHeApplyView : public QMBUIBaseTradeView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kPortfolioApply;
    static constexpr std::int32_t kListPageType = tradepage::kPortfolioList;
    static constexpr std::uint32_t kPortfolioType = 2;
    static constexpr double kFormWidth = 320;
    static constexpr double kFormHeight = 350;

    void setFrame(CGRect frame) override;
    // Makes the panes once, then only moves them.
    void LayoutView();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    VQJJExtendZuHeTradeView* tradeView() const { return m_trade.get(); }
    VQJJExtendZuHeContentView* contentView() const { return m_content.get(); }
    VQJJExtendZuHeListView* listView() const { return m_list.get(); }

private:
    std::shared_ptr<VQJJExtendZuHeTradeView> m_trade;
    std::shared_ptr<VQJJExtendZuHeContentView> m_content;
    std::shared_ptr<VQJJExtendZuHeListView> m_list;
};

// Gives the trading workspace's page factory page 4044, which also stands
// for the page ids it does not know.
void RegisterFundPortfolioApplyScreens();

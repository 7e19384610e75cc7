#pragma once
// The margin account's direct cash repayment (4608): the funds query 406
// gives one row per currency; the user picks a currency, sees the money
// available and the amount due in it, types an amount, confirms a summary,
// and the repayment (421) goes out. After its reply the funds are asked for
// again.
//
// The amount must be a positive decimal; the value confirmed is the value
// sent, written in its plain form ("0100.50" goes as "100.5"). The funds
// query goes out at once when the trade connection is up and waits for it
// otherwise. An ended session shows the server's text here and logs out of
// nothing: the user stays on the page.
//
// A chosen currency whose row cannot make the repayment says why instead of
// opening the summary; "确定" sends only the repayment the summary holds.
// The view's confirmed-request service holds it and sends it; a funds query
// asked for while it waits goes after it.
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMBCJyDataParse;
class VQUIDropPickerView;

class QMBUIStockRZRQFundReturnView : public QMBUIBaseTradeView,
                                     public VQDroplistSelect,
                                     public platform::UITextFieldDelegate,
                                     public QMBNumTextFieldOwner {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMarginFundReturn;
    static constexpr const char* kFundsAction = "406";
    static constexpr const char* kReturnAction = "421";
    static constexpr std::uint32_t kMoneyPicker = 0;
    static constexpr int kOkItemTag = 82;
    static constexpr int kFreshItemTag = 83;
    static constexpr double kToolbarMaxWidth = 320;
    static constexpr const char* kNoMoneyType = "请选择币种类别！";
    static constexpr const char* kNoVolume = "请输入还款金额！";
    static constexpr const char* kBadVolume = "还款金额无效，请输入大于0的金额！";
    // The chosen currency's row cannot make the repayment.
    static constexpr const char* kIncompleteRow = "所选币种的资金信息不完整，无法进行还款。";
    static constexpr const char* kUnsendableRow = "所选币种的资金信息含有无法发送的字符，无法进行还款。";
    // A repayment that was confirmed but could not be handed on.
    static constexpr const char* kNotWritten = "还款未能发出：交易登录信息有误，请重新登录交易！";
    static constexpr const char* kNotSent = "还款未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kNotConnected = "还款未能发出：无法连接交易服务器，请检查网络后重试！";
    // "确定" of a summary whose repayment is no longer held.
    static constexpr const char* kStale = "该确认已失效，还款未发出，请重新操作。";
    // Another repayment while a confirmed one still waits for the connection.
    static constexpr const char* kWaiting = "上一笔还款尚未发出，请稍后再试！";
    // The repayment went and its answer did not come.
    static constexpr const char* kUnknown = "还款已发出，但未收到应答，结果未知：请到融资负债查看，勿重复还款！";

    // The plain form of a typed amount: digits with at most one point,
    // above zero, leading zeros and trailing decimal zeros dropped; none for
    // any other text.
    static std::optional<std::string> NormalAmount(std::string_view text);

    QMBUIStockRZRQFundReturnView() = default;
    ~QMBUIStockRZRQFundReturnView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void setFrame(CGRect frame) override;

    // The funds query: at once when the connection is up, else when it
    // reports; after a confirmed repayment that still waits.
    void doQueryFundInfo();
    void goSelectBZ();
    void ShowComboxView(const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnSelectMoneyType(std::int32_t nIndex);
    // Behind the login gate, the checks and the summary.
    void doOk();
    // The inputs, then the summary of the chosen row's repayment with that
    // repayment held (kWaiting instead while a confirmed one still waits); a
    // row that cannot make the repayment says why instead. "确定" sends what
    // the summary named, "取消" lets it go.
    bool CheckInput();

    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void DealInputData(platform::UITextField* field, int nType) override;

    // The picker now open, or none.
    VQUIDropPickerView* OpenPicker() const { return m_picker.get(); }

    std::shared_ptr<platform::UILabel> m_lblMoneyType, m_lblUseableMoney, m_lblNeedtoPay, m_lblVolume;
    std::shared_ptr<QMBUIBaseTextField> T_KindOfMoneyType;
    std::shared_ptr<platform::UIButton> B_KindOfMoneyType;
    std::shared_ptr<QMBUINumTextField> T_UseableMoney, T_NeedToPay, T_Volume;
    std::shared_ptr<platform::UIToolbar> m_pToolBar;
    GetQuestInfo m_QuestInfo{};
    // The cells of each data row of the last 406 reply, as the server sent
    // them; a row without the currency column is empty.
    std::vector<std::vector<std::string>> m_ayGridData;
    // The currency names, one for each row that has the currency column.
    std::vector<std::string> pickerData;
    // The chosen picker entry.
    std::int32_t m_nSelectIndex = 0;
    std::int32_t m_nZJAccountIndex = 0;
    std::int32_t m_nCurrencyIndex = 0;
    std::int32_t m_nZFZIndex = 0;
    std::int32_t m_nKYIndex = 0;
    std::int32_t m_nMoneyType = 0;

private:
    void CreateToolbar();
    void TakeFunds(const QMBCJyDataParse& reply);
    // The row of the chosen entry, or none.
    const std::vector<std::string>* ChosenRow() const;
    std::string Cell(std::int32_t nColumn) const;

    // One repayment as its summary named it: a funds reply that lands while
    // the summary is open moves the chosen row, not what "确定" repays.
    struct HeldReturn {
        std::string account;
        std::string moneyType;
        std::string volume;  // in its plain form
    };
    // The repayment of the chosen row; none, after the reason is shown, when
    // the row cannot make one.
    std::optional<HeldReturn> MakeReturn(const std::string& volume) const;
    // The 421 request of a repayment under the key nKey; false when it
    // cannot be written.
    static bool WriteReturn(const HeldReturn& held, std::int32_t nKey, QMBMoneyRequest& request);

    std::shared_ptr<VQUIDropPickerView> m_picker;
    std::shared_ptr<platform::UIView> m_section;
    // The row of each picker entry: a row without the currency column has
    // none, so entry k is not always row k.
    std::vector<std::size_t> m_rowOfEntry;
};

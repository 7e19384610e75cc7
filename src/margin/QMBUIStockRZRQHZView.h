#pragma once
// The margin account's collateral transfer (page 4610): shares of a stock
// move into the credit shareholder account (direction 0) or out of it (1).
// A six-digit code asks the margin transfer inquiry (429, credit type 8 or
// 9) for the stock's name, the credit accounts and what each can move; "确定"
// sends the transfer (430) for the chosen account, with no confirmation.
//
// The inquiry goes out at once, and waits for the trade connection when it
// is down. The quantity is a positive whole number and goes out as the
// number that was checked, without the form's stray zeros or point.
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIDropPickerView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;
namespace platform {
class UIButton;
class UILabel;
class UIToolbar;
}

class QMBUIStockRZRQHZView : public QMBUIBaseTradeView,
                             public VQDroplistSelect,
                             public platform::UITextFieldDelegate,
                             public QMBNumTextFieldOwner {
public:
    static constexpr std::int32_t kPageType = tradepage::kMarginCollateralTransfer;
    static constexpr std::uint32_t kXYPicker = 1;
    static constexpr std::uint32_t kTypePicker = 2;
    static constexpr int kOkTag = 82;
    static constexpr int kRefreshTag = 83;

    static constexpr const char* kBadCode = "请输入正确的证券代码！";
    static constexpr const char* kNoAccounts = "帐户信息出错，请重试！";
    static constexpr const char* kBadVolume = "过户数量无效";
    static constexpr const char* kNoCode = "证券代码不能为空";
    static constexpr const char* kNoMarginAccount = "当前登陆融资融券帐户信息出错，请重试！";
    static constexpr const char* kNoStock = "该股票代码不存在。";
    // What a transfer says when its connection closed or could not be made,
    // when its page lets it go, while another still waits, and when it went
    // and its answer did not come (the holdings show where the shares are).
    static constexpr QMBConfirmedTexts kTransferTexts{kConfirmedNotWritten, "划转未能发出：交易连接已断开，请稍后重新划转！",
                                                      "划转未发出，请重新操作。", "上一笔划转尚未发出，请稍后再试！",
                                                      "划转已发出，但未收到应答，结果未知：请到持仓查询查看，勿重复划转！",
                                                      "划转未能发出：无法连接交易服务器，请检查网络后重新划转！"};

    QMBUIStockRZRQHZView() = default;
    ~QMBUIStockRZRQHZView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void viewDidLoad();

    void ShowType();
    void ShowXY();
    void ShowComboxView(std::uint32_t nID, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;

    // The transfer inquiry for the code in the field.
    void OnRefreshXY();
    void OnRefresh() { OnRefreshXY(); }
    void doOk();
    void loadData();

    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void dealInquireStock(const QMBCJyDataParse& reply);

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;

    // The quantity as a whole number above 0 in plain digits ("0100", "100."
    // and "100.00" give "100"); none for anything else.
    static std::optional<std::string> WholeVolume(const std::string& text);

    std::shared_ptr<platform::UILabel> L_KindOfDirection;
    std::shared_ptr<QMBUIBaseTextField> T_KindOfDirection;
    std::shared_ptr<platform::UIButton> B_KindOfDirection;
    std::shared_ptr<platform::UILabel> L_lblStockCode;
    std::shared_ptr<QMBUINumTextField> T_StockCode;
    std::shared_ptr<platform::UILabel> L_lblStockTitle;
    std::shared_ptr<platform::UILabel> L_lblStockName;
    std::shared_ptr<platform::UILabel> L_lblCanUseMoneyTitle;
    std::shared_ptr<platform::UILabel> L_lblCanUseMoney;
    std::shared_ptr<platform::UILabel> L_lblCreditAccount;
    std::shared_ptr<QMBUIBaseTextField> T_CreditAccount;
    std::shared_ptr<platform::UIButton> B_CreditAccount;
    std::shared_ptr<platform::UILabel> L_lblUsedAmount;
    std::shared_ptr<QMBUINumTextField> T_UsedAmount;
    std::shared_ptr<platform::UIToolbar> m_pToolBar;
    std::shared_ptr<VQUIDropPickerView> m_pPicker;

    std::vector<std::string> m_ayHZType;
    std::int32_t m_nSelectType = 0;
    std::string m_nsCurCode;
    std::vector<std::string> m_ayXYAccount;
    std::vector<std::string> m_ayXYType;
    std::vector<std::string> m_ayXYStockNum;
    std::int32_t m_nSelectXY = -1;
    std::string m_strAccount;
    std::vector<std::string> m_dataArray;
    std::string m_headString = "担保品划转";

private:
    std::shared_ptr<platform::UILabel> makeLabel(const char* text, bool value);
    void createToolBar();
};

// Registers page 4610 with the trading workspace's page factory.
void RegisterRZRQHZScreens();

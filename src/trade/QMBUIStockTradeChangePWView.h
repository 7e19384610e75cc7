#pragma once
// The password change screen: the trade or fund password of the stock
// account (tradepage::kStockPassword, from the trading workspace) or the
// communication password (tradepage::kCommPassword, from the service centre). The user picks the kind,
// types the old password, a new six-digit one and its confirmation, and
// presses "确定"; the change goes out through the request cycle with the
// flags that choose the action (112, 173, 186 or 205). A changed trade
// password ends the trade login, which then opens again.
//
// Passwords stay in memory only as long as the request needs them: the
// request record is zeroed once the text is written, the text once it has
// gone out (or when the screen goes), the fields after a success.
#include "comm/DealRequestRecords.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIDropPickerView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UIImageView;
class UIToolbar;
}

class QMBUIStockTradeChangePWView : public QMBUIBaseTradeView,
                                    public VQDroplistSelect,
                                    public platform::UITextFieldDelegate,
                                    public QMBNumTextFieldOwner {
public:
    static constexpr std::int32_t kPageType = tradepage::kStockPassword;
    static constexpr double kComWidth = 320;
    static constexpr double kComHeight = 416;
    static constexpr std::uint32_t kPWTypeList = 0;

    // Kinds.
    static constexpr std::int32_t kComPW = 0;
    static constexpr std::int32_t kTradePW = 1;
    static constexpr std::int32_t kFundPW = 2;
    static constexpr std::int32_t kServicePW = 3;
    // Market families.
    static constexpr std::uint16_t kMarketStock = 0x1000;
    static constexpr std::uint16_t kMarketOther = 0x4000;

    static constexpr const char* kNoOldPW = "请输入旧密码！";
    static constexpr const char* kNoNewPW = "请输入新密码！";
    static constexpr const char* kNewPWLength = "新密码长度为6位数字，请重新输入！";
    static constexpr const char* kNoAgainPW = "请输入确认密码！";
    static constexpr const char* kAgainPWLength = "确认码长度为6位数字，请重新输入！";
    static constexpr const char* kAgainPWDiffers = "确认密码和新密码必须相同！";

    QMBUIStockTradeChangePWView() = default;
    ~QMBUIStockTradeChangePWView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    void viewDidLoad();
    // The communication password page offers that password only.
    void setPageType(std::int32_t nPageType) override;

    // The kind list by the kind-list setting; its first entry chosen.
    void OnSetPicker(bool bReset);
    void showSelectPWType();
    void ShowComboxView(std::uint32_t nListID, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void ChangeTitle();
    // The input checks; the first failure is shown.
    virtual bool CheckInputPW();
    void OnChangePW();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Sends the pending text, then zeroes it.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void LockInterface(bool bLock);
    // A toolbar at the bottom with "确定" (tag 2), once; no screen asks for it.
    void CreateToolBar();
    void LoadBtn();
    void LoadInterface();
    void OnCancel() {}

    void DealInputData(platform::UITextField* field, int nType) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;

    // The flags of a kind for a market family.
    static std::int32_t ChangeFlags(std::int32_t nPWType, std::uint16_t nMarket);

    std::shared_ptr<QMBUIBaseTextField> tfPWType;
    std::shared_ptr<platform::UIButton> btnSelectPWType;
    std::shared_ptr<platform::UIButton> btnPWTypeCover;  // over the kind field when the list button is hidden
    std::shared_ptr<platform::UIImageView> m_pKindPicture;  // the list picture when the list button covers the field
    std::shared_ptr<QMBUINumTextField> tfOldPW;
    std::shared_ptr<QMBUINumTextField> tfNewPW;
    std::shared_ptr<QMBUINumTextField> tfAgain;
    std::shared_ptr<platform::UIButton> btnOk;
    std::vector<std::string> pickerDataPWType;
    std::vector<std::int32_t> ayDataPWType;
    std::uint16_t m_nMarket = kMarketStock;
    std::int32_t m_nPWType = kTradePW;
    std::int32_t m_nPWTypeIndex = -1;
    std::shared_ptr<VQUIDropPickerView> m_pPicker;
    std::shared_ptr<platform::UIToolbar> m_pToolBar;

protected:
    // What the margin account's screen sets apart: the flags of a kind, the
    // dialog mode of each of the four rows, and a toolbar "确定" in place of
    // the button under the form.
    virtual std::int32_t FlagsOfKind(std::int32_t nPWType) const { return ChangeFlags(nPWType, m_nMarket); }
    virtual int RowMode(std::size_t nRow) const;
    virtual bool HasToolBarOk() const { return false; }
    // The list button over the whole kind field, else beside its right end.
    virtual bool KindButtonCoversField() const { return false; }
    // The text is gone from memory.
    void wipeSending();
    static void WipeFieldTexts(std::initializer_list<QMBUINumTextField*> fields);

private:
    std::shared_ptr<QMBUINumTextField> makePasswordField(const std::string& placeholder, int textType, int length);
    // The trade login ended with the change: the pending text is dropped,
    // then the logout (quiet when the server's message was shown) and the login.
    void EndLoginAfterChange(bool messageShown);

    // The login the pending text was written under (0: none needed).
    std::int32_t m_nSendingLogin = 0;
};

// Registers both password pages with the trading workspace's page factory.
void RegisterPasswordChangeScreens();

#pragma once
// The bank–securities transfer screen of the stock account. One class serves
// every kind; the kind is the page id the workspace builds it for:
//   3808 bank to securities, 3809 securities to bank, 3811 bank balance,
//   3815 between two fund accounts, 3817 / 3818 / 3820 the same three with
//   the fund account of the chosen bank and currency.
// It reads banks, currencies and fund accounts from the stock bank-transfer
// model (g_pBDTranseInfo), writes the user's choices into it, and lets the
// model write the request. The request waits for the connection in the
// confirmed-request slot: a second "确定" or the available-amount query never
// writes over it, and it is dropped, and said, when its login ends or changes.
//
// Amounts are read as exact decimals: the value checked is the value the
// model writes. The bank and fund passwords leave the model as soon as the
// request is written, and its text is zeroed once it went or was let go; the
// password fields are emptied when the request is queued.
//
// QMBUIStockBankCardTransHistory lists the day's transfers (3810, 3819); its
// query asks for today's Beijing day.
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUIBaseSearchView.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBCardBankTransform;
class QMBCJyDataParse;
class VQUIDropPickerView;

class QMBUIStockBankCardTrans : public QMBUIBaseTradeView,
                                public VQDroplistSelect,
                                public platform::UITextFieldDelegate,
                                public QMBNumTextFieldOwner {
public:
    // Picker ids.
    static constexpr std::uint32_t kBankPicker = 0;
    static constexpr std::uint32_t kMoneyPicker = 1;
    static constexpr std::uint32_t kInAccountPicker = 5;
    static constexpr std::uint32_t kOutAccountPicker = 6;
    static constexpr int kOkItemTag = 2;
    static constexpr double kQueryDelay = 0.1;
    static constexpr const char* kNoAmount = "请输入金额!";
    static constexpr const char* kBadAmount = "输入金额无效";
    static constexpr const char* kNoOutAccount = "转出帐号不能为空!";
    static constexpr const char* kNoInAccount = "转入帐号不能为空!";
    static constexpr const char* kAvailableAction = "194";
    // What a transfer says when its connection closed or could not be made,
    // when its page lets it go, while another still waits, and when it went
    // and its answer did not come (the transfer history shows it; the one
    // between fund accounts, their flow).
    static constexpr const char* kTransferNotSent = "转账未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kTransferNotConnected = "转账未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kInnerTransferNotSent = "资金内转未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kInnerTransferNotConnected = "资金内转未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kRequestStale = "请求未发出，请重新操作。";
    static constexpr const char* kRequestWaiting = "上一笔请求尚未发出，请稍后再试！";
    static constexpr const char* kTransferUnknown = "转账已发出，但未收到应答，结果未知：请到转账查询查看，勿重复转账！";
    static constexpr const char* kInnerTransferUnknown =
        "资金内转已发出，但未收到应答，结果未知：请到调拨流水查看，勿重复转账！";
    static constexpr QMBConfirmedTexts kRequestTexts{kConfirmedNotWritten, kTransferNotSent, kRequestStale,
                                                     kRequestWaiting, kTransferUnknown, kTransferNotConnected};
    static constexpr QMBConfirmedTexts kInnerTransferTexts{kConfirmedNotWritten, kInnerTransferNotSent, kRequestStale,
                                                           kRequestWaiting, kInnerTransferUnknown,
                                                           kInnerTransferNotConnected};

    // The rows a kind shows, top to bottom.
    enum class Row { Money, Bank, FundAccount, OutAccount, InAccount, Available, MaxMoney, Amount, BankPW, FundPW };

    // The pane on the right: the fund-account list with its collect button,
    // which the workspace's factory makes for the collection page (3814),
    // shown with page type 4301; a maker installed here replaces it.
    using RightPaneMaker = std::function<std::shared_ptr<QMBUIBaseTradeView>(CGRect frame)>;
    static void SetRightPaneMaker(RightPaneMaker maker);

    QMBUIStockBankCardTrans() = default;
    ~QMBUIStockBankCardTrans() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void setFrame(CGRect frame) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The rows of a kind; none for a kind this screen does not serve.
    virtual std::vector<Row> RowsOfKind(std::uint32_t nKind) const;
    // The model the screen works on.
    virtual QMBCardBankTransform* Model() const;

    void SetDefaultAccount(QMBUIBaseTextField* field);
    void LoadListData(std::uint32_t nID);
    void doSelectMoney();
    void doSelectBank();
    void doSelectAccount(platform::UIButton* sender);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    virtual void OnAddSubViews();
    virtual void CreateToolbar();
    // The available-amount query; it follows a request that waits.
    void doQueryBalance();
    void updateAvailableVolume();
    void GetAvailableVolumeData(const QMBCJyDataParse* pParse);
    virtual void doOk();
    void doCancel() {}
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void ClearInterface() override;

    // The password field the bank rule governs for a kind, or none.
    QMBUINumTextField* PasswordFieldOfKind() const;
    // The picker now open, or none.
    VQUIDropPickerView* OpenPicker() const { return m_picker.get(); }

    std::shared_ptr<QMBUIBaseTradeView> m_pRightView;
    std::shared_ptr<platform::UIButton> B_KindOfMoney;
    std::shared_ptr<QMBUIBaseTextField> T_KindOfMoney;
    std::shared_ptr<platform::UIButton> B_Bank;
    std::shared_ptr<QMBUIBaseTextField> T_Bank;
    std::shared_ptr<platform::UILabel> m_lblMoneyType;
    std::shared_ptr<platform::UILabel> m_lblBank;
    std::shared_ptr<QMBUINumTextField> SeliverMoney;
    std::shared_ptr<QMBUINumTextField> m_Fechpwd;
    std::shared_ptr<QMBUINumTextField> m_Bankpwd;
    std::shared_ptr<platform::UILabel> m_lblMoneyVolume;
    std::shared_ptr<platform::UILabel> m_lblFechpwd;
    std::shared_ptr<platform::UILabel> m_lblBankpwd;
    std::shared_ptr<platform::UILabel> fechAccountLabel;
    std::shared_ptr<QMBUINumTextField> m_FechAccount;
    std::shared_ptr<platform::UILabel> AvailableVolumeLabel;
    std::shared_ptr<QMBUINumTextField> m_textAvailableVolume;
    std::shared_ptr<platform::UILabel> outAccountTextLabel;
    std::shared_ptr<QMBUIBaseTextField> outAccountTextField;
    std::shared_ptr<platform::UILabel> InAccountTextLabel;
    std::shared_ptr<QMBUIBaseTextField> InAccountTextField;
    std::shared_ptr<platform::UIButton> inAccountButton;
    std::shared_ptr<platform::UIButton> outAccountButton;
    std::uint32_t m_nTransferType = 0;
    // The amount of the last confirmation, as the model holds it.
    std::string m_fMoneyVolume;
    std::vector<std::string> m_ayBank;
    std::vector<std::string> m_ayMoney;
    std::vector<std::string> m_ayAccount;
    std::shared_ptr<platform::UIToolbar> m_pToolBar;
    GetQuestInfo m_QuestInfo{};

protected:
    // What the margin twin changes.
    virtual bool HasRightPane() const { return true; }
    virtual double ToolbarMaxWidth() const { return 300; }
    // The message for an amount field left empty.
    virtual const char* EmptyAmountMessage() const { return kBadAmount; }
    // Before the model writes a transfer (the margin token).
    virtual void BeforeRequest(QMBCardBankTransform& model) { (void)model; }
    // A reply of another action than the screen's own query: 1 when taken.
    virtual bool DealTransferReply(const QMBCJyDataParse& reply);
    // Builds an extra row's controls (the margin maximum).
    virtual void MakeExtraRow(Row row) { (void)row; }
    virtual std::pair<platform::UILabel*, platform::UIView*> ExtraRowViews(Row row) const {
        (void)row;
        return {nullptr, nullptr};
    }
    // The password kind of the page: 3 bank to securities, 2 securities to
    // bank, 5 balance, 0 none.
    virtual int PasswordDigitOfKind() const;
    virtual const char* PickerTitle(std::uint32_t nID) const;
    // An entry or amount of the model as shown: what does not decode shows
    // as U+FFFD and the rest is kept.
    static std::string ModelText(const QMBCHqDataBuffer* text);
    // The entry of picker nID's list that shows as utf8, as the model holds
    // it; utf8 in GBK when no entry shows so.
    QMBCHqDataBuffer ModelBuffer(std::uint32_t nID, const std::string& utf8) const;

    std::shared_ptr<QMBUINumTextField> MakeNumField(const char* placeholder, int length, int textType, bool secure);
    std::shared_ptr<QMBUIBaseTextField> MakeTextField(const char* placeholder);
    std::shared_ptr<platform::UILabel> MakeLabel(const char* text);
    std::shared_ptr<platform::UIButton> MakePickerButton(void (QMBUIStockBankCardTrans::*action)());

private:
    void buildRows();
    void showPicker(std::uint32_t nID, const char* title, const std::vector<std::string>& rows);
    std::pair<platform::UILabel*, platform::UIView*> rowViews(Row row) const;
    // Wipes the password fields' texts.
    void clearPasswordFields();

    std::shared_ptr<VQUIDropPickerView> m_picker;
    platform::Timer m_queryTimer;
    bool m_bPaneMade = false;
};

// Securities to bank (3809).
class QMBUIStockBankCardTransDealer : public QMBUIStockBankCardTrans {
public:
    void InitData() override;
};

// The bank balance (3811).
class QMBUIStockBankCardTransBalance : public QMBUIStockBankCardTrans {
public:
    void InitData() override;
};

// The paged query of the day's transfers.
class QMBUISearchBankCardComm : public QMBUIBaseSearchComm {
public:
    void SetExtendData(const char* szText);
    void SearchInfo(std::int32_t nType) override;
    // The history request of the stock model for the key into the text;
    // false when the model has no banks or currencies.
    static bool SetBankTransHistory(QMBCHqDataBuffer* pText, std::int32_t nKey);
    // The Beijing day of the instant as yyyymmdd; 0 for none.
    static std::int32_t GetIntByDate(const platform::NSTimeInterval* pDate);

    std::string m_strExtendData;

protected:
    // The model's history request for the key.
    static bool WriteHistory(QMBCardBankTransform* pModel, QMBCHqDataBuffer* pText, std::int32_t nKey);
    virtual bool WriteRequest(QMBCHqDataBuffer* pText, std::int32_t nKey) { return SetBankTransHistory(pText, nKey); }
};

class QMBUIStockBankCardTransHistory : public QMBUIBaseSearchView {
public:
    void InitComm() override;
};

// Gives the workspace's page factory the transfer screens of both accounts.
void RegisterBankCardTransScreens();

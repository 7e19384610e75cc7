#pragma once
// Fund dividend mode (page 4015): the fund shares (query 137) at the right,
// the dividend-mode panel at the left. A tapped row (or "设置") puts that
// fund into the panel, which confirms it by a look-up (Action 145); "更改"
// sends the chosen mode (Action 142) at once, without a confirmation.
//
// Only a six-character code is a fund the panel can change: a row whose code
// cell is anything else empties the panel rather than pairing that row's
// name and company with the code shown before, which would change the mode
// of another fund.
//
// A change is queued with the panel's confirmed requests (Confirmed()) and
// waits there for the connection, out of the pending buffer's reach: a
// look-up asked for meanwhile (a row tapped) goes out after it, and another
// change is refused until it has gone.
#include "funds/FundLookupKey.h"
#include "funds/FundQueryScreens.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The dividend-mode panel, 320 × 335.
class QMBUIFundBasePHTypeChangeView : public QMBUIBaseTradeView,
                                      public VQDroplistSelect,
                                      public platform::UITextFieldDelegate,
                                      public QMBNumTextFieldOwner {
public:
    static constexpr int kCodeTag = 990;
    static constexpr int kModeTag = 991;
    static constexpr int kNameTag = 993;
    static constexpr int kChangeItemTag = 2;
    static constexpr int kModeList = 991;
    static constexpr const char* kHeading = "分红方式设置";
    static constexpr const char* kShares = "份额";
    static constexpr const char* kCash = "现金";
    static constexpr const char* kModeTitle = "选择分红方式";
    static constexpr const char* kModePlaceholder = "点击选择分红方式";
    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadCompany = "基金公司代码错误，请重新查询！";
    static constexpr const char* kChangeWaiting = "上一次更改尚未发出，请稍后再试！";
    static constexpr const char* kChangeNotSent = "分红方式更改未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kChangeNotConnected = "分红方式更改未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kChangeUnknown = "分红方式更改已发出，但未收到应答，结果未知：请到基金份额查看，勿重复更改！";

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    // The look-up's column numbers -1; current setting, name and company empty.
    void InitIndex();
    void CreateToolBar();

    void DealInputData(platform::UITextField* field, int nType) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    // "更改": the chosen mode of the fund shown; refused while a change waits.
    void OnChangeType();
    // The look-up of a six-character code.
    void OnInquireFundCode();
    // The look-up's column numbers from its reply.
    void DealIndex(const QMBCJyDataParse& reply);
    // The answer to the last look-up, and the change's answer.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnSelectFHType();
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnCancel() {}
    void OnSelectChargeType() {}

    // A six-character code is shown and looked up; any other text empties
    // the panel.
    void setM_nsCode(const std::string& text);
    const std::string& m_nsCode() const { return m_code; }
    void setM_nsCurFHType(const std::string& text);
    const std::string& m_nsCurFHType() const { return m_curFHType; }
    void setM_nsName(const std::string& text);
    const std::string& m_nsName() const { return m_name; }
    void setM_nsGSDM(const std::string& text) { m_gsdm = text; }
    const std::string& m_nsGSDM() const { return m_gsdm; }
    const std::vector<std::string>& m_FHType() const { return m_modes; }

    platform::UILabel* m_lblJJDM() const { return m_lblCode.get(); }
    QMBUIBaseTextField* m_btfJJDM() const { return m_btfCode.get(); }
    platform::UILabel* m_lblFHType() const { return m_lblMode.get(); }
    QMBUIBaseTextField* m_btfFHType() const { return m_btfMode.get(); }
    platform::UIButton* m_btnFHType() const { return m_btnMode.get(); }
    platform::UILabel* m_lblCurFHType() const { return m_lblCur.get(); }
    QMBUIBaseTextField* m_btfCurFHType() const { return m_btfCur.get(); }
    platform::UILabel* m_lblJJMC() const { return m_lblName.get(); }
    QMBUIBaseTextField* m_btfJJMC() const { return m_btfName.get(); }
    platform::UIToolbar* m_pToolbar() const { return m_toolbar.get(); }

    std::string m_headString;
    std::int32_t m_nSelFHType = -1;
    std::int32_t m_nJJMCIndex = -1;
    std::int32_t m_nCodeIndex = -1;
    std::int32_t m_nGSDM = -1;
    std::int32_t m_nFHType = -1;

private:
    std::vector<std::string> m_modes;
    std::string m_code;
    std::string m_curFHType;
    std::string m_name;
    std::string m_gsdm;
    std::shared_ptr<platform::UILabel> m_lblCode, m_lblMode, m_lblCur, m_lblName;
    std::shared_ptr<QMBUIBaseTextField> m_btfCode, m_btfMode, m_btfCur, m_btfName;
    std::shared_ptr<platform::UIButton> m_btnMode;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    fundpanel::LookupKey m_lookupKey;
};

// The fund shares with the toolbar button "设置" (the dividend page's query type).
class QMBUIFundSearchGuFenPHView : public QMBUIFundSearchGuFenView {
public:
    static constexpr std::int32_t kQuestType = tradepage::kFundDividendType;

    void InitComm() override;
};

// Page 4015: the shares with the dividend-mode panel at the left.
class QMBUIFundPHTypeChangeView : public QMBUIFundSearchGuFenPHView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundDividendType;

    void InitData() override;
    void LayoutSearchView(bool bRedraw) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void FHChange() override;
    using QMBUIBaseSearchView::OnSelectLine;
    void OnSelectLine(platform::UIView* view, int row) override;

    QMBUIFundBasePHTypeChangeView* m_pDateView() const { return m_panel.get(); }

    std::int32_t m_nTradeType = 0;

private:
    std::shared_ptr<QMBUIFundBasePHTypeChangeView> m_panel;
};

// Gives the trading workspace's page factory page 4015.
void RegisterFundDividendScreens();

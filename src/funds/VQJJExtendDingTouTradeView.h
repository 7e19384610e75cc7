#pragma once
// The regular investment plan form (320 × 350), at the top left of the two
// plan pages. On the application page (4031) it applies for a plan (551)
// for a fund chosen in the list of funds open for plans; on the plan page
// (4032 form, 4033 list) it changes (615) or deletes (552) a plan chosen in
// the list of the customer's plans. A chosen row fills the form; the money
// available (132) is shown; the fund information panel beside the form gets
// the same row data and adds its summary to the confirmations.
//
// Plan dates are calendar days in Beijing (Asia/Shanghai), whatever zone
// the device is set to: a plan starting on the 1st is shown as that day and
// sent back as the same yyyymmdd.
//
// The change and delete confirmations name the plan by its number ("sno")
// beside "委托流水号".
//
// What a confirmation describes is what "确定" sends: the request's record
// is built when the confirmation opens and held by the view's confirmed-
// request service; "确定" hands it on a tenth of a second later, "取消" lets
// it go. A list page that lands meanwhile hands its first row to the form,
// which shows it, but the confirmation still stands for the plan it names.
// The form emptying itself (after an order's answer, on another row) does
// not touch a confirmed order; another login or leaving the page does. A
// value that cannot go into a request line is refused before the
// confirmation opens.
//
// A confirmed order waits for the connection in the service's slot: a
// look-up (the fund, the money) asked meanwhile is written as usual and goes
// out after it. A second order is refused while one confirmed still waits.
#include "comm/FundRequestRecords.h"
#include "funds/FundLookupKey.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIBaseDroplistView.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "shell/QMBUIBaseTradeView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;
class QMBUIBaseSearchView;

// The data of one chosen row (or of the fund look-up), by key: "gsdm",
// "jjdm", "sendsn", "begdate" …
using DingTouPageData = std::map<std::string, std::string>;

// A plan page's list as the form reads it: the row data of one of its rows
// (empty for a row that does not exist or lacks a needed column). The list
// is a QMBUIBaseSearchView; its page type tells which list it is: 4030 the
// funds open for plans, 4033 the customer's plans.
class DingTouRowSource : public virtual platform::Trackable {
public:
    virtual DingTouPageData getPageDataByIndex(int row) = 0;
};

// The fund information panel beside the form, as the form drives it.
class DingTouInfoPanel : public virtual platform::Trackable {
public:
    // Each known key present sets its field; the others stay.
    virtual void OnPageDataByDic(const DingTouPageData& dic) = 0;
    virtual void ClearInterface() = 0;
    // " name:value\r\n" for the fund name, the company and the net value.
    virtual std::string GetFormatInfoString() const = 0;
};

class VQJJExtendDingTouTradeView : public QMBUIBaseTradeView,
                                   public OnSearchViewPostMsg,
                                   public VQDroplistSelect,
                                   public VQDropDateSelect,
                                   public platform::UITextFieldDelegate,
                                   public QMBNumTextFieldOwner {
public:
    static constexpr double kFormWidth = 320;
    static constexpr double kFormHeight = 350;
    static constexpr std::int32_t kApplyPage = tradepage::kPlanApply;
    static constexpr std::int32_t kModifyPage = tradepage::kPlanModify;
    // The lists that hand rows to the form, by page type.
    static constexpr std::int32_t kFundListPage = tradepage::kPlanFundList;
    static constexpr std::int32_t kPlanListPage = tradepage::kPlanQuery;
    // Confirmation tags: an apply or change is tagged with its form's page.
    static constexpr int kApplyAlert = kApplyPage;
    static constexpr int kModifyAlert = kModifyPage;
    static constexpr int kDeleteAlert = 4034;
    // Drop-down lists and date lists.
    static constexpr int kPeriodList = 3;
    static constexpr int kDayList = 4;
    static constexpr int kBegDateList = 1;
    static constexpr int kEndDateList = 2;
    // Toolbar items.
    static constexpr int kDeleteItemTag = 3;
    static constexpr int kTradeItemTag = 5;
    static constexpr double kStepDelay = 0.1;

    static constexpr const char* kWeekly = "每周";
    static constexpr const char* kMonthly = "每月";
    static constexpr const char* kPeriodTitle = "选择扣款周期";
    static constexpr const char* kDayTitle = "选择扣款日期";
    static constexpr const char* kBegDateTitle = "查询起始日期";
    static constexpr const char* kEndDateTitle = "查询截止日期";
    static constexpr const char* kBadCode = "输入基金代码不正确！";
    static constexpr const char* kBadAmount = "输入金额不正确！";
    static constexpr const char* kBadDates = "选择日期错误：结束日期小于开始日期！";
    static constexpr const char* kBadCompany = "基金公司信息不正确！";
    static constexpr const char* kBadOrder = "前次委托信息不正确，不能修改！";
    static constexpr const char* kApplyHead = "基金定投申请\r\n";
    static constexpr const char* kModifyHead = "基金定投修改\r\n";
    static constexpr const char* kDeleteHead = "基金定投删除\r\n";

    ~VQJJExtendDingTouTradeView() override;

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    virtual void viewDidLoad();
    void CreateToolBar();
    // A custom button without a title; its title style is bold 16-point,
    // centred and yellow.
    std::shared_ptr<platform::UIButton> CreateButtonSelf(platform::UIButtonType type, CGRect frame);

    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void DealInputData(platform::UITextField* field, int nType) override;

    // The fields emptied; a confirmed order is not touched.
    void ClearInterface() override;
    void OnPageDataByDic(const DingTouPageData& dic);
    // A row chosen in one of the plan pages' lists: the fields emptied and
    // filled with the row. An open confirmation keeps the order it names.
    void OnSearchViewSel(platform::UIView* sender, int selectIndex) override;
    using OnSearchViewPostMsg::OnSearchViewSel;

    // Periods and days.
    std::vector<std::string> GetPeridDate() const;
    void setDefaultPeriodData();
    void goSelectPeriod();
    void goSelectDay();
    void ShowComboxView(int nType, const std::string& nsTitle);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;

    // Dates.
    void setOneDay();
    void goBegDate();
    void goEndDate();
    // "yyyy-mm-dd" → yyyymmdd; any other length 0.
    static std::int32_t GetDateStringToInt(const std::string& text);
    // "yyyymmdd" → that Beijing day's start; any other length none.
    static std::optional<platform::NSTimeInterval> GetDateFromString(const std::string& text);
    void SetBegDateText(platform::NSTimeInterval date);
    void SetEndDateText(platform::NSTimeInterval date);
    void ShowDateView(int nType, const std::string& nsTitle);
    void OnDateSelect(std::uint32_t nListID, platform::NSTimeInterval date) override;

    // The toolbar: apply or change, and delete.
    void onTrade();
    void onTradeDelete();
    // The checks, then the confirmation, holding the request it describes;
    // refused while another order confirmed is still to go out.
    void OnApply();
    void OnModify();
    void OnDelete();
    // The first page of the list that supplied the plan, again.
    void OnUpdateSearchView();
    void OnInquireFundCode();
    void OnInquireFundCanUse();

    // The answer to the last look-up, and the form's other replies.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // The confirmation texts as shown.
    std::string ApplyConfirmText() const;
    std::string ModifyConfirmText() const;
    std::string DeleteConfirmText() const;

    std::uint8_t initInterface = 0;
    platform::NSTimeInterval dtBegDate = 0;
    platform::NSTimeInterval dtEndDate = 0;
    std::int32_t nBegDateNum = 0;
    std::int32_t nEndDateNum = 0;
    std::vector<std::string> ayPeriod;
    std::vector<std::string> ayPeriodName;
    std::vector<std::string> ayDay;
    std::int32_t nPeriod = 3;
    std::int32_t nDay = 1;
    std::optional<DingTouPageData> pageDataDic;
    platform::Weak<DingTouInfoPanel> codeInfo;
    platform::Weak<QMBUIBaseSearchView> searchView;

    platform::UILabel* m_lblCode() const { return m_lblCode_.get(); }
    platform::UILabel* m_lblPeriod() const { return m_lblPeriod_.get(); }
    platform::UILabel* m_lblDay() const { return m_lblDay_.get(); }
    platform::UILabel* m_lblBegDate() const { return m_lblBegDate_.get(); }
    platform::UILabel* m_lblEndDate() const { return m_lblEndDate_.get(); }
    platform::UILabel* m_lblAmount() const { return m_lblAmount_.get(); }
    platform::UILabel* m_lblCanUse() const { return m_lblCanUse_.get(); }
    QMBUINumTextField* m_ntfCode() const { return m_ntfCode_.get(); }
    QMBUINumTextField* m_ntfPeriod() const { return m_ntfPeriod_.get(); }
    QMBUINumTextField* m_ntfDay() const { return m_ntfDay_.get(); }
    QMBUINumTextField* m_ntfBegDate() const { return m_ntfBegDate_.get(); }
    QMBUINumTextField* m_ntfEndDate() const { return m_ntfEndDate_.get(); }
    QMBUINumTextField* m_ntfAmount() const { return m_ntfAmount_.get(); }
    QMBUIBaseTextField* m_btfCanUse() const { return m_btfCanUse_.get(); }
    platform::UIButton* btnPeriod() const { return m_btnPeriod.get(); }
    platform::UIButton* btnDay() const { return m_btnDay.get(); }
    platform::UIButton* btnBegDate() const { return m_btnBegDate.get(); }
    platform::UIButton* btnEndDate() const { return m_btnEndDate.get(); }
    platform::UIToolbar* m_pToolBar() const { return m_toolbar.get(); }

private:
    bool CheckApply() const;
    bool CheckOrder() const;
    std::string PageValue(const char* key) const;
    // The fields emptied, the period and day back to the first entries,
    // the dates today and tomorrow, the panel cleared.
    void ClearForm();
    // The record of Data filled from the form and the chosen row; none,
    // told to the user, when a value cannot go into a request line.
    template <class Data>
    std::optional<Data> MakeOrder() const;
    // The confirmation of tag opened on the service, holding record.
    template <class Data>
    void ConfirmOrder(const std::string& message, int tag, const Data& record);
    void ChoosePeriodEntry(std::size_t index);
    void ChooseDayEntry(std::size_t index);
    void DealLookup(const QMBCJyDataParse& reply);
    void DealCanUse(const QMBCJyDataParse& reply);

    std::shared_ptr<platform::UILabel> m_lblCode_, m_lblPeriod_, m_lblDay_, m_lblBegDate_, m_lblEndDate_,
        m_lblAmount_, m_lblCanUse_;
    std::shared_ptr<QMBUINumTextField> m_ntfCode_, m_ntfPeriod_, m_ntfDay_, m_ntfBegDate_, m_ntfEndDate_,
        m_ntfAmount_;
    std::shared_ptr<QMBUIBaseTextField> m_btfCanUse_;
    std::shared_ptr<platform::UIButton> m_btnPeriod, m_btnDay, m_btnBegDate, m_btnEndDate;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    platform::Timer m_reloadTimer, m_canUseTimer;
    fundpanel::LookupKey m_lookupKey;
};

// The apply form of the application page.
class VQJJExtendDingTouTradeApplyView : public VQJJExtendDingTouTradeView {
public:
    void InitData() override;
};

// The change and delete form of the plan page.
class VQJJExtendDingTouTradeModifyView : public VQJJExtendDingTouTradeView {
public:
    void InitData() override;
};

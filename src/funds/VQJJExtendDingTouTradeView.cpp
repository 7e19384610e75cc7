#include "funds/VQJJExtendDingTouTradeView.h"

#include "trade/QMBUIBaseSearchView.h"

using namespace platform;

VQJJExtendDingTouTradeView::~VQJJExtendDingTouTradeView() = default;

void VQJJExtendDingTouTradeView::InitData() { QMBUIBaseTradeView::InitData(); }
void VQJJExtendDingTouTradeView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}
void VQJJExtendDingTouTradeView::viewDidLoad() {}
void VQJJExtendDingTouTradeView::CreateToolBar() {}
std::shared_ptr<UIButton> VQJJExtendDingTouTradeView::CreateButtonSelf(UIButtonType type, CGRect frame) {
    auto button = UIButton::buttonWithType(type);
    button->setFrame(frame);
    return button;
}
bool VQJJExtendDingTouTradeView::shouldChangeCharactersInRange(UITextField*, NSRange, const std::string&) {
    return true;
}
bool VQJJExtendDingTouTradeView::textFieldShouldReturn(UITextField*) { return true; }
void VQJJExtendDingTouTradeView::DealInputData(UITextField*, int) {}
void VQJJExtendDingTouTradeView::ClearInterface() {}
void VQJJExtendDingTouTradeView::OnPageDataByDic(const DingTouPageData&) {}
void VQJJExtendDingTouTradeView::OnSearchViewSel(UIView*, int) {}
std::vector<std::string> VQJJExtendDingTouTradeView::GetPeridDate() const { return {}; }
void VQJJExtendDingTouTradeView::setDefaultPeriodData() {}
void VQJJExtendDingTouTradeView::goSelectPeriod() {}
void VQJJExtendDingTouTradeView::goSelectDay() {}
void VQJJExtendDingTouTradeView::ShowComboxView(int, const std::string&) {}
void VQJJExtendDingTouTradeView::OnComboxSel(std::uint32_t, int, const std::string&) {}
void VQJJExtendDingTouTradeView::setOneDay() {}
void VQJJExtendDingTouTradeView::goBegDate() {}
void VQJJExtendDingTouTradeView::goEndDate() {}
std::int32_t VQJJExtendDingTouTradeView::GetDateStringToInt(const std::string&) { return 0; }
std::optional<NSTimeInterval> VQJJExtendDingTouTradeView::GetDateFromString(const std::string&) { return {}; }
void VQJJExtendDingTouTradeView::SetBegDateText(NSTimeInterval) {}
void VQJJExtendDingTouTradeView::SetEndDateText(NSTimeInterval) {}
void VQJJExtendDingTouTradeView::ShowDateView(int, const std::string&) {}
void VQJJExtendDingTouTradeView::OnDateSelect(std::uint32_t, NSTimeInterval) {}
void VQJJExtendDingTouTradeView::onTrade() {}
void VQJJExtendDingTouTradeView::onTradeDelete() {}
void VQJJExtendDingTouTradeView::OnApply(bool) {}
void VQJJExtendDingTouTradeView::OnModify(bool) {}
void VQJJExtendDingTouTradeView::OnDelete(bool) {}
void VQJJExtendDingTouTradeView::OnUpdateSearchView() {}
void VQJJExtendDingTouTradeView::OnInquireFundCode() {}
void VQJJExtendDingTouTradeView::OnInquireFundCanUse() {}
std::uint32_t VQJJExtendDingTouTradeView::OnCommNotify(MsgParam, CommNotifyInfo*) { return 1; }
void VQJJExtendDingTouTradeView::alertView(UIAlertView*, int) {}
std::string VQJJExtendDingTouTradeView::ApplyConfirmText() const { return {}; }
std::string VQJJExtendDingTouTradeView::ModifyConfirmText() const { return {}; }
std::string VQJJExtendDingTouTradeView::DeleteConfirmText() const { return {}; }
bool VQJJExtendDingTouTradeView::CheckApply() const { return false; }
bool VQJJExtendDingTouTradeView::CheckOrder() const { return false; }
std::string VQJJExtendDingTouTradeView::PageValue(const char*) const { return {}; }
void VQJJExtendDingTouTradeView::ChoosePeriodEntry(std::size_t) {}
void VQJJExtendDingTouTradeView::ChooseDayEntry(std::size_t) {}
void VQJJExtendDingTouTradeView::DealLookup(const QMBCJyDataParse&) {}
void VQJJExtendDingTouTradeView::DealCanUse(const QMBCJyDataParse&) {}

void VQJJExtendDingTouTradeApplyView::InitData() {
    VQJJExtendDingTouTradeView::InitData();
    setPageType(kApplyPage);
}

void VQJJExtendDingTouTradeModifyView::InitData() {
    VQJJExtendDingTouTradeView::InitData();
    setPageType(kModifyPage);
}

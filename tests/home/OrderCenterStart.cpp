/*
 * Turns an option's text into a menu id, picks the customer record and shows a new ordering centre
 * on a navigation controller. Open notes the controller and whether its bar was hidden;
 * QuitOrderCenter, called back through the delegate, pops the centre and then puts that bar state
 * back.
 */
#include "OrderCenterStart.h"

#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"

namespace {

constexpr int kIntroductionId = 0x100;

}  // namespace

std::optional<int> OrderCenterStartEmbedder::MenuIdOfOption(const std::string& value) {
    std::string digits = value;
    if (digits.empty()) return kIntroductionId;
    // The prefix goes only when something follows it: "0x101" becomes "101" and gives 257, while a
    // bare "0x" keeps its x and is refused in the loop.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
    // At most four digits keep the id within 0xFFFF, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int id = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        id = id * 16 + digit;
    }
    return id;
}

VQPLUserInfo OrderCenterStartEmbedder::CustomerRecord() {
    if (!RecordFieldText(loginData.userCode).empty()) return VQPLUserInfo::FromLoginData(loginData, "");
    VQPLUserInfo sample;
    sample.strOrgId = "8001";
    sample.strCustId = "10880001";
    sample.strSearchType = "1";
    sample.strProducts = "";
    sample.strToken = "sample-token";
    sample.strOperway = "d";
    sample.strAcctype = "Z";
    return sample;
}

void OrderCenterStartEmbedder::Open(platform::UINavigationController* nav, int nMenuId,
                                    const VQPLUserInfo& userInfo) {
    if (!nav) return;
    m_nav = nav;
    // Read before the push, while the page underneath still decides it.
    m_barWasHidden = nav->isNavigationBarHidden();
    page = std::make_shared<VQPLOrderCenterViewController>();
    page->setDelegate(this);
    if (!page->bInitAllControls) page->initAllControls();
    page->SwitchPage(false, nMenuId, userInfo);
    nav->pushViewController(page, false);
}

void OrderCenterStartEmbedder::QuitOrderCenter() {
    platform::UINavigationController* nav = m_nav.get();
    if (!nav) return;
    nav->popViewControllerAnimated(false);
    nav->setNavigationBarHidden(m_barWasHidden, false);
}

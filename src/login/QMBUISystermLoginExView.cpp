/*
 * Shows the activation form as a panel with phone, code and tips, and hands the input to the page
 * that owns it. It sends nothing itself: SetLoginData fills the shared login record for an
 * activation, SetActiveData fills the caller's record for a code request. Both report 1 when the
 * data may be sent and 0 when not, and both use checkPhone, which tells the user what is wrong.
 * Edits go through the same digit filter as the registration page.
 */
#include "login/QMBUISystermLoginExView.h"

#include "comm/DealRequestRecords.h"
#include "comm/JYServiceLoginData.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "login/QMBTradeRegistViewControl.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBUIBaseTitleVC.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::NSRange;
using platform::New;
using platform::UIColor;
using platform::UIEvent;
using platform::UIFont;
using platform::UIKeyboardTypeNumberPad;
using platform::UILabel;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UITouchSet;

namespace {

constexpr int kTipsLines = 7;
constexpr double kTipsHeight = 120;
// Equals the right edge of the row labels, which start at 10 and are 110 wide.
constexpr double kFieldLeft = 120;
constexpr double kFieldWidth = 200;
constexpr double kLoginExRowHeight = 36;

// Read when a label is made; a later change of the title style does not recolour existing labels.
UIColor textColour() {
    return g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D);
}

}  // namespace

// Needs g_pJYLoginData to exist, as it is read without a test. Rows are 46 points apart, at 60,
// 106 and 152, which leaves 10 points between fields 36 high.
void QMBUISystermLoginExView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    auto label = [&](CGRect at, const std::string& text, const UIFont& font) {
        auto made = New<UILabel>(at);
        made->setText(text);
        made->setBackgroundColor(UIColor::clearColor());
        made->setTextColor(textColour());
        made->setFont(font);
        addSubview(made);
        return made;
    };
    auto field = [&](double y, const char* placeholder) {
        auto made = New<UITextField>(CGRectMake(kFieldLeft, y, kFieldWidth, kLoginExRowHeight));
        made->setKeyboardType(UIKeyboardTypeNumberPad);
        made->setBorderStyle(UITextBorderStyleRoundedRect);
        made->setPlaceholder(placeholder);
        made->setFont(UIFont::systemFontOfSize(16));
        // Makes this view receive the edits, without which the digit filter and the Return key
        // handling below would not run.
        made->setDelegate(this);
        addSubview(made);
        return made;
    };
    m_lblTitle = label(CGRectMake(10, 15, 320, 30), "澄岭证券手机炒股登录", UIFont::boldSystemFontOfSize(18));
    m_lblPhone = label(CGRectMake(10, 60, 110, kLoginExRowHeight), "您的手机号码：", UIFont::systemFontOfSize(15));
    m_tfPhone = field(60, "11位手机号码");
    // Offers the phone already in the shared record; the code field starts empty.
    m_tfPhone->setText(std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode)));
    m_lblCode = label(CGRectMake(10, 106, 110, kLoginExRowHeight), "您的激活码：", UIFont::systemFontOfSize(15));
    m_tfCode = field(106, "6位激活码");
    m_lblTips = label(CGRectMake(10, 152, 320, kTipsHeight),
                      g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strRegistTips)) : std::string(),
                      UIFont::systemFontOfSize(14));
    m_lblTips->setNumberOfLines(kTipsLines);
    // Up to seven lines from the top, not centred in the space they may take.
    const CGSize fit = m_lblTips->sizeThatFits(CGSizeMake(320, kTipsHeight));
    // Rounded up so that a fraction of a point does not clip the last line: a fit of 50.2 gives
    // 51, while 130 is held to 120.
    m_lblTips->setFrame(CGRectMake(10, 152, 320, std::min(kTipsHeight, std::ceil(fit.height))));
}

// Shows the message itself, so callers simply return on false. Only emptiness and the minimum
// length are tested.
bool QMBUISystermLoginExView::checkPhone(const std::string& phone) const {
    if (phone.empty()) {
        OrvMsgBox(kActivationEmptyPhone);
        return false;
    }
    if (phone.size() < QMBTradeRegistViewControl::kPhoneLength) {
        OrvMsgBox(kActivationShortPhone);
        return false;
    }
    return true;
}

// Both record fields are emptied first and filled only after all checks pass. With a full phone
// number but no code, the result is 0 and the record holds neither, so an earlier number cannot be
// sent by mistake.
int QMBUISystermLoginExView::SetLoginData() {
    JYServiceLoginData& record = *g_pJYLoginData;
    JYServiceLoginData::CopyField(record.m_mobilecode, "");
    JYServiceLoginData::CopyField(record.m_activeCode, "");
    const std::string phone = m_tfPhone ? m_tfPhone->text() : std::string();
    const std::string code = m_tfCode ? m_tfCode->text() : std::string();
    if (!checkPhone(phone)) return 0;
    if (code.empty()) {
        OrvMsgBox(kActivationNoCode);
        return 0;
    }
    JYServiceLoginData::CopyField(record.m_mobilecode, phone);
    JYServiceLoginData::CopyField(record.m_activeCode, code);
    return 1;
}

// Needs no code, since this is the request for one. It writes the phone alone: the requester key
// and other members remain the caller's to set. A null record gives 0 without a message, a bad
// phone gives 0 with an empty number in the record.
int QMBUISystermLoginExView::SetActiveData(ActivationData* pData) {
    if (!pData) return 0;
    pData->m_mobileCode[0] = '\0';
    const std::string phone = m_tfPhone ? m_tfPhone->text() : std::string();
    if (!checkPhone(phone)) return 0;
    std::snprintf(pData->m_mobileCode, sizeof pData->m_mobileCode, "%s", phone.c_str());
    return 1;
}

bool QMBUISystermLoginExView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                            const std::string& replacement) {
    // Tested against the code field, so the phone field gets the limit of 11.
    return QMBRegistFieldShouldChange(
        textField, range, replacement,
        textField == m_tfCode.get() ? QMBTradeRegistViewControl::kCodeLength : QMBTradeRegistViewControl::kPhoneLength);
}

bool QMBUISystermLoginExView::textFieldShouldReturn(UITextField* textField) {
    if (textField) textField->resignFirstResponder();
    // The Return key does no more than close the keyboard; activation needs its own button.
    return false;
}

// Looks for the keyboard's field inside this panel, so unlike the registration's background view
// it does not depend on which page is on top.
void QMBUISystermLoginExView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesEnded(touches, event);
    QMBCloseKeyboardIn(this);
}

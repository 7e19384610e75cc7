/*
 * Activates a login by phone number: it lays out the form, checks the input, sends the requests
 * and handles the replies. withCode decides whether an SMS code takes part. A press on a request
 * button checks the fields, pauses that button on a timer, puts the input in the shared
 * g_pJYLoginData, builds the request in m_strSending and sends it; the answer reaches
 * OnCommNotify, matched by requester key. A login reply fills the same shared record before the
 * inherited OnLoginSucc runs. The digit filter here also serves the activation panel, and two
 * background views close the keyboard of the page on top.
 */
#include "login/QMBTradeRegistViewControl.h"

#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "comm/ReplyCells.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellPages.h"

#include <cstdio>

using platform::LifetimeWatch;
using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIKeyboardTypeNumberPad;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UITouchSet;
using platform::UIViewController;

namespace {


// Acts on the top page of the navigation stack, and only if accepts recognises it, so a touch that
// ends while another kind of page is on top closes nothing. The second cast is needed because
// OnCloseKeybord belongs to QMBUIBaseTitleVC, not to the type accepts tested.
void closeKeyboardOfShownPage(bool (*accepts)(UIViewController*)) {
    auto* nav = g_navigationController.get();
    if (!nav) return;
    UIViewController* top = nav->topViewController();
    if (!top || !accepts(top)) return;
    if (auto* page = dynamic_cast<QMBUIBaseTitleVC*>(top)) page->OnCloseKeybord();
}

}  // namespace

// Decides on an edit without touching the field. With limit 6, "1234" plus "5" gives five digits
// and is accepted; "12345" plus "6" reaches the limit, so the text comes back in applied and the
// keyboard closes.
QMBRegistFieldEdit QMBRegistFilterEdit(const std::string& current, NSRange range, const std::string& replacement,
                                       std::size_t limit) {
    QMBRegistFieldEdit edit;
    // Deletions arrive as an empty replacement. This test must come before the length test, or a
    // full field could no longer be corrected.
    if (replacement.empty()) {
        edit.accept = true;
        return edit;
    }
    // A full field refuses further input even when the edit would replace a selection; the user
    // has to delete first.
    if (current.size() >= limit) {
        edit.closeKeyboard = true;
        return edit;
    }
    // Refused with the keyboard left open, so the user can go on typing. One character that is not
    // a digit rejects a whole paste.
    if (!QMBOnlyDigits(replacement)) return edit;
    // Both ends are clamped to the text, since std::string::replace throws when the position lies
    // past the end. For "1234" with location 2 and length 10, at is 2 and cut is 2.
    const std::size_t at = std::min(current.size(), static_cast<std::size_t>(std::max(0, range.location)));
    const std::size_t cut = std::min(current.size() - at, static_cast<std::size_t>(std::max(0, range.length)));
    std::string text = current;
    text.replace(at, cut, replacement);
    if (text.size() < limit) {
        edit.accept = true;
        return edit;
    }
    // accept stays false here: the caller sets the finished text itself, and a field that also
    // applied the edit would insert the digits twice.
    edit.applied = text;
    edit.closeKeyboard = true;
    return edit;
}

// For use in the shouldChangeCharactersInRange of a text field delegate, whose answer it gives.
// The text is set before the keyboard closes, so whatever reacts to the end of editing finds the
// last digit in place.
bool QMBRegistFieldShouldChange(UITextField* field, NSRange range, const std::string& replacement, std::size_t limit) {
    if (!field) return true;
    const QMBRegistFieldEdit edit = QMBRegistFilterEdit(field->text(), range, replacement, limit);
    if (edit.applied) field->setText(*edit.applied);
    if (edit.closeKeyboard) field->resignFirstResponder();
    return edit.accept;
}

// Without a configuration the answer is false, so the page falls back to activation without a
// code.
bool QMBTradeRegistViewControl::withCode() const {
    return g_pSystermConfig && g_pSystermConfig->m_bOpenAutoRegist == 2;
}

// Rearranges the account and password fields that the shared loading made, so both must exist by
// now; the password field becomes the code field. Both variants create the same buttons, and the
// one without a code hides what it does not need.
void QMBTradeRegistViewControl::LayoutControls() {
    const bool dark = g_nQMBBlackTitle == 1;
    auto makeButton = [&](const char* title, const char* picture, CGRect frame,
                          void (QMBTradeRegistViewControl::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(frame);
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
        button->setBackgroundImage(UIImage::imageNamed(picture), UIControlStateNormal);
        button->addTarget(this, action, UIControlEventTouchUpInside);
        view()->addSubview(button);
        return button;
    };
    m_tfAccount->setFrame(CGRectMake(20, 60, 280, 44));
    m_tfPasswd->setFrame(CGRectMake(20, 112, 170, 44));
    m_btnGetRegistMsg = makeButton("获取激活码", "QMBSendRegisterF.png", CGRectMake(196, 112, 104, 44), &QMBTradeRegistViewControl::OnGetRegistMsg);
    m_imgGetInfoView = New<UIImageView>(CGRectMake(196, 158, 104, 4));
    view()->addSubview(m_imgGetInfoView);
    m_btnRegist = makeButton("激活", "QMBNowRegisterF.png", CGRectMake(80, 200, 160, 40), &QMBTradeRegistViewControl::OnRegistLogin);
    m_btnRegist->titleLabel()->setFont(UIFont::boldSystemFontOfSize(18));
    m_btnRegist->setNeedsLayout();
    m_btnRegist->layoutIfNeeded();

    m_tfAccount->setHidden(false);
    m_tfAccount->setKeyboardType(UIKeyboardTypeNumberPad);
    m_tfAccount->setBorderStyle(UITextBorderStyleRoundedRect);
    m_tfAccount->setText("");
    m_tfPasswd->setBorderStyle(UITextBorderStyleRoundedRect);
    // In either variant the code field never holds the stored key.
    m_tfPasswd->setText("");
    // The inherited field is secure; an SMS code is meant to be read while it is typed.
    m_tfPasswd->setSecureTextEntry(false);
    if (withCode()) {
        m_tfPasswd->setHidden(false);
        m_tfPasswd->setKeyboardType(UIKeyboardTypeNumberPad);
        m_tfPasswd->setPlaceholder("输入激活码");
    } else {
        m_imgGetInfoView->setHidden(true);
        m_btnGetRegistMsg->setHidden(true);
        // The tips start at y 112, the row the code field and its button use in the other variant.
        m_lblRegistInfo = New<UILabel>(CGRectMake(20, 112, 280, 80));
        m_lblRegistInfo->setText(g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strRegistTips)) : "");
        m_lblRegistInfo->setNumberOfLines(7);
        m_lblRegistInfo->setTextAlignment(UITextAlignment::Left);
        m_lblRegistInfo->setBackgroundColor(UIColor::clearColor());
        m_lblRegistInfo->setTextColor(dark ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D));
        m_lblRegistInfo->setFont(UIFont::systemFontOfSize(14));
        const CGRect f = m_lblRegistInfo->frame();
        // Grown to 120 points, the label ends at y 232, which is why the activation button moves
        // from 200 down to 240.
        m_lblRegistInfo->setFrame(CGRectMake(f.origin.x, f.origin.y, f.size.width, 120));
        view()->addSubview(m_lblRegistInfo);
        m_btnRegist->setFrame(CGRectMake(80, 240, 160, 40));
    }
    // The sheet's page is 326 points high: lower, the link would be cut off.
    aboutMsg = New<UILabel>(CGRectMake(60, 295, 180, 26));
    aboutMsg->setText("");
    aboutMsg->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(aboutMsg);
    m_DoWhy = UIButton::buttonWithType(UIButtonTypeCustom);
    m_DoWhy->setFrame(CGRectMake(52, 290, 180, 24));
    m_DoWhy->setTitle("收不到激活码？", UIControlStateNormal);
    m_DoWhy->setTitleColor(UIColorRandom::colorByCOLORREF(0x2A6FD0), UIControlStateNormal);
    m_DoWhy->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_DoWhy->setNeedsLayout();
    m_DoWhy->layoutIfNeeded();
    m_DoWhy->setBackgroundImage(UIImage::imageNamed("QMBNotReceivedB.png"), UIControlStateNormal);
    m_DoWhy->setBackgroundImage(UIImage::imageNamed("QMBNotReceivedB.png"), UIControlStateHighlighted);
    m_DoWhy->addTarget(this, &QMBTradeRegistViewControl::doShowInfomation, UIControlEventTouchUpInside);
    view()->addSubview(m_DoWhy);

    view()->setBackgroundColor(dark ? UIColorRandom::colorByCOLORREF(0x161616) : UIColorRandom::colorByCOLORREF(0xF5F5F5));
    if (m_pTestView) view()->addSubview(m_pTestView);
    AutoCenterView();
}

// Asks for a code to be sent to the phone. The button is disabled once the phone is known not to
// be empty, so a refused press costs the user no pause.
void QMBTradeRegistViewControl::OnGetRegistMsg() {
    const std::string phone = m_tfAccount ? m_tfAccount->text() : std::string();
    if (phone.empty()) {
        OrvMsgBox(kRegistEmptyAccount);
        return;
    }
    if (m_btnGetRegistMsg) {
        m_btnGetRegistMsg->setEnabled(false);
        m_btnGetRegistMsg->setBackgroundImage(UIImage::imageNamed("QMBSendRegisterB.png"), UIControlStateNormal);
    }
    // The timer may fire after the page is gone; the token is tested before this is used. The
    // button comes back by time alone, whether or not a reply has arrived.
    const LifetimeWatch life = lifeToken();
    m_getCodePause.start(kButtonPause, false, [this, life] {
        if (life.alive()) DoreleaseButton();
    });
    // The phone stays in the shared record just while the request is built and is cleared before
    // sending. OnCommNotify therefore writes it again after a successful login.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, phone);
    ActivationData data{};
    data.m_nKey = GetRequesterKey();
    // snprintf cuts a longer text to the size of the field and still ends it with a null.
    std::snprintf(data.m_mobileCode, sizeof data.m_mobileCode, "%s", phone.c_str());
    m_strSending.Empty();
    QMBExchangeDealRequest::GetActivationData(&data, &m_strSending);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "");
    OnSendDataState();
}

// Each check shows its own message and returns before anything is changed, so neither the button
// nor the shared record is touched by incomplete input. A phone of 10 digits stops here, one of 11
// passes.
void QMBTradeRegistViewControl::OnRegistLogin() {
    if (!m_tfAccount || !m_tfPasswd) return;
    const std::string phone = m_tfAccount->text();
    const std::string code = m_tfPasswd->text();
    if (phone.empty()) {
        OrvMsgBox(kRegistEmptyAccount);
        return;
    }
    if (phone.size() < kPhoneLength) {
        OrvMsgBox(kRegistShortPhone);
        return;
    }
    // Without a code the field may stay empty, and the empty text then replaces any code left in
    // the record.
    if (withCode() && code.empty()) {
        OrvMsgBox(kRegistNoCode);
        return;
    }
    if (m_btnRegist) {
        m_btnRegist->setEnabled(false);
        m_btnRegist->setBackgroundImage(UIImage::imageNamed("QMBNowRegisterB.png"), UIControlStateNormal);
    }
    const LifetimeWatch life = lifeToken();
    m_activatePause.start(kButtonPause, false, [this, life] {
        if (life.alive()) doreleaseSendBt();
    });
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "");
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, phone);
    // SysActiveLogin receives just the buffer and the key, so phone and code have to be in the
    // shared record before it is called.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_activeCode, code);
    m_strSending.Empty();
    QMBExchangeDealRequest::SysActiveLogin(&m_strSending, GetRequesterKey());
    // Clears the service login's bit before the request goes out; done after sending, it could
    // wipe the result of a quick answer.
    serviceLoginStarts();
    OnSendDataState();
}

void QMBTradeRegistViewControl::DoreleaseButton() {
    if (!m_btnGetRegistMsg) return;
    m_btnGetRegistMsg->setEnabled(true);
    m_btnGetRegistMsg->setBackgroundImage(UIImage::imageNamed("QMBSendRegisterF.png"), UIControlStateNormal);
}

void QMBTradeRegistViewControl::doreleaseSendBt() {
    if (!m_btnRegist) return;
    m_btnRegist->setEnabled(true);
    m_btnRegist->setBackgroundImage(UIImage::imageNamed("QMBNowRegisterF.png"), UIControlStateNormal);
}

void QMBTradeRegistViewControl::doShowInfomation() { QMBUIBaseMessage::OnMsg(kRegistShowInfoMsg, MsgParam(), MsgParam()); }

// Returns 0 for replies that are not this page's and for errors, 1 for the rest.
std::uint32_t QMBTradeRegistViewControl::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // Ends the sending state that OnSendDataState began. It comes before the error test so that a
    // failed request ends it too.
    OnRecvDataState();
    if (reply->GetErrorNo() < 0) {
        showMessage(*reply);
        return 0;
    }
    if (reply->IsAction("223") || reply->IsAction("204")) {
        showMessage(*reply);
        const std::string phone = m_tfAccount ? m_tfAccount->text() : std::string();
        if (!phone.empty()) JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, phone);
        const std::string password = replycells::text(*reply, "password");
        // A reply without a key leaves the one already in the record.
        if (!password.empty()) JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, password);
        // A successful login closes the page, so this step waits until the handler has returned.
        // The record must be complete by then, because the account is saved from there on.
        after(0.1, &QMBSystermLoginViewControl::OnLoginSucc);
        return 1;
    }
    // These replies just inform the user; the page stays open for the code to be entered.
    if (reply->IsAction("211") || reply->IsAction("224")) showMessage(*reply);
    return 1;
}

bool QMBTradeRegistViewControl::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                              const std::string& replacement) {
    // Any field other than the code field gets the phone's limit.
    return QMBRegistFieldShouldChange(textField, range, replacement,
                                      textField == m_tfPasswd.get() ? kCodeLength : kPhoneLength);
}

bool QMBTradeRegistViewControl::textFieldShouldReturn(UITextField* textField) {
    if (textField) textField->resignFirstResponder();
    return false;
}

void QMBUITradeLoginView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesEnded(touches, event);
    closeKeyboardOfShownPage([](UIViewController* page) { return dynamic_cast<QMBTradeLoginPage*>(page) != nullptr; });
}

// The test also accepts pages derived from the system login, the registration page among them.
void QMBUITradeRegistView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIView::touchesEnded(touches, event);
    closeKeyboardOfShownPage(
        [](UIViewController* page) { return dynamic_cast<QMBSystermLoginViewControl*>(page) != nullptr; });
}

/*
 * Keeps a column of conversation tabs and carries text between them and the chat engine.
 * OnSelectTalkView makes a tab curTalkView, a plain pointer into talkViewList that both the
 * sending and the receiving path read. Incoming messages stay in the engine's list until
 * GetCurrentTalkingMsg moves them to that tab's transcript, while SendMsg queues typed text and
 * echoes it there. Frames are worked out from m_ShowRect, which has to be set before the first tab
 * or layout; the keyboard only lays out a shortened copy of it.
 */
#include "chat/QMBIMTalkArea.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMUserInfo.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBStringFunctions.h"
#include "platform/RunLoop.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

using platform::New;
using platform::Notification;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientationIsLandscape;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UIKeyboardWillHideNotification;
using platform::UIKeyboardWillShowNotification;
using platform::UITextView;
using platform::UIView;
using platform::Weak;
using platform::notificationCenter;
using platform::runLoop;

namespace {

constexpr double kTalkEntryFontSize = 20;
constexpr double kTalkEntryRadius = 8;
constexpr double kTalkTranscriptRadius = 6;
// Space the transcript leaves below it for the entry.
constexpr double kTalkTranscriptGap = 87;
constexpr const char* kTalkBackImage = "IMTalkRight";
constexpr const char* kTalkSendImage = "IMSendMsg";
constexpr const char* kTalkTabImage = "IMTalkRightBG";
constexpr const char* kTalkTabSelectedImage = "IMTalkRightSelBG";
// Larger than any screen.
constexpr double kMaxKeyboardPoints = 100000;

}  // namespace

// The observers' callbacks hold a plain this, so they have to be unregistered before the area
// goes. The text view is shared and may live longer, so it must not keep a delegate pointing here.
QMBIMTalkArea::~QMBIMTalkArea() {
    notificationCenter().removeObserver(this);
    if (m_pTextView) m_pTextView->setDelegate(nullptr);
}

// The flag makes a second call do nothing, so the handler is registered once. It is never reset,
// and RemoveNotificationCenter leaves this observer in place.
void QMBIMTalkArea::ObserveMessages() {
    if (m_bObservingMessages) return;
    m_bObservingMessages = true;
    notificationCenter().addObserver(this, QMBIMLoginAndUserInfoData::kReturnMesg,
                                     [this](const Notification& n) { getIMReturnMesg(n); });
}

void QMBIMTalkArea::DropTalkViews() {
    for (const auto& tab : talkViewList) {
        // A transcript is a child of the host and not of its tab, so each has to be taken out
        // separately.
        if (tab->talkView) tab->talkView->removeFromSuperview();
        tab->removeFromSuperview();
    }
    talkViewList.clear();
    // The pointer is into the list just cleared and would dangle.
    curTalkView = nullptr;
    if (m_pTextView) {
        m_pTextView->setDelegate(nullptr);
        m_pTextView->removeFromSuperview();
    }
    if (m_pButtonOK) m_pButtonOK->removeFromSuperview();
    if (m_pBackImgView) m_pBackImgView->removeFromSuperview();
    // LoadLayoutMutilViews tests this pointer alone to decide whether to build the entry, button
    // and picture, so all three are reset together.
    m_pTextView.reset();
    m_pButtonOK.reset();
    m_pBackImgView.reset();
}

void QMBIMTalkArea::addNotificationCenter() {
    if (m_bObservingKeyboard) return;
    m_bObservingKeyboard = true;
    notificationCenter().addObserver(this, UIKeyboardWillShowNotification,
                                     [this](const Notification& n) { keyboardWillShow(n); });
    notificationCenter().addObserver(this, UIKeyboardWillHideNotification,
                                     [this](const Notification& n) { keyboardWillHide(n); });
}

void QMBIMTalkArea::RemoveNotificationCenter() {
    if (!m_bObservingKeyboard) return;
    m_bObservingKeyboard = false;
    // Removed by name, so that the message observer registered under the same this stays.
    notificationCenter().removeObserver(this, UIKeyboardWillShowNotification);
    notificationCenter().removeObserver(this, UIKeyboardWillHideNotification);
}

// ---- Tabs ------------------------------------------------------------------

QMBUITalkHandleView* QMBIMTalkArea::OnFindTalkView(const std::string& strName, const std::string& strUin) const {
    // Name and uin must both match, so one uin under two names gets two tabs. The list keeps
    // ownership of the tab returned.
    for (const auto& tab : talkViewList)
        if (tab->talkName == strName && tab->isTalkUID(strUin)) return tab.get();
    return nullptr;
}

void QMBIMTalkArea::OnAddTalkView(const std::string& strName, const std::string& strUin) {
    if (strName.empty() || strUin.empty()) return;
    // Looked up before the limit is tested, so an open conversation can still be selected when
    // eight tabs are there.
    if (QMBUITalkHandleView* open = OnFindTalkView(strName, strUin)) {
        OnSelectTalkView(open);
        return;
    }
    if (static_cast<int>(talkViewList.size()) >= kMaxTalks) {
        OrvMsgBox(kTooManyTalks);
        return;
    }
    UIView* host = talkHost();
    if (!host) return;
    const double W = m_ShowRect.size.width;
    const double H = m_ShowRect.size.height;
    const double top = talkTop();
    auto tab = New<QMBUITalkHandleView>(CGRectZero);
    tab->imgNormal = UIImage::imageNamed(kTalkTabImage);
    tab->imgSelect = UIImage::imageNamed(kTalkTabSelectedImage);
    tab->talkUID = strUin;
    tab->talkName = strName;
    // The transcript ends at H - 87 whatever top is, 2 points above the entry, which starts at H -
    // 85.
    tab->talkView = New<QMBUITalkView>(CGRectMake(0, top, W - kTabSize, H - kTalkTranscriptGap - top));
    tab->talkView->layer().setCornerRadius(kTalkTranscriptRadius);
    tab->talkView->layer().setMasksToBounds(true);
    tab->talkView->setBackgroundColor(UIColor::whiteColor());
    tab->setBackgroundColor(UIColor::clearColor());
    tab->setTalkTitle(strName);
    tab->delegate = this;
    // The size is read before the tab is added, so it is the new tab's index: with two tabs open,
    // the third starts at top + 170.
    tab->setFrame(
        CGRectMake(W - kTabSize, top + kTabSize * static_cast<double>(talkViewList.size()), kTabSize, kTabSize));
    talkViewList.push_back(tab);
    host->addSubview(tab);
    OnSelectTalkView(tab.get());
    // Selecting has just added the transcript to the host above the entry, so the entry is raised
    // again. It is null if no layout has run yet.
    if (m_pTextView) host->bringSubviewToFront(m_pTextView.get());
    if (m_pBackImgView) m_pBackImgView->setHidden(false);
}

// Only the selected tab's transcript is in the host, so the old one is taken out before the new
// one goes in. Selecting the current tab again changes nothing.
void QMBIMTalkArea::OnSelectTalkView(QMBUITalkHandleView* pTalk) {
    if (!pTalk || pTalk == curTalkView) return;
    if (curTalkView) {
        curTalkView->setTalking(false);
        if (curTalkView->talkView) curTalkView->talkView->removeFromSuperview();
    }
    curTalkView = pTalk;
    pTalk->setTalking(true);
    if (g_pIMCommHandle) g_pIMCommHandle->SetCurrentTalkUIN(pTalk->talkUID);
    if (UIView* host = talkHost(); host && pTalk->talkView) host->addSubview(pTalk->talkView);
    // Comes after curTalkView is set, since it is that tab's uin the waiting messages are matched
    // with.
    GetCurrentTalkingMsg();
}

void QMBIMTalkArea::OnClickTalkClose(QMBUITalkHandleView* pTalk) {
    const auto it = std::find_if(talkViewList.begin(), talkViewList.end(),
                                 [pTalk](const auto& tab) { return tab.get() == pTalk; });
    if (it == talkViewList.end()) return;
    // Holds the tab until the method returns, since erasing it from the list may drop the last
    // other reference.
    const std::shared_ptr<QMBUITalkHandleView> keep = *it;
    if (pTalk == curTalkView) {
        if (pTalk->talkView) pTalk->talkView->removeFromSuperview();
        pTalk->removeFromSuperview();
        talkViewList.erase(it);
        // Cleared before the next selection, which would otherwise treat the closed tab as the one
        // to deselect. The first remaining tab takes over.
        curTalkView = nullptr;
        if (!talkViewList.empty()) OnSelectTalkView(talkViewList.front().get());
    } else {
        // The transcript of a tab that is not selected already left the host when another was
        // selected.
        pTalk->removeFromSuperview();
        talkViewList.erase(it);
    }
    // Moves the later tabs up into the gap, and hides the column's picture when no tab is left.
    // Both arguments are ignored.
    LoadLayoutMutilViews(0, 0);
}

// ---- Messages --------------------------------------------------------------

void QMBIMTalkArea::getIMReturnMesg(const Notification& notification) {
    // The cast gives null when the notification carries another type. The owner is then cleared
    // and nothing is shown.
    QMBIMLoginAndUserInfoData* const* engine = std::any_cast<QMBIMLoginAndUserInfoData*>(&notification.object);
    m_realTimeOwner = engine ? *engine : nullptr;
    GetCurrentTalkingMsg();
}

// Walks the list in order and takes out only the selected partner's messages. With entries from A,
// B, A and A selected, both of A's are shown in turn and B's stays for its own tab. Without an
// owner or a selected transcript the list is left untouched.
void QMBIMTalkArea::GetCurrentTalkingMsg() {
    QMBIMLoginAndUserInfoData* owner = m_realTimeOwner.get();
    if (!owner || !curTalkView || !curTalkView->talkView) return;
    QMBIMWakeupUserList& list = owner->m_QMBIMWakeupUser;
    for (auto it = list.begin(); it != list.end();) {
        const std::shared_ptr<QMBIMWakeupUser> entry = *it;
        if (!entry || !entry->m_pData) {
            list.erase(it);
            break;
        }
        if (curTalkView->isTalkUID(entry->m_pData->m_strUin)) {
            curTalkView->talkView->AddTalkingMsg(entry->m_pData->GetShowString());
            // Erasing invalidates the iterator, so the walk goes on from the one returned.
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

bool QMBIMTalkArea::IsSendableText(const std::string& strText) {
    // SendMsg hands the text on as a C string, which ends at the first zero byte, so a text with
    // one inside would be cut short.
    if (strText.find('\0') != std::string::npos || strText.find('\x03') != std::string::npos) return false;
    std::string lower(strText);
    // The tags are matched in any case, so "<Grid" is refused while "a<b" passes. The unsigned
    // char parameter matters for bytes above 127, such as those of Chinese text, which tolower
    // must not get as negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("<grid") == std::string::npos && lower.find("</grid") == std::string::npos;
}

std::string QMBIMTalkArea::TooManyUnsentText() {
    // The number is taken from the engine's constant, so the alert follows a change of the limit.
    return "已有" + std::to_string(QMBIMLoginAndUserInfoData::kMaxUnsentMessages) +
           "条消息在等待网络连接，请在连接恢复后再发送！";
}

std::string QMBIMTalkArea::EchoTime(double wallSeconds) {
    // Rounds down to the whole second, also before the epoch: 1.9 becomes 1 and -0.5 becomes -1,
    // where a plain cast would give 0.
    const auto t = static_cast<std::time_t>(std::floor(wallSeconds));
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Checks run before anything is queued, and each early return leaves the typed text in the entry.
// An empty entry is ignored without an alert.
void QMBIMTalkArea::SendMsg(UIButton*) {
    if (!m_pTextView) return;
    const std::string text = m_pTextView->text();
    if (text.empty()) return;
    if (!curTalkView || !curTalkView->talkView) {
        OrvMsgBox(kNoTalkTarget);
        return;
    }
    if (!IsSendableText(text)) {
        OrvMsgBox(kBadMessage);
        return;
    }
    QMBCHqDataBuffer message;
    message.CopyStr(text.c_str());
    // Not queued: nothing to echo, and the text stays to be sent again.
    if (!g_pIMCommHandle) return;
    // To the tab's partner by uin: a new contact list may have moved the
    // engine's own target to someone else.
    switch (g_pIMCommHandle->SessionWQ(curTalkView->talkUID, &message, nullptr)) {
    // Only this result goes on to the echo and the clearing of the entry.
    case QMBIMQueueResult::Queued: break;
    case QMBIMQueueResult::TooManyUnsent: OrvMsgBox(TooManyUnsentText().c_str()); return;
    case QMBIMQueueResult::NoTarget:
    case QMBIMQueueResult::Unwritable: OrvMsgBox(kNotWritable); return;
    }
    std::string name;
    // The echo's name comes from the first record of this list; a missing list or an empty name
    // falls back to kOwnEchoName.
    if (g_ayIMGroudData && !g_ayIMGroudData->empty())
        name = std::string(QMBBufferText(g_ayIMGroudData->front()->m_strName));
    if (name.empty()) name = kOwnEchoName;
    curTalkView->talkView->AddTalkingMsg(name + " " + EchoTime(runLoop().wallClockSeconds()) + "\n" + text);
    m_pTextView->setText("");
}

// ---- Layout ----------------------------------------------------------------

void QMBIMTalkArea::LoadLayoutMutilViews(int, int) {
    // The first call with a host builds the pieces with empty frames, and later calls only place
    // them again, so it can be repeated after any change of m_ShowRect or the tabs.
    UIView* host = talkHost();
    if (!host) return;
    const double W = m_ShowRect.size.width;
    const double H = m_ShowRect.size.height;
    if (!m_pTextView) {
        m_pTextView = New<UITextView>(CGRectZero);
        m_pTextView->setBackgroundColor(UIColor::whiteColor());
        m_pTextView->setFont(UIFont::systemFontOfSize(kTalkEntryFontSize));
        m_pTextView->layer().setCornerRadius(kTalkEntryRadius);
        m_pTextView->layer().setMasksToBounds(true);
        m_pTextView->setDelegate(this);
        host->addSubview(m_pTextView);
        m_pButtonOK = UIButton::buttonWithType(UIButtonTypeCustom);
        m_pButtonOK->setBackgroundImage(UIImage::imageNamed(kTalkSendImage), UIControlStateNormal);
        m_pButtonOK->addTarget(this, &QMBIMTalkArea::SendMsg, UIControlEventTouchUpInside);
        host->addSubview(m_pButtonOK);
        m_pBackImgView = New<UIImageView>(CGRectZero);
        m_pBackImgView->setImage(UIImage::imageNamed(kTalkBackImage));
        // Index 0 puts the picture behind the tabs and the button, which lie in the same column.
        host->insertSubview(m_pBackImgView.get(), 0);
    }
    m_pBackImgView->setFrame(CGRectMake(W - kTabSize, m_ShowRect.origin.y, kTabSize, H));
    m_pBackImgView->setHidden(curTalkView == nullptr);
    ChangeShowFrame(m_ShowRect);
}

// Uses only the size of rect and does not store it, so m_ShowRect keeps the full area for when the
// keyboard hides.
void QMBIMTalkArea::ChangeShowFrame(CGRect rect) {
    const double W = rect.size.width;
    const double H = rect.size.height;
    const double top = talkTop();
    for (std::size_t i = 0; i < talkViewList.size(); ++i) {
        QMBUITalkHandleView& tab = *talkViewList[i];
        const double y = top + kTabSize * static_cast<double>(i);
        tab.setFrame(CGRectMake(W - kTabSize, y, kTabSize, kTabSize));
        if (tab.talkView) {
            tab.talkView->setFrame(CGRectMake(0, top, W - kTabSize, H - kTalkTranscriptGap - top));
            tab.talkView->setNeedsDisplay();
        }
        // The first tab to cross the bottom is still placed, then the loop ends. With top 0 and H
        // 400 that is the fifth, from 340 to 425; later tabs keep their earlier frames.
        if (y + kTabSize > H) break;
    }
    if (m_pTextView) m_pTextView->setFrame(CGRectMake(0, H - kTabSize, W - kTabSize, kTabSize));
    if (m_pButtonOK) m_pButtonOK->setFrame(CGRectMake(W - kTabSize, H - kTabSize, kTabSize, kTabSize));
}

// The keyboard's height is the frame's height in portrait but its width in landscape: a frame 352
// wide and 1024 high counts as 352 there. A missing frame or any other orientation gives 0, which
// leaves the area uncut.
void QMBIMTalkArea::keyboardWillShow(const Notification& notification) {
    const CGRect end = KeyboardEndFrame(notification).value_or(CGRectZero);
    const int orientation = keyboardOrientation();
    double height = 0;
    if (UIInterfaceOrientationIsPortrait(orientation))
        height = end.size.height;
    else if (UIInterfaceOrientationIsLandscape(orientation))
        height = end.size.width;
    // A frame no keyboard has is taken as none, rather than overflow the cut.
    if (!(height > 0 && height < kMaxKeyboardPoints)) height = 0;
    changeTextFieldWithKeyboardHeight(static_cast<int>(height),
                                      KeyboardAnimationDuration(notification).value_or(kDefaultKeyboardSeconds));
}

void QMBIMTalkArea::keyboardWillHide(const Notification& notification) {
    changeTextFieldWithKeyboardHeight(0, KeyboardAnimationDuration(notification).value_or(kDefaultKeyboardSeconds));
}

// A height of 352 less the slack of 62 cuts 290 points, so an area 768 high is laid out at 478.
// Heights up to 62 cut nothing, and 0 restores the full area. Each call starts from m_ShowRect, so
// repeated keyboard notices do not add up.
void QMBIMTalkArea::changeTextFieldWithKeyboardHeight(int nHeight, double duration) {
    CGRect rect = m_ShowRect;
    const double less = static_cast<double>(nHeight) - kKeyboardSlack;
    if (less >= 1) rect.size.height -= less;
    // The block holds the area weakly and the rectangle by value, so it does nothing if the area
    // has gone by the time it runs.
    UIView::animateWithDuration(duration, [area = Weak<QMBIMTalkArea>(this), rect] {
        if (QMBIMTalkArea* shown = area.get()) shown->ChangeShowFrame(rect);
    });
}

/*
 * Builds a form with two read-only login values and one editable message, and runs one request and
 * reply cycle from it. The button handler checks the typed text, converts it to GBK, composes the
 * request in the inherited buffer m_strSending and keeps a copy in m_sentText. The reply handler
 * moves that copy into g_nsReserveMsg only after a success for this action. The labels and the
 * field read the globals once, when the view is built.
 */
#include "trade/QMBUIReserveMsgView.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestValueCheck.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBUIBaseStyle.h"
#include "trade/QMBUIBaseJYClientList.h"

using platform::MsgParam;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIImage;
using platform::UILabel;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UITextFieldViewModeWhileEditing;

namespace {

constexpr double kLabelX = 10, kLabelWidth = 110, kValueX = 140, kValueWidth = 160, kRowHeight = 30;

// With shrink set, the font gets smaller when the text is too long for the width; the login values
// need this, as their length is not known here, while the fixed titles do not.
std::shared_ptr<UILabel> makeLabel(double y, double x, double width, const std::string& text, bool shrink) {
    auto label = New<UILabel>(CGRectMake(x, y, width, kRowHeight));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setText(text);
    if (shrink) label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

// The text goes into the request unescaped, between "Title=" and the line end, so it has to pass
// this check first.
bool sendable(const std::string& text) { return QMBRequestValueIsSafe(text); }

}  // namespace

void QMBUIReserveMsgView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void QMBUIReserveMsgView::viewDidLoad() {
    int b = 0;
    // The section helper reports through b where the rows may begin, and the offsets below count
    // from it: b = 30 puts the rows at 70, 120 and 170 and the button at 220.
    QMBUIBaseStyle::initQMBUIBaseCellSection(this, "预留信息设置", &b);
    const double top = b;
    m_lblLastTimeTitle = makeLabel(top + 40, kLabelX, kLabelWidth, "上次登录时间:", false);
    m_lblLastTime = makeLabel(top + 40, kValueX, kValueWidth, g_nsLastLoginTime, true);
    m_lblLastAddrTitle = makeLabel(top + 90, kLabelX, kLabelWidth, "上次登录位置:", false);
    m_lblLastAddr = makeLabel(top + 90, kValueX, kValueWidth, g_nsLastNetAddr, true);
    m_lblInfoTitle = makeLabel(top + 140, kLabelX, kLabelWidth, "预留信息", false);
    m_tfInfo = New<UITextField>(CGRectMake(kValueX, top + 140, kValueWidth, kRowHeight));
    m_tfInfo->setBorderStyle(UITextBorderStyleRoundedRect);
    m_tfInfo->setClearButtonMode(UITextFieldViewModeWhileEditing);
    m_tfInfo->setPlaceholder("");
    m_tfInfo->setText(g_nsReserveMsg);
    for (const std::shared_ptr<UIView>& v :
         std::initializer_list<std::shared_ptr<UIView>>{m_lblLastTimeTitle, m_lblLastTime, m_lblLastAddrTitle,
                                                        m_lblLastAddr, m_lblInfoTitle, m_tfInfo}) {
        addSubview(v);
        AddObject(v);
    }
    const auto normal = UIImage::imageNamed("按钮背景_确定.png");
    // The button takes its size from this picture, so without it no button is made and m_pButton
    // stays null. The pressed picture is optional.
    if (!normal) return;
    m_pButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_pButton->setFrame(CGRectMake(65, top + 190, normal->size().width, normal->size().height));
    m_pButton->setTitle("确定", UIControlStateNormal);
    m_pButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_pButton->setBackgroundImage(normal, UIControlStateNormal);
    if (auto pressed = UIImage::imageNamed("按钮背景_确定_按下.png"))
        m_pButton->setBackgroundImage(pressed, UIControlStateHighlighted);
    m_pButton->addTarget(this, &QMBUIReserveMsgView::OnBtnOK, UIControlEventTouchUpInside);
    addSubview(m_pButton);
}

void QMBUIReserveMsgView::OnBtnOK() {
    const std::string text = m_tfInfo ? m_tfInfo->text() : std::string();
    QMBCHqDataBuffer gbk;
    // An empty message is valid: it skips the conversion and is sent as "Title=" with nothing
    // after it. A refused text leaves m_strSending as it was.
    if (!sendable(text) || (!text.empty() && !ChangeUTF8ToGBK(text.c_str(), static_cast<int>(text.size()), &gbk))) {
        OrvMsgBox(kUnsendable);
        return;
    }
    m_strSending.Empty();
    m_strSending.AddStr("Action=500\r\nTitle=");
    // The length must be that of the converted text: "预留" takes 6 bytes in UTF-8 but 4 in GBK.
    if (!text.empty()) m_strSending.AddStr(gbk.data(), gbk.size());
    m_strSending.AddStr("\r\n");
    // A result of zero or less means there is no complete request, so the body already written is
    // emptied and never goes out.
    if (QMBExchangeDealRequest::AddHeader(GetRequesterKey(), &m_strSending) <= 0) {
        m_strSending.Empty();
        OrvMsgBox(kUnsendable);
        return;
    }
    // The user may go on typing before the answer comes, so the reply handler relies on this copy
    // and not on the field.
    m_sentText = text;
    OnSendDataState();
}

std::uint32_t QMBUIReserveMsgView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Replies with another requester's key are dropped before the waiting state or any shared
    // value is touched.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    const std::int32_t error = reply->GetErrorNo();
    // Only negative numbers are failures. The message is shown before OnNeedLoginout, and
    // g_nsReserveMsg keeps its old value.
    if (error < 0) {
        OrvMsgBox(message.empty() ? kNotChanged : message.c_str());
        if (QMBExchangeDealRequest::IsExitError(error)) OnNeedLoginout(1);
        return 0;
    }
    // A reply without an error but for another action ends the wait above, yet must not store
    // m_sentText or report a change.
    if (!reply->IsAction(kAction)) return 0;
    g_nsReserveMsg = m_sentText;
    OrvMsgBox(message.empty() ? kChanged : message.c_str());
    return 0;
}

void RegisterReserveMsgView() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIReserveMsgView::kPageType, [](CGRect frame) {
        return New<QMBUIReserveMsgView>(frame);
    });
}

/*
 * Sends a hand-typed request and shows the reply. OnSendData only raises m_cBeSending and
 * registers the page with the dispatcher; OnRequestData then converts and sends the text, and
 * OnCommNotify picks out the reply by the requester key. The reply becomes HTML in one of the
 * static builders and reaches the web view through Show. m_bIsInfoComm decides which of two
 * dispatchers is used, so it has to stay the same between adding and removing the page.
 */
#include "settings/QMBUITestMobileStockCommViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"
#include "shell/SystemFunctions.h"

#include <string_view>

using platform::MsgParam;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIInterfaceOrientation;
using platform::UITextView;
using platform::UIView;
using platform::UIWebView;
using platform::gb18030ToUtf8;
using platform::isValidUtf8;
using platform::latin1ToUtf8;

namespace {

constexpr const char* kSendFailed = "请求未能发出，请检查网络连接。";
constexpr const char* kNotConvertible = "请求文本无法转换为GBK编码。";

// A null pointer or a size of zero or less gives an empty view, so callers need only test for
// empty. The view borrows the buffer's memory and must not outlive it.
std::string_view bytesOf(const QMBCHqDataBuffer& buffer) {
    if (!buffer.data() || buffer.size() <= 0) return {};
    return {buffer.data(), static_cast<std::size_t>(buffer.size())};
}

// Server bytes as text: GBK, else UTF-8, else one character per byte up to
// the first zero byte.
std::string serverText(std::string_view bytes) {
    // Each reading is tried only when the one before refuses the bytes, and the last accepts any
    // byte. Bytes valid in both encodings are therefore read as GBK.
    if (std::optional<std::string> text = gb18030ToUtf8(bytes)) return *text;
    if (isValidUtf8(bytes)) return std::string(bytes);
    // Without a zero byte find gives npos, and substr then keeps the whole text.
    return latin1ToUtf8(bytes.substr(0, bytes.find('\0')));
}

// The text view keeps line breaks as LF; the protocol's lines end with CR LF.
std::string withCrLf(const std::string& typed) {
    std::string out;
    // The extra eighth is room for the added CRs; a text with more line breaks still fits, as the
    // string grows.
    out.reserve(typed.size() + typed.size() / 8);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Only a bare LF gets a CR. A text of a, LF, b becomes a, CR, LF, b, while a line break
        // already sent as CR LF is not doubled.
        if (typed[i] == '\n' && (i == 0 || typed[i - 1] != '\r')) out += '\r';
        out += typed[i];
    }
    return out;
}

// Text laid out as it came, so the reply's lines stay lines.
std::string preformatted(const std::string& text) { return "<pre>" + QMBHtmlEscape(text) + "</pre>"; }

}  // namespace

const char* const QMBUITestMobileStockCommViewController::kDefaultRequest =
    "Action=25002\r\n"
    "<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<extinfo>\r\n"
    "<func_id>99040201</func_id>\r\n"
    "<p_gybh>6</p_gybh>\r\n"
    "<p_gnbh>99040201</p_gnbh>\r\n"
    "<row_num>4</row_num></extinfo></GRID0>";

QMBUITestMobileStockCommViewController::QMBUITestMobileStockCommViewController() = default;

QMBUITestMobileStockCommViewController::~QMBUITestMobileStockCommViewController() {
    // The page may have been added to either dispatcher, so it leaves both; a pointer left behind
    // would dangle.
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void QMBUITestMobileStockCommViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // Makes Dispatcher return g_pExchangeCommZX, and has to be set before viewDidAppear or
    // OnSendData registers the page.
    m_bIsInfoComm = 1;
}

// The result is borrowed and may be null, so the callers test it before use.
QMBCExchangeComm* QMBUITestMobileStockCommViewController::Dispatcher() const {
    return m_bIsInfoComm ? g_pExchangeCommZX.get() : g_pExchangeComm.get();
}

void QMBUITestMobileStockCommViewController::viewDidAppear(bool animated) {
    if (QMBCExchangeComm* dispatcher = Dispatcher()) dispatcher->Add(this);
    QMBUIBaseIPadViewController::viewDidAppear(animated);
}

void QMBUITestMobileStockCommViewController::viewDidDisappear(bool animated) {
    if (QMBCExchangeComm* dispatcher = Dispatcher()) dispatcher->Remove(this);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

void QMBUITestMobileStockCommViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    // Layout can run many times, but the background and backView are set up only once.
    if (!m_laidOut) {
        m_laidOut = true;
        view()->setBackgroundColor(UIColor::orangeColor());
        backView = New<UIView>(CGRectZero);
        backView->setBackgroundColor(UIColor::clearColor());
        view()->addSubview(backView);
    }
    CGRect frame = GetSplitViewRect(1);
    if (IsOSOver7()) frame.origin.y = 0;
    backView->setFrame(frame);
    LayoutSubView();
}

void QMBUITestMobileStockCommViewController::SetViewSize(CGRect rect) {
    view()->setFrame(rect);
    // Until the first layout there is no backView; the outer frame is kept and the controls are
    // placed later.
    if (!backView) return;
    // The origin is zero because backView lies inside view(), whose frame already carries the
    // origin of rect.
    backView->setFrame(CGRectMake(0, 0, rect.size.width, rect.size.height));
    LayoutSubView();
}

// Creates each control on the first run and places it on every run. The default request is set
// only at creation, so a resize keeps what the user typed.
void QMBUITestMobileStockCommViewController::LayoutSubView() {
    if (!backView) return;
    const double w = backView->frame().size.width;
    const double h = backView->frame().size.height;
    if (!btnSendData) {
        btnSendData = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        btnSendData->setTitle("Send", UIControlStateNormal);
        btnSendData->addTarget(this, &QMBUITestMobileStockCommViewController::OnSendData,
                               UIControlEventTouchUpInside);
        backView->addSubview(btnSendData);
    }
    btnSendData->setFrame(CGRectMake(4, 5, 200, 30));
    if (!tfSendText) {
        tfSendText = New<UITextView>(CGRectMake(4, 40, 320, h - 50));
        tfSendText->setText(kDefaultRequest);
        backView->addSubview(tfSendText);
    }
    tfSendText->setFrame(CGRectMake(4, 40, 320, h - 50));
    if (!tfRecvText) {
        tfRecvText = New<UIWebView>(CGRectMake(330, 40, w - 338, h - 50));
        backView->addSubview(tfRecvText);
    }
    // With w 1000 and h 600 this view is 662 by 550: it runs from 330 to 992 across and from 40 to
    // 590 down, leaving margins of 8 and 10.
    tfRecvText->setFrame(CGRectMake(330, 40, w - 338, h - 50));
}

bool QMBUITestMobileStockCommViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) {
    return true;
}

// Nothing is sent here. The flag marks a request as wanted, and OnRequestData reads the text when
// it is called.
void QMBUITestMobileStockCommViewController::OnSendData() {
    m_cBeSending = 1;
    OnSendDataState();
    // The dispatcher may be new, and an embedded page is never told it
    // appeared: registering again is harmless.
    if (QMBCExchangeComm* dispatcher = Dispatcher()) dispatcher->Add(this);
}

std::uint32_t QMBUITestMobileStockCommViewController::OnRequestData(MsgParam, CommNotifyInfo*) {
    QMBCExchangeComm* dispatcher = Dispatcher();
    // Without a waiting request the call sends nothing, so one press of the button does not send
    // the same text again and again.
    if (tfSendText && dispatcher && m_cBeSending) {
        // Cleared before the send, so a call that comes in meanwhile finds nothing waiting.
        m_cBeSending = 0;
        // The key ties the reply to this page: with key 17 the text ends in a line iphonekey=17,
        // and OnCommNotify checks replies against the same key.
        const std::string text = withCrLf(tfSendText->text()) + "\r\niphonekey=" + std::to_string(GetRequesterKey());
        QMBCHqDataBuffer request;
        // Stays null when the request went out. An empty conversion result counts as a failure,
        // and so does a send result of zero or less.
        const char* failure = nullptr;
        if (!ChangeUTF8ToGBK(text.c_str(), static_cast<int>(text.size()), &request) || request.size() <= 0)
            failure = kNotConvertible;
        else if (dispatcher->SendData(request.data(), request.size()) <= 0)
            failure = kSendFailed;
        if (failure) {
            // No reply will come: the overlay must not wait for one.
            OnRecvDataState();
            OrvMsgBox(failure);
        }
    }
    m_cBeSending = 0;
    return 0;
}

std::uint32_t QMBUITestMobileStockCommViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    // A reply with another requester's key is left alone, and the overlay stays up for the page's
    // own reply.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    // On an error the reply's fields are shown as well as the message.
    if (reply->GetErrorNo() < 0) {
        ShowKeyValue(reply);
        const char* message = reply->GetErrorMessage();
        // A string view must not be built from a null pointer, so a missing message is kept apart
        // and shown as empty text.
        const std::optional<std::string> text =
            message ? std::optional<std::string>(serverText(message)) : std::nullopt;
        OrvMsgBox(text ? text->c_str() : "");
        return 0;
    }
    // Raw grid text comes before parsed rows, and rows before plain fields; just one of them is
    // shown.
    if (tfRecvText && !bytesOf(reply->m_strGridData).empty()) {
        Show(GridTextHtml(reply->m_strGridData));
    } else if (tfRecvText && !reply->m_ayRetGrid.empty()) {
        const std::string html = GridRowsHtml(reply->m_ayRetGrid);
        if (!html.empty()) Show(html);
    } else {
        ShowKeyValue(reply);
    }
    return 1;
}

void QMBUITestMobileStockCommViewController::ShowKeyValue(const QMBCJyDataParse* reply) {
    if (reply) Show(FieldsHtml(*reply));
}

// The HTML is remembered even when there is no web view to load it.
void QMBUITestMobileStockCommViewController::Show(const std::string& html) {
    m_shownHtml = html;
    if (tfRecvText) tfRecvText->loadHTMLString(html, std::string());
}

std::string QMBUITestMobileStockCommViewController::FieldsHtml(const QMBCJyDataParse& reply) {
    std::string html;
    const auto keys = reply.m_ayMap.GetAllKey();
    if (!keys) return html;
    for (const QMBMapKey& key : *keys) {
        const std::shared_ptr<QMBCHqDataBuffer> value = reply.m_ayMap.GetAt(key);
        // A key without a value still gets its line, with nothing after the equals sign.
        html += QMBHtmlEscape(key.Text()) + "=" + QMBHtmlEscape(value ? serverText(bytesOf(*value)) : "") + "<BR>";
    }
    return html;
}

std::string QMBUITestMobileStockCommViewController::GridTextHtml(const QMBCHqDataBuffer& grid) {
    return preformatted(serverText(bytesOf(grid)));
}

std::string QMBUITestMobileStockCommViewController::GridRowsHtml(const QMBJyGrid& rows) {
    // Cells are joined as raw bytes and converted once at the end, so one unreadable cell makes
    // the whole result empty. A row of a and b becomes a|b| and a line break.
    std::string gbk;
    for (const QMBJyGridRow& row : rows) {
        for (const QMBCHqDataBuffer& cell : row) gbk.append(bytesOf(cell)).append("|");
        gbk.append("\r\n");
    }
    const std::optional<std::string> text = gb18030ToUtf8(gbk);
    return text ? preformatted(*text) : std::string();
}

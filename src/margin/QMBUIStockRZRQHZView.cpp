/*
 * Lets the user move a stock holding into or out of the margin account. A six-character code
 * starts an inquiry, whose reply fills three parallel lists of accounts, types and transferable
 * quantities; one index, m_nSelectXY, points into them all. The user may pick another account,
 * types a quantity, and "确定" checks the inputs and queues the transfer in the confirmed-request
 * service. Inquiries travel separately through m_strSending, and m_nsCurCode remembers the code
 * asked for so that replies for another stock are dropped. InitData has to fill the direction
 * names before viewDidLoad reads them.
 */
#include "margin/QMBUIStockRZRQHZView.h"

#include "comm/DealRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "comm/ReplyCells.h"

#include <algorithm>
#include <cstdlib>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarStyleBlack;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIFont;
using platform::UILabel;
using platform::UITextField;
using platform::UIToolbar;

namespace {

constexpr double kHZLabelWidth = 80, kHZLabelHeight = 21;
constexpr double kHZFieldWidth = 170, kHZFieldHeight = 30;
constexpr int kHZFirstRow = 16, kHZMiddleRow = 17, kHZLastRow = 18;
constexpr double kHZBarHeight = 44, kHZBarMaxWidth = 320;
constexpr std::size_t kHZCodeLength = 6;

}  // namespace

QMBUIStockRZRQHZView::~QMBUIStockRZRQHZView() {
    // The picker holds a plain pointer to this view and is shared, so it can outlive the view;
    // clearing the delegate stops a late selection from reaching a destroyed object.
    if (m_pPicker) m_pPicker->setDelegate(nullptr);
}

void QMBUIStockRZRQHZView::InitData() {
    QMBUIBaseTradeView::InitData();
    // The order matters: the index goes into the requests. Entry 0 asks the inquiry with "8" and
    // sends Direction=1; entry 1 uses "9" and Direction=2.
    m_ayHZType = {"划入信用账户", "划出信用账户"};
    m_nSelectType = 0;
    // -1 means that no account is chosen yet. Code that indexes the lists tests the sign before
    // the size.
    m_nSelectXY = -1;
    m_nsCurCode.clear();
    m_ayXYAccount.clear();
    m_ayXYType.clear();
    m_ayXYStockNum.clear();
    // Slot 0 holds the direction text, slot 2 the chosen account and slot 4 the stock name;
    // loadData copies the last two to the screen.
    m_dataArray = {"普通->信用", "", "", "", "", "", ""};
}

void QMBUIStockRZRQHZView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

std::shared_ptr<UILabel> QMBUIStockRZRQHZView::makeLabel(const char* text, bool value) {
    auto label = tradeform::rowLabel(CGRectMake(0, 0, value ? kHZFieldWidth : kHZLabelWidth, kHZLabelHeight), text);
    // Values sit on the field boxes, dark under the dark style.
    if (value) label->setTextColor(tradeform::valueColour());
    return label;
}

void QMBUIStockRZRQHZView::viewDidLoad() {
    // The stock code field doubles as the mark that the form is built, so a second call adds no
    // duplicate controls.
    if (T_StockCode) return;
    setBackgroundColor(tradeform::backgroundColour());

    L_KindOfDirection = makeLabel("划转方向", false);
    L_lblStockCode = makeLabel("证券代码", false);
    L_lblStockTitle = makeLabel("证券名称", false);
    L_lblStockName = makeLabel("", true);
    L_lblCanUseMoneyTitle = makeLabel("最大可转", false);
    L_lblCanUseMoney = makeLabel("", true);
    L_lblCreditAccount = makeLabel("股东代码", false);
    L_lblUsedAmount = makeLabel("过户数量", false);

    auto textField = [this](const char* placeholder) {
        return tradeform::pickedField(CGRectMake(0, 0, kHZFieldWidth, kHZFieldHeight), placeholder, this);
    };
    auto numField = [this](const char* placeholder, int textType) {
        auto field = tradeform::numberField(CGRectMake(0, 0, kHZFieldWidth, kHZFieldHeight),
                                            static_cast<int>(kHZCodeLength), textType, this);
        field->setPlaceholder(placeholder);
        return field;
    };
    // A clear button laid over a field takes the tap, so the field opens a picker instead of being
    // typed into.
    auto cover = [this](void (QMBUIStockRZRQHZView::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setBackgroundColor(UIColor::clearColor());
        button->addTarget(this, action, UIControlEventTouchUpInside);
        return button;
    };

    T_KindOfDirection = textField("请选择划转方向");
    // at(0) throws on an empty list, which is why InitData must have run first.
    T_KindOfDirection->setText(m_ayHZType.at(0));
    B_KindOfDirection = cover(&QMBUIStockRZRQHZView::ShowType);
    T_StockCode = numField("证券代码", 2);
    T_StockCode->setTag(4096);
    T_CreditAccount = textField("股东账号");
    B_CreditAccount = cover(&QMBUIStockRZRQHZView::ShowXY);
    T_UsedAmount = numField("过户数量", 4);

    int top = 0;
    // The order here is the order on screen. The plain pointers are enough because the members
    // keep the controls alive.
    const std::pair<UILabel*, UIView*> rows[] = {
        {L_KindOfDirection.get(), T_KindOfDirection.get()}, {L_lblCreditAccount.get(), T_CreditAccount.get()},
        {L_lblStockCode.get(), T_StockCode.get()},          {L_lblStockTitle.get(), L_lblStockName.get()},
        {L_lblCanUseMoneyTitle.get(), L_lblCanUseMoney.get()}, {L_lblUsedAmount.get(), T_UsedAmount.get()}};
    const std::size_t count = std::size(rows);
    for (std::size_t i = 0; i < count; ++i) {
        // With six rows, index 0 takes the first-row mode, 1 to 4 the middle mode and 5 the
        // last-row mode. The count comes from the array, so an added row needs no change here.
        const int mode = i == 0 ? kHZFirstRow : i + 1 == count ? kHZLastRow : kHZMiddleRow;
        // Each call returns the top for the next row, so the rows must be laid out in sequence.
        top = QMBUIBaseStyle::SetDialogTableCell(this, top, mode, rows[i].first, rows[i].second);
        addSubview(rows[i].first->shared_from_this());
        addSubview(rows[i].second->shared_from_this());
    }
    // The frame is copied after the row loop has placed the field, and the button is added after
    // it so that it lies on top and gets the tap.
    B_KindOfDirection->setFrame(T_KindOfDirection->frame());
    addSubview(B_KindOfDirection);
    B_CreditAccount->setFrame(T_CreditAccount->frame());
    addSubview(B_CreditAccount);
    createToolBar();
}

void QMBUIStockRZRQHZView::createToolBar() {
    if (m_pToolBar) return;
    const CGRect b = bounds();
    // Sits on the bottom edge and is at most 320 wide: in a view 480 high its top is at 436.
    m_pToolBar = New<UIToolbar>(
        CGRectMake(0, b.size.height - kHZBarHeight, std::min(b.size.width, kHZBarMaxWidth), kHZBarHeight));
    m_pToolBar->setBarStyle(UIBarStyleBlack);
    m_pToolBar->setItems({QMBBarButtonItem::initWithTitle("确定", kOkTag, this, [this] { doOk(); }),
                          QMBBarButtonItem::initWithTitle("刷新", kRefreshTag, this, [this] { OnRefreshXY(); })});
    addSubview(m_pToolBar);
}

// ---- Pickers ----

void QMBUIStockRZRQHZView::ShowType() { ShowComboxView(kTypePicker, "选择划转方向"); }

void QMBUIStockRZRQHZView::ShowXY() { ShowComboxView(kXYPicker, "选择信用帐号"); }

void QMBUIStockRZRQHZView::ShowComboxView(std::uint32_t nID, const std::string& nsTitle) {
    const std::vector<std::string>& rows = nID == kTypePicker ? m_ayHZType : m_ayXYAccount;
    // Before an inquiry has brought accounts there is nothing to choose, so the account picker
    // does not open.
    if (rows.empty()) return;
    const int current = nID == kTypePicker ? m_nSelectType : m_nSelectXY;
    for (UITextField* f : {static_cast<UITextField*>(T_StockCode.get()), static_cast<UITextField*>(T_UsedAmount.get())})
        f->resignFirstResponder();
    // A replaced picker must not report a selection any more, since its rows may no longer match
    // the current lists.
    if (m_pPicker) m_pPicker->setDelegate(nullptr);
    m_pPicker = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    m_pPicker->setDelegate(static_cast<VQDroplistSelect*>(this));
    m_pPicker->setTitle(&nsTitle);
    // With no account chosen the index is -1, which is raised to 0 so that the picker starts on
    // its first row.
    m_pPicker->SetCombox(nID, rows, std::max(0, current));
    m_pPicker->showInView(this, 0, CGRectZero, 1);
}

void QMBUIStockRZRQHZView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    if (nListID == kTypePicker) {
        if (nSel < 0 || static_cast<std::size_t>(nSel) >= m_ayHZType.size()) return;
        m_nSelectType = nSel;
        T_KindOfDirection->setText(nsText);
        m_dataArray[0] = nsText;
        // The accounts and quantities belong to the direction.
        if (m_nsCurCode.size() == kHZCodeLength) OnRefreshXY();
        return;
    }
    if (nListID != kXYPicker) return;
    m_nSelectXY = nSel;
    T_CreditAccount->setText(nsText);
    if (nSel >= 0 && static_cast<std::size_t>(nSel) < m_ayXYStockNum.size())
        L_lblCanUseMoney->setText(m_ayXYStockNum[static_cast<std::size_t>(nSel)]);
    loadData();
}

// Refreshes the account and name fields from m_dataArray. An index outside the account list leaves
// slot 2 as it was, so the field then shows the earlier text again.
void QMBUIStockRZRQHZView::loadData() {
    if (m_nSelectXY >= 0 && static_cast<std::size_t>(m_nSelectXY) < m_ayXYAccount.size())
        m_dataArray[2] = m_ayXYAccount[static_cast<std::size_t>(m_nSelectXY)];
    T_CreditAccount->setText(m_dataArray[2]);
    L_lblStockName->setText(m_dataArray[4]);
}

// ---- Input ----

void QMBUIStockRZRQHZView::DealInputData(UITextField* field, int) {
    if (!field) return;
    if (field == T_StockCode.get()) {
        const std::string code = T_StockCode->text();
        // Comparing with preString avoids a new inquiry when the field is left with the same code.
        if (code.size() == kHZCodeLength && code != T_StockCode->preString && IsCanTrade(true, nullptr)) OnRefreshXY();
    }
    field->resignFirstResponder();
}

bool QMBUIStockRZRQHZView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                         const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

// Works on the text alone, without converting to a number, so a long input cannot overflow.
// "0100.00" splits into "0100" and "00" and gives "100"; "100.5", "0", ".5" and "1.2.3" give none.
std::optional<std::string> QMBUIStockRZRQHZView::WholeVolume(const std::string& text) {
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the whole text.
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(fraction)) return std::nullopt;
    if (fraction.find_first_not_of('0') != std::string::npos) return std::nullopt;
    const std::size_t first = whole.find_first_not_of('0');
    // Nothing but zeros means a zero quantity, which is refused.
    if (first == std::string::npos) return std::nullopt;
    return whole.substr(first);
}

// ---- Requests ----

void QMBUIStockRZRQHZView::OnRefreshXY() {
    const std::string code = T_StockCode->text();
    if (code.size() != kHZCodeLength) {
        OrvMsgBox(kBadCode);
        return;
    }
    // Set before the request goes out, because dealInquireStock compares the reply's stock code
    // with it.
    m_nsCurCode = code;
    JYInquireStockData d{};
    d.m_nKey = GetRequesterKey();
    SetRecordField(d.m_stockCode, code);
    d.m_nStartPos = 0;
    d.m_nMaxCount = 10;
    d.m_nNeedCheck = 0;
    d.m_nKind = 2;
    SetRecordField(d.m_creditType, m_nSelectType == 0 ? "8" : "9");
    StarProcessBar(1);
    // Drops an older inquiry that is still waiting, so that only the newest one can go out later.
    m_strSending.Empty();
    m_cBeSending = 0;
    if (QMBExchangeDealRequest::InquireSellStock(&d, &m_strSending) > 0) {
        m_strSending.Empty();
        return;
    }
    // Written but not sent: it goes when the connection reports that it is up.
    if (!m_strSending.IsEmpty()) OnSendDataState();
}

void QMBUIStockRZRQHZView::doOk() {
    // Every margin request waits for the margin login.
    if (!IsCanTrade(true, nullptr)) return;
    const std::string code = T_StockCode->text();
    if (code.size() != kHZCodeLength) {
        OrvMsgBox(kBadCode);
        return;
    }
    // The transfer names an account from the last inquiry, so it cannot be made until one has
    // returned rows.
    if (m_ayXYType.empty() || m_ayXYAccount.empty()) {
        OrvMsgBox(kNoAccounts);
        return;
    }
    const std::optional<std::string> volume = WholeVolume(T_UsedAmount->text());
    if (!volume) {
        OrvMsgBox(kBadVolume);
        return;
    }
    m_nsCurCode = code;
    if (m_nsCurCode.empty()) {
        OrvMsgBox(kNoCode);
        return;
    }
    if (g_nsRZRQAccount.empty()) {
        OrvMsgBox(kNoMarginAccount);
        return;
    }
    m_strAccount = g_nsRZRQAccount;

    QMBRequestText lines;
    lines.value("Account=", m_strAccount).value("StockCode=", m_nsCurCode);
    // An index of -1 turns into a huge unsigned value here; the sign tests below come first and
    // keep it from being used.
    const auto index = static_cast<std::size_t>(m_nSelectXY);
    if (m_nSelectXY >= 0 && index < m_ayXYType.size())
        lines.value("WTACCOUNTTYPE=", m_ayXYType[index]).value("PWTACCOUNT=", m_ayXYType[index]);
    if (m_nSelectXY >= 0 && index < m_ayXYAccount.size()) lines.value("WTACCOUNT=", m_ayXYAccount[index]);
    // Direction counts from 1 while the picker counts from 0, and Volume is sent in the plain form
    // from WholeVolume.
    lines.value("PFUNDACCOUNT=", m_strAccount)
        .number("Direction=", m_nSelectType + 1)
        .value("Volume=", *volume);
    // Its own slot: an inquiry, a refresh or a change of direction cannot
    // write over it, and it goes under the margin login it was made in.
    Confirmed().Queue(
        [lines = std::move(lines)](QMBMoneyRequest& request) {
            // Runs when the service writes the request, with lines moved into the callable, so
            // later edits on the form do not change this transfer. The steps stop at the first
            // failure, and false tells the service that nothing was written.
            QMBCHqDataBuffer text;
            return lines.AppendTo(&text) && QMBExchangeDealRequest::AddRZRQHeader(request.Key(), &text) > 0 &&
                   request.Write(QMBMoneyKind::CollateralTransfer, text);
        },
        kTransferTexts);
}

// ---- Replies ----

std::uint32_t QMBUIStockRZRQHZView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // Errors, and the margin logout of the exit errors, are the base's.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    if (reply->IsAction("429") || reply->IsAction("151")) {
        dealInquireStock(*reply);
        return 1;
    }
    // A transfer changes what can still be moved, so its reply triggers a fresh inquiry. The
    // message is copied out before that request starts and shown after it.
    if (reply->IsAction("430") && m_nsCurCode.size() == kHZCodeLength) {
        const std::string message = ReplyShownText(*reply, "ErrorMessage");
        OnRefreshXY();
        if (!message.empty()) OrvMsgBox(message.c_str());
        return 1;
    }
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    return 1;
}

void QMBUIStockRZRQHZView::dealInquireStock(const QMBCJyDataParse& reply) {
    if (reply.m_ayMap.IsEmpty()) return;
    if (m_nsCurCode.empty()) return;
    // If the user asks for one code and then another, the late reply to the first is dropped here.
    // A reply that carries no code is let through.
    if (replycells::hasKey(reply, "StockCode") && ReplyText(reply, "StockCode") != m_nsCurCode) return;
    if (!replycells::hasKey(reply, "Title")) {
        OrvMsgBox(kNoStock);
        return;
    }
    // The normal-account inquiry fills lists that this screen never shows.
    if (!reply.IsAction("429")) return;
    m_dataArray[4] = ReplyShownText(reply, "Title");
    // The three lists are cleared and refilled together, so that one index always means the same
    // account in each.
    m_ayXYAccount.clear();
    m_ayXYType.clear();
    m_ayXYStockNum.clear();
    // Row 0 is skipped as it is not an account: a grid of three rows gives two accounts.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[i];
        // Cells 0 to 2 are read below. Skipping a short row before the first push keeps the lists
        // equal in length.
        if (row.size() <= 2) continue;
        m_ayXYAccount.push_back(replycells::text(row[0]));
        m_ayXYType.push_back(replycells::text(row[1]));
        const std::string quantity = replycells::text(row[2]);
        m_ayXYStockNum.push_back(quantity.empty() ? "0" : quantity);
    }
    // front() below needs at least one entry.
    if (m_ayXYAccount.empty()) return;
    // The first account is chosen at once, so a transfer can be made without opening the picker.
    m_nSelectXY = 0;
    L_lblCanUseMoney->setText(m_ayXYStockNum.front());
    loadData();
}

// Ties the page type to a factory; no view is created until the factory is called with a frame.
void RegisterRZRQHZScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIStockRZRQHZView::kPageType,
                                               [](CGRect frame) { return New<QMBUIStockRZRQHZView>(frame); });
}

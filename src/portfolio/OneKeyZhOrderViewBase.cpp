/*
 * Runs the screen on which a user picks a portfolio and a price level and sends one order per
 * stock. Picks arrive in didSelectRow, which restarts the quote list and calls the derived view's
 * hooks; the trade button stays off until that view has a list to order. Confirm turns the list
 * into orders, and StartRun begins a chain: account query, first order, then each next order sent
 * from the answer to the one before. The sequence member holds the run's state, and a run leaves
 * through EndRun, whether finished, refused or cut short.
 */
#include "portfolio/OneKeyZhOrderViewBase.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBConfirmedRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <utility>

using platform::UIPickerView;

namespace {

// Measured from the bottom edge up to the top of the bar, so the bar itself ends 44 points above
// that edge.
constexpr double kProgressBarFromBottom = 54;
constexpr double kProgressBarHeight = 10;

// A record of the trade connection, whose session may already be parked
// when its close is told.
bool orderTradeRecord(const CommNotifyInfo& info) { return QMBCConnectionManager::IsExchangeSocket(info.m_pSocket); }

platform::UIColor orderRgb(int r, int g, int b) { return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

// All four edges count as inside, unlike CGRectContainsPoint, which leaves out the right and
// bottom ones.
bool orderInside(CGRect r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y && p.y <= r.origin.y + r.size.height;
}

// The view starts with an empty frame and shows nothing until adjustView gives it a place.
std::shared_ptr<platform::UIImageView> orderImage(const char* name) {
    auto view = platform::New<platform::UIImageView>(CGRectZero);
    view->setImage(platform::UIImage::imageNamed(name));
    return view;
}

}  // namespace

OneKeyZhOrderViewBase::OneKeyZhOrderViewBase(int side) : m_side(side) {}

OneKeyZhOrderViewBase::~OneKeyZhOrderViewBase() = default;

// "12.9" gives 12, "-3.7" gives -3, and text that is no number gives 0. The range test comes
// before the cast because casting a double outside the int range is undefined. "2147483647" also
// gives 0: as a float it rounds up to 2147483648, which fails the test.
std::int32_t OneKeyZhOrderViewBase::WholeAmount(const std::string& text) {
    const double value = std::trunc(static_cast<double>(std::strtof(text.c_str(), nullptr)));
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
}

// The rectangle passed in is ignored; the overlay is sized from the current bounds, so these must
// be set before the call.
void OneKeyZhOrderViewBase::InitProgressView(CGRect) {
    const CGSize size = bounds().size;
    OneKeyZhBaseTradeView::InitProgressView(CGRectMake(0, 0, size.width, size.height));
}

void OneKeyZhOrderViewBase::InitBarRect(CGRect) {
    const CGSize size = bounds().size;
    // With a view 480 points high the bar's top is at 480 - 54 = 426 and its bottom at 436.
    m_barRect = CGRectMake(0, size.height - kProgressBarFromBottom, size.width, kProgressBarHeight);
    OneKeyZhBaseTradeView::InitBarRect(m_barRect);
}

// Keeps the readiness apart from what the button shows. With the keyboard up, a call with true
// leaves the button disabled but is remembered, and takes effect when the keyboard goes. The
// button may not exist yet, hence the null test.
void OneKeyZhOrderViewBase::SetTradeEnabled(bool ready) {
    m_bTradeReady = ready;
    if (m_trade) m_trade->setEnabled(m_bTradeReady && !m_bKeyboardShown);
}

void OneKeyZhOrderViewBase::SetKeyboardShown(bool shown) {
    m_bKeyboardShown = shown;
    // Passing the stored readiness back in changes nothing but the button's state, which is worked
    // out again with the new keyboard flag.
    SetTradeEnabled(m_bTradeReady);
}

std::shared_ptr<platform::UILabel> OneKeyZhOrderViewBase::createLabelWith(const std::string& text) {
    auto label = platform::New<platform::UILabel>(CGRectZero);
    label->setText(text);
    label->setBackgroundColor(platform::UIColor::clearColor());
    // Falls back to the system font at the same size when Verdana cannot be had.
    label->setFont(platform::UIFont::fontWithName("Verdana", 16).value_or(platform::UIFont::systemFontOfSize(16)));
    label->setTextColor(platform::UIColor::blackColor());
    return label;
}

// The order matters: the base is set up first, then the controls are made, and bInit goes up after
// that. A setFrame that arrives before then reaches adjustView while the labels are still null,
// and the bInit test there turns it back.
void OneKeyZhOrderViewBase::initWithFrame(CGRect frame) {
    OneKeyZhBaseTradeView::initWithFrame(frame);
    // The base's own list view only reads the portfolio list.
    if (unionViewReport()) unionViewReport()->setHidden(true);
    initControls();
    bInit = 1;
    adjustView(frame);
}

void OneKeyZhOrderViewBase::initControls() {
    // A borrowed pointer that may be null; the pickers and ChosenPortfolio test it before use.
    unionOverInfo = getUnionArray();
    setBackgroundColor(orderRgb(24, 26, 30));
    bg = orderImage("OneKey_BuyBackgrnd.png");
    addSubview(bg);
    lblTitle = platform::New<platform::UILabel>(CGRectZero);
    lblTitle->setFont(platform::UIFont::boldSystemFontOfSize(20));
    lblTitle->setTextColor(orderRgb(208, 208, 208));
    lblTitle->setBackgroundColor(platform::UIColor::clearColor());
    lblTitle->setNumberOfLines(0);
    addSubview(lblTitle);
    zhNameBackImage = orderImage("OneKey_DownBackgrnd.png");
    addSubview(zhNameBackImage);
    lblZhName = createLabelWith("组合策略");
    lblZhNameValue = createLabelWith(kNoPortfolioText);
    addSubview(lblZhName);
    addSubview(lblZhNameValue);
    priceBackImage = orderImage("OneKey_DownBackgrnd.png");
    addSubview(priceBackImage);
    lblPriceTitle = createLabelWith("委托价格");
    lblPriceValue = createLabelWith(kNoPriceText);
    addSubview(lblPriceTitle);
    addSubview(lblPriceValue);
    btnList = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    btnList->setTitle("生成清单", platform::UIControlStateNormal);
    btnList->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
    btnList->setBackgroundImage(platform::UIImage::imageNamed("OneKey_ListButton.png"), platform::UIControlStateNormal);
    addSubview(btnList);
    m_trade = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    m_trade->setTitle(m_side == 0 ? "买入下单" : "卖出下单", platform::UIControlStateNormal);
    m_trade->setBackgroundImage(platform::UIImage::imageNamed("OneKey_TradeButton.png"), platform::UIControlStateNormal);
    // Must follow the creation of m_trade, since SetTradeEnabled skips a null button and the new
    // one would keep its default state.
    SetTradeEnabled(false);
    addSubview(m_trade);
    unionView = platform::New<VQUIUnionViewReport>(CGRectZero);
    addSubview(unionView);
    // Both pickers share this setup and start hidden. The size given here is provisional:
    // touchesEnded places a picker under its caption at each tap. This view is data source and
    // delegate of both, so the callbacks tell them apart by pointer.
    for (auto* picker : {&zhNamePickerView, &pricePickerView}) {
        *picker = platform::New<UIPickerView>(CGRectMake(0, 0, 320, 216));
        (*picker)->setHidden(true);
        (*picker)->setShowsSelectionIndicator(true);
        (*picker)->setDataSource(this);
        (*picker)->setDelegate(this);
        (*picker)->setBackgroundColor(platform::UIColor::whiteColor());
        addSubview(*picker);
    }
}

// Places just the background and the title; derived views call this first and then lay out their
// own boxes, buttons and lists.
void OneKeyZhOrderViewBase::adjustView(CGRect frame) {
    if (!bInit) return;
    const double w = frame.size.width, h = frame.size.height;
    if (bg) bg->setFrame(CGRectMake(0, 0, w, h));
    // In a view 320 points wide the title starts at 160 - 25 = 135 and ends at 235.
    lblTitle->setFrame(CGRectMake(w / 2 - 25, 25, 100, 30));
}

// Lays the controls out again for the new size, for instance after a rotation; adjustView is
// virtual, so the derived layout runs as well.
void OneKeyZhOrderViewBase::setFrame(CGRect frame) {
    OneKeyZhBaseTradeView::setFrame(frame);
    adjustView(frame);
}

void OneKeyZhOrderViewBase::setTitle(const std::string& title) {
    if (lblTitle) lblTitle->setText(title);
}

void OneKeyZhOrderViewBase::viewDidAppear(bool animated) {
    OneKeyZhBaseTradeView::viewDidAppear(animated);
    if (!unionView) return;
    unionView->viewDidAppear(animated);
    // The list is handed over before LoadPageData, so that the page loads with the current
    // portfolios.
    unionView->setUnionStockList(unionOverInfo);
    unionView->LoadPageData();
}

void OneKeyZhOrderViewBase::viewDidDisappear(bool animated) {
    // Out of sight the view hears no answer: a run still out ends here.
    if (sequence.active) StopRun(OneKeyZhOrderSequence::kLeftText);
    if (unionView) unionView->viewDidDisappear(animated);
    OneKeyZhBaseTradeView::viewDidDisappear(animated);
}

// A missing list counts as no rows, as does a picker that is neither of the two.
int OneKeyZhOrderViewBase::numberOfRowsInComponent(UIPickerView* pickerView, int) {
    if (pickerView == pricePickerView.get()) {
        const auto* levels = getPriceArray(m_side);
        return levels ? static_cast<int>(levels->size()) : 0;
    }
    if (pickerView == zhNamePickerView.get()) return unionOverInfo ? static_cast<int>(unionOverInfo->size()) : 0;
    return 0;
}

// An index outside the list gives an empty title, so a picker that still holds an old row count
// reads nothing past the end.
std::string OneKeyZhOrderViewBase::titleForRow(UIPickerView* pickerView, int row, int) {
    if (row < 0) return {};
    if (pickerView == pricePickerView.get()) {
        const auto* levels = getPriceArray(m_side);
        return levels && static_cast<std::size_t>(row) < levels->size() ? (*levels)[static_cast<std::size_t>(row)] : "";
    }
    if (pickerView == zhNamePickerView.get() && unionOverInfo && static_cast<std::size_t>(row) < unionOverInfo->size())
        return (*unionOverInfo)[static_cast<std::size_t>(row)]->zh_name;
    return {};
}

// Null when nothing is picked yet (the row is -1) or the row lies beyond the list. The record
// belongs to the list, so callers must not keep or free it.
const VQUnionStockInfo* OneKeyZhOrderViewBase::ChosenPortfolio() const {
    if (!unionOverInfo || m_nZhSelRow < 0 || static_cast<std::size_t>(m_nZhSelRow) >= unionOverInfo->size()) return nullptr;
    return (*unionOverInfo)[static_cast<std::size_t>(m_nZhSelRow)].get();
}

// Takes a pick from either picker. A pick that differs from the shown one disables the trade
// button, because the list made for the old choice no longer fits, and once both choices are made
// the quotes are asked for again. Picking the same entry again returns early and leaves button and
// quotes as they were.
void OneKeyZhOrderViewBase::didSelectRow(UIPickerView* pickerView, int row, int) {
    if (row < 0) return;
    ShowQuotes();
    if (pickerView == zhNamePickerView.get()) {
        m_nZhSelRow = row;
        // The flags start at 0, meaning not picked. Row 0 gives 10 here and 1 for the price level,
        // so the test for 1 or more below holds from the first row on.
        selectNameFlag = row + 10;
        if (const VQUnionStockInfo* record = ChosenPortfolio()) {
            unionStockCount = static_cast<int>(record->stockList.size());
            lblZhNameValue->setText(record->zh_name);
            // The quote list is already in front at this point, but the rows are not rebuilt, so
            // quantities typed for this portfolio stay.
            if (record->zh_name == nameTemp) return;
            SetTradeEnabled(false);
            // Stored before the hook runs, so that the next pick is compared with this portfolio.
            nameTemp = record->zh_name;
            OnPortfolioChanged(*record);
        }
    } else if (pickerView == pricePickerView.get()) {
        const auto* levels = getPriceArray(m_side);
        if (!levels || static_cast<std::size_t>(row) >= levels->size()) return;
        m_nPriceSelRow = row;
        selectPriceFlag = row + 1;
        const std::string& level = (*levels)[static_cast<std::size_t>(row)];
        if (lblPriceValue->text() == level) return;
        SetTradeEnabled(false);
        lblPriceValue->setText(level);
    } else {
        return;
    }
    if (selectPriceFlag >= 1 && selectNameFlag >= 1) {
        // Called a second time on purpose: OnPortfolioChanged may have put the order grid in
        // front, as the sell view's does, and the fresh quotes should be what the user sees.
        ShowQuotes();
        RestartQuotes();
        OnBothChosen();
    }
}

void OneKeyZhOrderViewBase::ShowQuotes() {
    unionView->setHidden(false);
    if (platform::UIView* grid = OrderGrid()) grid->setHidden(true);
}

// The grid is raised first and the pickers after it; the other way round an open picker would end
// up behind the grid. A view without a grid keeps its quote list.
void OneKeyZhOrderViewBase::ShowOrderGrid() {
    platform::UIView* grid = OrderGrid();
    if (!grid) return;
    unionView->setHidden(true);
    grid->setHidden(false);
    bringSubviewToFront(grid);
    bringSubviewToFront(zhNamePickerView.get());
    bringSubviewToFront(pricePickerView.get());
}

// The fields and the stock list are set before InitReport, so the report starts from the current
// choice. The flags are passed on with their offsets: portfolio row 2 and price row 0 go out as 12
// and 1.
void OneKeyZhOrderViewBase::RestartQuotes() {
    unionView->unionSt_HQ = 1;
    unionView->selectZHIndex = m_nZhSelRow;
    unionView->isBuy_Pay = m_side == 0 ? 2 : 1;
    unionView->selectIndex = selectPriceFlag;
    unionView->setUnionStockList(unionOverInfo);
    const auto info = VQUIUnionViewReport::GetUnionReportInfo(selectNameFlag, kUnionName);
    unionView->InitReport(info.get(), false);
    unionView->OpenAndCloseTimer(0, true, true, 0);
}

std::string OneKeyZhOrderViewBase::QuotePriceOf(const std::string& code) const {
    const auto& codes = unionView->stockCodeValue;
    const auto& prices = unionView->stockPriceValue;
    // Codes and prices are parallel arrays; stopping at the shorter one keeps a half-filled pair
    // from being read past its end. The first match wins.
    for (std::size_t i = 0; i < codes.size() && i < prices.size(); ++i) {
        const std::string& c = codes[i];
        // The code column may carry a market suffix after the six characters.
        if (c.compare(0, code.size(), code) == 0 && (c.size() == code.size() || c[code.size()] == '.'))
            return prices[i];
    }
    return {};
}

void OneKeyZhOrderViewBase::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) {
        OneKeyZhBaseTradeView::touchesEnded(touches, event);
        return;
    }
    const CGPoint p = touch->locationInView(this);
    // Opens the tapped box's picker 4 points below its caption, or closes it if it was open, and
    // hides the other so that two never overlap. Reloading makes the picker ask for its rows
    // again, as the lists may have changed since. With bounds 480 wide the picker is 480 / 3 - 20
    // = 140 wide.
    auto toggle = [&](UIPickerView* picker, UIPickerView* other, const platform::UILabel* caption, int which) {
        m_nSelPickerView = which;
        const CGRect c = caption->frame();
        picker->setFrame(CGRectMake(c.origin.x, c.origin.y + c.size.height + 4, bounds().size.width / 3 - 20, 216));
        if (picker->isHidden()) {
            picker->setHidden(false);
            bringSubviewToFront(picker);
        } else {
            picker->setHidden(true);
        }
        other->setHidden(true);
        picker->reloadAllComponents();
    };
    if (orderInside(zhNameBackImage->frame(), p)) {
        toggle(zhNamePickerView.get(), pricePickerView.get(), lblZhName.get(), 1);
    } else if (orderInside(priceBackImage->frame(), p)) {
        toggle(pricePickerView.get(), zhNamePickerView.get(), lblPriceTitle.get(), 2);
    } else {
        // A tap outside both boxes closes whichever picker is open.
        zhNamePickerView->setHidden(true);
        pricePickerView->setHidden(true);
    }
}

// The checks run from the cheapest to the last: no run under way, orders that can be made, known
// markets, at least one order. The question is put after all of them have passed, so an answer of
// yes has a complete list behind it.
void OneKeyZhOrderViewBase::Confirm(const char* format) {
    if (sequence.active) {
        OrvMsgBox(OneKeyZhOrderSequence::kRunUnderWayText);
        return;
    }
    // The run orders what the confirmation names: the orders are made now,
    // and a list that cannot make them says why instead of asking.
    std::vector<OneKeyOrder> orders;
    std::string problem;
    if (!MakeOrders(&orders, &problem)) {
        OrvMsgBox(problem.c_str());
        return;
    }
    // Only Shanghai and Shenzhen have an account type: another market is
    // not ordered with either.
    if (const OneKeyOrder* odd = OneKeyZhOrderSequence::UnknownMarketOrder(orders)) {
        char text[256];
        std::snprintf(text, sizeof text, OneKeyZhOrderSequence::kUnknownMarketText, odd->code.c_str());
        OrvMsgBox(text);
        return;
    }
    if (orders.empty()) {
        // Nothing to order means the list is of no use, so the button stays off until a new one is
        // made.
        SetTradeEnabled(false);
        OrvMsgBox(OneKeyZhOrderSequence::kNothingToOrderText);
        return;
    }
    char once[1000];
    // The format is run through twice: a "%%s" in it leaves this pass as "%s", which the second
    // pass replaces with the portfolio's name. The name goes in last, as an argument, so a percent
    // sign in it is not read as a format.
    std::snprintf(once, sizeof once, format, "");  // the doubled percent sign becomes one
    char text[1000];
    const std::string name = lblZhNameValue->text();
    std::snprintf(text, sizeof text, once, name.c_str());
    QMBConfirmation confirmation;
    confirmation.message = text;
    confirmation.alignment = 0;
    // The run sends its requests from "确定" on, its orders through the
    // service while the run lasts.
    confirmation.delay = 0;
    // The closure owns the orders, so later edits of the grid do not reach them.
    Confirmed().ConfirmRun(this, std::move(confirmation), [this, orders = std::move(orders)] { StartRun(orders); });
}

void OneKeyZhOrderViewBase::StartRun(std::vector<OneKeyOrder> orders) {
    // One run at a time: a confirmation answered while one is out starts none.
    if (sequence.active) {
        OrvMsgBox(OneKeyZhOrderSequence::kRunUnderWayText);
        return;
    }
    // The hook runs before the first request goes out. Start must come before the query, which is
    // sent under the sequence's key.
    OnRunConfirmed();
    sequence.Start(std::move(orders));
    SendAccountQuery();
}

void OneKeyZhOrderViewBase::SendAccountQuery() {
    QMBCHqDataBuffer text;
    // The writer sends at once on the trade connection; 0 when it could not.
    if (QMBExchangeDealRequest::GetSimpleQuest(OneKeyZhOrderSequence::kAccountAction, sequence.Key(), &text) == 0) {
        // EndRun and not StopRun: no order has gone out yet, so the trade button is left as it is
        // and the user may try again.
        EndRun();
        OrvMsgBox(OneKeyZhOrderSequence::kNotSentText);
        return;
    }
    sequence.awaiting = OneKeyZhOrderSequence::Awaiting::Accounts;
    AwaitReply();
}

// One timer serves the whole run and is started anew for each request, so the limit applies per
// answer. A run of ten orders sends eleven requests and may last nearly 330 seconds without timing
// out.
void OneKeyZhOrderViewBase::AwaitReply() {
    m_replyTimer.start(kReplySeconds, false, [this] { StopRun(OneKeyZhOrderSequence::kTimedOutText); });
}

// Common end of a run. The timer is stopped here too, since one left running would later call
// StopRun on a run that is already over.
void OneKeyZhOrderViewBase::EndRun() {
    sequence.Stop();
    m_replyTimer.invalidate();
    Confirmed().EndRun();
}

void OneKeyZhOrderViewBase::StopRun(const char* why) {
    // The text is made before EndRun, while the sequence still shows how far the run had come.
    const std::string text = sequence.Report(sequence.StopText(why));
    EndRun();
    // The same list again could order twice what went through: a new list first.
    SetTradeEnabled(false);
    OrvMsgBox(text.c_str());
}

// Needs sequence.next to point at an order. Confirm refuses an empty list and OnRunReply tests
// Done first, which keeps the index in range.
void OneKeyZhOrderViewBase::SendNextOrder() {
    const OneKeyOrder& order = sequence.orders[sequence.next];
    std::string type, account;
    sequence.AccountOf(order.market, &type, &account);
    JYBuyData data{};
    if (!OneKeyZhOrderSequence::FillOrder(order, sequence.Key(), type, account, &data)) {
        EndRun();
        OrvMsgBox(OneKeyZhOrderSequence::kTooLongText);
        return;
    }
    QMBMoneyRequest request(data.m_nKey);
    // The writer fills the request and SendInRun then sends it; a write result of 0 or less stops
    // the run before anything is sent.
    const std::int32_t written = m_side == 0 ? QMBExchangeDealRequest::BuyData(&data, &request)
                                             : QMBExchangeDealRequest::SellData(&data, &request);
    // A request that cannot be written does not go, as one the connection refuses.
    if (written <= 0 || !Confirmed().SendInRun(request)) {
        StopRun(OneKeyZhOrderSequence::kNotConnectedText);
        return;
    }
    ++m_nOrdersSent;
    // From here on the run takes an order answer; an accounts answer would no longer match.
    sequence.awaiting = OneKeyZhOrderSequence::Awaiting::Order;
    AwaitReply();
}

void OneKeyZhOrderViewBase::FinishRun() {
    EndRun();
    SetTradeEnabled(false);
    // Without codes and prices QuotePriceOf finds nothing, so the prices of this run are not used
    // for another list until new quotes come in.
    unionView->stockPriceValue.clear();
    unionView->stockCodeValue.clear();
    // Made after EndRun, so stopping the sequence has to leave the recorded results in place.
    OrvMsgBox(sequence.Report(sequence.Summary()).c_str());
}

// Sorts what the connection reports: a message without a reply matters just when the trade
// connection is lost during a run, the awaited answer goes to OnRunReply, and another reply under
// the view's own key goes to OnOtherReply. The rest is dropped.
std::uint32_t OneKeyZhOrderViewBase::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) {
        // A closed trade connection answers nothing that was out on it.
        if (sequence.active && lParam &&
            (lParam->m_nEvent == COMM_EVENT_CLOSED || lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED) &&
            orderTradeRecord(*lParam))
            StopRun(OneKeyZhOrderSequence::kLostText);
        return 0;
    }
    // A late answer of a run cut short carries a key given back; an answer
    // of another action than the one awaited is not the run's either.
    if (sequence.Awaits(*reply)) return OnRunReply(*reply);
    if (!reply->IsIphoneKey(GetRequesterKey())) return 0;
    if (const char* token = reply->GetToken()) QMBExchangeDealRequest::SetCommToken(token, false);
    OnRecvDataState();
    OnOtherReply(*reply);
    return 0;
}

std::uint32_t OneKeyZhOrderViewBase::OnRunReply(const QMBCJyDataParse& reply) {
    if (const char* token = reply.GetToken()) QMBExchangeDealRequest::SetCommToken(token, false);
    OnRecvDataState();
    // Stopped before the answer is handled, since a message box or the next request may follow.
    m_replyTimer.invalidate();
    const std::string message = ReplyShownText(reply, "ErrorMessage");
    if (sequence.awaiting == OneKeyZhOrderSequence::Awaiting::Accounts) {
        sequence.awaiting = OneKeyZhOrderSequence::Awaiting::Nothing;
        // A refused account query ends the run before any order; the server's own message is shown
        // if it sent one.
        if (reply.GetErrorNo() < 0) {
            EndRun();
            OrvMsgBox(message.empty() ? OneKeyZhOrderSequence::kAccountFailText : message.c_str());
            return 0;
        }
        sequence.ReadAccounts(reply);
        // Tested before the first order goes, so a list with one market lacking an account sends
        // nothing instead of a part.
        if (const char market = sequence.MissingMarket()) {
            EndRun();
            char text[256];
            std::snprintf(text, sizeof text, OneKeyZhOrderSequence::kNoAccountText,
                          OneKeyZhOrderSequence::MarketName(market).c_str());
            OrvMsgBox(text);
            return 0;
        }
        sendStockIndex = 0;
        SendNextOrder();
        return 0;
    }
    sequence.awaiting = OneKeyZhOrderSequence::Awaiting::Nothing;
    sequence.OrderAnswer(reply, message);
    // Moves on whether the order was accepted or refused: the answer is recorded for the report
    // and the remaining stocks still get their turn. With three orders, the third answer takes
    // next from 2 to 3 and the run finishes.
    ++sequence.next;
    ++sendStockIndex;
    if (sequence.Done())
        FinishRun();
    else
        SendNextOrder();
    return 0;
}

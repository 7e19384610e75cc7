/*
 * Fetches the evaluation of the page's stock and hands the answer to an evaluation view. Appearing
 * registers the page with the information connection's comm object and starts a short timer; the
 * timer builds the request text, raises a pending flag and asks for the connection. The text
 * leaves in a later step, when OnRequestData is called and finds the flag set. Replies come back
 * through OnCommNotify, which picks out this page's by requester key. Disappearing stops the timer
 * and unregisters.
 */
#include "news/QMBStockEvaluationViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestValueCheck.h"
#include "platform/ui/OrvMsgBox.h"
#include "news/StockEvaluationData.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "shell/PageIds.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t kCodeLength = 6;

}  // namespace

QMBStockEvaluationViewController::~QMBStockEvaluationViewController() {
    // The timer's callback captures this, so it is stopped before the members it uses are
    // destroyed.
    m_requestTimer.invalidate();
    Unregister();
}

void QMBStockEvaluationViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    QMBCloseButtonItem(this, 0, [this] { OnReturnBack(); });
    navigationItem()->setHidesBackButton(true);
    view()->setBackgroundColor(platform::UIColor::blackColor());
}

// Can run repeatedly: the first call creates the evaluation view, later ones just move it to the
// centre view's frame. Both arguments are ignored, and without a centre view the frame is zero.
void QMBStockEvaluationViewController::LoadLayoutMutilViews(int, int) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(0, 0);
    const platform::UIView* centre = m_pCenterView();
    const CGRect frame = centre ? centre->frame() : CGRectZero;
    if (stockEvaluationView) {
        stockEvaluationView->setFrame(frame);
    } else {
        stockEvaluationView = platform::New<QMBUIStockEvaluationView>(frame);
        stockEvaluationView->ClearContent();
        view()->addSubview(stockEvaluationView);
    }
    stockEvaluationView->resetScrollViewFrame(frame);
    SetFirstTitleView(kTitle);
}

void QMBStockEvaluationViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    Register();
    // Without an evaluation view nothing could show a reply, so no request is scheduled.
    if (!stockEvaluationView) return;
    stockEvaluationView->setViewOrientation(static_cast<std::int32_t>(interfaceOrientation()));
    m_requestTimer.start(kRequestDelay, false, [this] { MakeStrData(); });
}

void QMBStockEvaluationViewController::viewDidDisappear(bool animated) {
    m_requestTimer.invalidate();
    Unregister();
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

void QMBStockEvaluationViewController::Register() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
}

void QMBStockEvaluationViewController::Unregister() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
}

// ---- Request ----

void QMBStockEvaluationViewController::MakeStrData() {
    const char* field = GetStock()->m_ciStockCode.m_cCode;
    // The length is capped by both kCodeLength and the field's size, so a code that fills its
    // field without a terminating zero is still read within bounds; "600000" gives six characters.
    const std::string code(field, strnlen(field, std::min(kCodeLength, sizeof GetStock()->m_ciStockCode.m_cCode)));
    if (!m_strSending) m_strSending = std::make_unique<QMBCHqDataBuffer>();
    // Emptied before the check below, so a refused code leaves no earlier request behind:
    // OnRequestData sends nothing from an empty buffer.
    m_strSending->Empty();
    // A code that could break out of its line is not sent.
    if (!QMBRequestValueIsSafe(code)) return;
    m_strSending->AddStr("ACTION=25020\r\n");
    QMBExchangeDealRequest::AddHeader(GetRequesterKey(), m_strSending.get());
    m_strSending->AddStr("StockCode=");
    m_strSending->AddStr(code.data(), static_cast<std::int32_t>(code.size()));
    OnSendDataState();
}

void QMBStockEvaluationViewController::OnSendDataState() {
    // Marks the text as waiting; OnRequestData sends nothing without this mark.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t QMBStockEvaluationViewController::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    QMBCExchangeComm* comm = g_pExchangeCommZX.get();
    if (comm && m_cBeSending == 1 && m_strSending && m_strSending->size() > 0)
        comm->SendData(m_strSending->data(), m_strSending->size());
    // Cleared whether or not anything was sent, so a further call does not repeat the request
    // until OnSendDataState marks a new one.
    m_cBeSending = 0;
    return 0;
}

// ---- Reply ----

std::uint32_t QMBStockEvaluationViewController::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // Negative numbers alone count as errors; zero and above go on to the action check. An error
    // returns 1 even when it carries no message.
    if (reply->GetErrorNo() < 0) {
        if (stockEvaluationView) stockEvaluationView->ClearContent();
        if (const char* message = reply->GetErrorMessage()) OrvMsgBox(EvaluationText(message).c_str());
        return 1;
    }
    if (!reply->IsAction(kAction) || !stockEvaluationView) return 0;
    stockEvaluationView->setDataSource(reply);
    stockEvaluationView->parseReceivedData(reply);
    CreateGridData(reply);
    return 0;
}

void QMBStockEvaluationViewController::CreateGridData(const QMBCJyDataParse* reply) {
    if (stockEvaluationView) stockEvaluationView->CreateGridData(reply);
}

void QMBStockEvaluationViewController::OnReturnBack() {
    if (platform::UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

// Stores a factory that makes a new page on each call, so it has to run before the shell asks for
// this page name.
void InstallStockEvaluationPage() {
    GetShellHooks().makePage[pagename::kStockEvaluation] = [] {
        return std::make_shared<QMBStockEvaluationViewController>();
    };
}

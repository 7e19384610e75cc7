#pragma once
// A panel's pending buffer (QMBUIBaseTradeView::m_strSending) holds one
// request. An order written there waits for the connection, and nothing
// takes its place before it has gone: a look-up or a query asked for
// meanwhile is kept and asked for once the order has gone, and so is a
// look-up or query the order found still unsent. A second order is refused,
// with a word to the user, while one is confirmed and on its way or waits
// (MayOrder). An order goes out through OnSendConfirmedState, so that one
// the session cannot take is said.
#include "platform/ui/OrvMsgBox.h"
#include "shell/QMBUIBaseTradeView.h"

namespace fundpanel {

// What a panel says when an order is asked for while another is still to go out.
inline constexpr const char* kOrderWaiting = "上一笔委托尚未发出，请稍后再试！";

class PendingOrder {
public:
    // What a panel writes into its buffer.
    enum Kind : unsigned { kNothing = 0, kLookup = 1, kQuery = 2, kOrder = 4 };

    // True while an order of view waits in its buffer for the connection
    // (an order is queued with OnSendConfirmedState).
    bool Waits(const QMBUIBaseTradeView& view) const { return m_inBuffer == kOrder && view.ConfirmedWaiting(); }
    // Before an order's confirmation opens, and again before the order is
    // written: false, after telling the user, while another order waits in
    // the buffer or has been confirmed and is on its way there.
    bool MayOrder(const QMBUIBaseTradeView& view, bool anotherConfirmed, const char* refusal = kOrderWaiting) const {
        if (!anotherConfirmed && !Waits(view)) return true;
        OrvMsgBox(refusal);
        return false;
    }
    // Before a look-up or query is written: false while an order waits,
    // and then the ask is kept for after the order.
    bool MayWrite(const QMBUIBaseTradeView& view, Kind kind) {
        if (!Waits(view)) return true;
        m_after |= kind;
        return false;
    }
    // kind is about to replace what view's buffer holds. An order that
    // replaces an unsent look-up or query keeps that ask for after itself.
    void Writing(const QMBUIBaseTradeView& view, Kind kind) {
        if (kind == kOrder && m_inBuffer != kOrder && view.m_cBeSending && !view.m_strSending.IsEmpty())
            m_after |= m_inBuffer;
        m_inBuffer = kind;
    }
    // The connection has taken the buffer (QMBUIBaseTradeView::OnRequestData):
    // the asks kept for after the order, handed over once (Kind bits).
    unsigned Sent() {
        const unsigned after = m_after;
        m_after = kNothing;
        m_inBuffer = kNothing;
        return after;
    }
    // The asks kept for after the order are let go (the panel was emptied);
    // the order still goes.
    void DropAsks() { m_after = kNothing; }

private:
    unsigned m_inBuffer = kNothing;
    unsigned m_after = kNothing;
};

}  // namespace fundpanel

#pragma once
// A panel's pending buffer (QMBUIBaseTradeView::m_strSending) holds one
// request. An order written there waits for the connection, and nothing
// takes its place before it has gone: a look-up or a query asked for
// meanwhile is kept and asked for once the order has gone, and so is a
// look-up or query the order found still unsent. A second order is the
// panel's to refuse while one waits (Waits).
#include "shell/QMBUIBaseTradeView.h"

namespace fundpanel {

class PendingOrder {
public:
    // What a panel writes into its buffer.
    enum Kind : unsigned { kNothing = 0, kLookup = 1, kQuery = 2, kOrder = 4 };

    // True while an order of view waits in its buffer for the connection.
    bool Waits(const QMBUIBaseTradeView& view) const {
        return m_inBuffer == kOrder && view.m_cBeSending && !view.m_strSending.IsEmpty();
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

private:
    unsigned m_inBuffer = kNothing;
    unsigned m_after = kNothing;
};

}  // namespace fundpanel

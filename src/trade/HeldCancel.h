#pragma once
// A cancel held from its confirmation to the answer: the confirmation holds
// the order it names, "确定" (button 0) sends what was held, any other answer
// lets it go. Today's orders of stocks, margin and funds cancel through it,
// so what is sent is what the user confirmed, whatever the grid shows by then.
#include <optional>
#include <utility>

template <class Order>
class HeldCancel {
public:
    // The confirmation opens for the order; none for a row the server could not cancel.
    void Hold(std::optional<Order> order) { m_order = std::move(order); }
    // The confirmation's answer: true for "确定"; any other button lets the order go.
    bool Answer(int clickedButtonIndex) {
        if (clickedButtonIndex == 0) return true;
        m_order.reset();
        return false;
    }
    // The held order, handed over once.
    std::optional<Order> Take() {
        std::optional<Order> order = std::move(m_order);
        m_order.reset();
        return order;
    }
    void Drop() { m_order.reset(); }

private:
    std::optional<Order> m_order;
};

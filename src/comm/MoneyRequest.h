#pragma once
// A request that moves money or shares: its text names a money action
// (comm/MoneyActions.h) on its first line. Its writer makes it, and only the
// confirmed-request service sends it (QMBCExchangeComm::SendMoney, which the
// service alone may call): no one else can read its bytes, so no screen can
// hand one to the plain send or to a send at once. The bytes are wiped when
// the request goes, moves on or is let go.
#include "comm/MoneyActions.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <optional>
#include <string>

class QMBMoneyRequest {
public:
    QMBMoneyRequest() = default;
    ~QMBMoneyRequest() { Clear(); }
    QMBMoneyRequest(QMBMoneyRequest&& other) noexcept;
    QMBMoneyRequest& operator=(QMBMoneyRequest&& other) noexcept;
    QMBMoneyRequest(const QMBMoneyRequest&) = delete;
    QMBMoneyRequest& operator=(const QMBMoneyRequest&) = delete;

    // Takes the request text of `text` from byte textStart to its end when
    // it names a money action; the buffer is wiped either way. False, and
    // nothing held, for no text or a text that is not a money request.
    bool Take(QMBCHqDataBuffer& text, std::int32_t textStart = 0);
    bool IsEmpty() const { return m_text.empty(); }
    // Its money action; none while empty.
    const std::optional<QMBMoneyAction>& Action() const { return m_action; }
    // The requester key of its "IphoneKey=" line (0 without one): its answer
    // carries it.
    std::int32_t Key() const { return m_key; }
    // Wiped and empty.
    void Clear();

private:
    friend class QMBCExchangeComm;
    // Tests read what a writer wrote.
    friend struct QMBMoneyRequestProbe;

    std::string m_text;
    std::optional<QMBMoneyAction> m_action;
    std::int32_t m_key = 0;
};

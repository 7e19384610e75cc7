#pragma once
// A request that moves money or shares. It is made for the key its answer
// will carry and written of one kind of the closed set (comm/MoneyActions.h):
// it writes its "Action=" line itself, so it can name no other action, and
// holds the writer's lines and header after it, which must carry its key.
// Only the confirmed-request service sends it (QMBCExchangeComm::SendMoney,
// which the service alone may call, hands it to the trade session with the
// pass only that road has): no screen can read its bytes or hand them to a
// plain send.
//
// Its own copy of the text is wiped (overwritten, then emptied) when it is
// moved from, cleared or destroyed, and the body it was written from is
// wiped as it is taken. What a writer used on the way (its lines, the
// session's enciphered frame) is the writer's and the session's.
#include "comm/MoneyActions.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <optional>
#include <string>

// What a money text carries to the trade session: only the dispatcher's money
// send (QMBCExchangeComm::SendMoney, the confirmed-request service's) makes
// one, so the session sends a money text from there alone and refuses one
// handed over any other way.
class QMBMoneyPass {
public:
    QMBMoneyPass(const QMBMoneyPass&) = delete;
    QMBMoneyPass& operator=(const QMBMoneyPass&) = delete;

private:
    friend class QMBCExchangeComm;
    friend struct QMBMoneyRequestProbe;
    QMBMoneyPass() = default;
};

class QMBMoneyRequest {
public:
    // An empty request whose answer will carry key.
    explicit QMBMoneyRequest(std::int32_t key = 0) : m_key(key) {}
    ~QMBMoneyRequest() { Clear(); }
    QMBMoneyRequest(QMBMoneyRequest&& other) noexcept;
    QMBMoneyRequest& operator=(QMBMoneyRequest&& other) noexcept;
    QMBMoneyRequest(const QMBMoneyRequest&) = delete;
    QMBMoneyRequest& operator=(const QMBMoneyRequest&) = delete;

    // Writes the request of kind: its "Action=" line, then the text of body
    // from byte bodyStart to its end (the writer's lines and header). body
    // is wiped either way. False, and nothing held, for no body, a body
    // whose "IphoneKey=" line is not this request's key, or one that names
    // an action of its own.
    bool Write(QMBMoneyKind kind, QMBCHqDataBuffer& body, std::int32_t bodyStart = 0);
    bool IsEmpty() const { return m_text.empty(); }
    // The length of its text, 0 while empty.
    std::int32_t Length() const { return static_cast<std::int32_t>(m_text.size()); }
    // Its money action; none while empty.
    const std::optional<QMBMoneyAction>& Action() const { return m_action; }
    // The key its answer carries.
    std::int32_t Key() const { return m_key; }
    // How the trader names it (QMBMoneyRequestName); empty while empty.
    std::string Name() const;
    // Wiped and empty; the key stays.
    void Clear();

private:
    friend class QMBCExchangeComm;
    // Tests read what a writer wrote.
    friend struct QMBMoneyRequestProbe;

    std::string m_text;
    std::optional<QMBMoneyAction> m_action;
    std::int32_t m_key = 0;
};

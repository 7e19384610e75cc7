#pragma once
// A page of the trading workspace closed while one of its requests is out:
// the loopback server's answers held back and let out when the test says, a
// listener that sees every reply the trade dispatcher offers (so that what a
// reply did not do is proven after it was handled), what a page shows and
// awaits, for comparing before and after, and the switch to the next page
// with the closed page's answers landing meanwhile.
#include "comm/CCommMsg.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBUIBaseTradeView.h"
#include "shell/ShellGlobals.h"
#include "support/TestSupport.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUIBaseSearchView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace switchtest {

// The loopback server's answers to the held actions wait at the server: each
// request is answered as the script answers it at once, but the answer goes
// out only when the test lets it, on the connection the request came by.
class HeldAnswers {
public:
    explicit HeldAnswers(testserver::TestServer& server) : m_server(server) {}
    ~HeldAnswers() {
        for (const auto& [action, scripted] : m_scripted) m_server.setTradeHandler(action, scripted);
    }
    HeldAnswers(const HeldAnswers&) = delete;
    HeldAnswers& operator=(const HeldAnswers&) = delete;

    // From now on the answers to the action wait.
    void hold(int action) {
        if (m_scripted.contains(action)) return;
        testserver::TestServer::TradeHandler scripted = m_server.tradeHandler(action);
        ASSERT_TRUE(scripted) << "the script answers no action " << action;
        m_scripted[action] = scripted;
        m_server.setTradeHandler(action, [this, action, scripted](const testserver::TradeRequest& request) {
            std::vector<testserver::TradeReply> replies = scripted(request);
            if (!m_holding) return replies;
            m_held.push_back(Held{request.connection, action, request.field("IphoneKey"), std::move(replies)});
            return std::vector<testserver::TradeReply>{};
        });
    }
    // Answers from now on go at once; those held still wait.
    void stopHolding() { m_holding = false; }

    // The requester keys of the answers held to the action (any action: -1),
    // let out or not, in the order asked.
    std::vector<std::string> keys(int action = -1) const {
        std::vector<std::string> out;
        for (const Held& h : m_held)
            if (action == -1 || h.action == action) out.push_back(h.key);
        return out;
    }
    // Lets the answers held to the key out; how many went.
    std::size_t release(const std::string& key) {
        return letOut([&key](const Held& h) { return h.key == key; });
    }
    std::size_t releaseAll() {
        return letOut([](const Held&) { return true; });
    }

private:
    struct Held {
        int connection = 0;
        int action = -1;
        std::string key;
        std::vector<testserver::TradeReply> replies;
        bool out = false;
    };
    template <class Pick>
    std::size_t letOut(Pick pick) {
        std::size_t n = 0;
        for (Held& h : m_held) {
            if (h.out || !pick(h)) continue;
            EXPECT_TRUE(m_server.isOpen(h.connection)) << "the connection of the held answer has gone";
            for (const testserver::TradeReply& reply : h.replies) m_server.sendTradeReply(h.connection, reply);
            h.out = true;
            ++n;
        }
        return n;
    }

    testserver::TestServer& m_server;
    std::map<int, testserver::TestServer::TradeHandler> m_scripted;
    std::vector<Held> m_held;
    bool m_holding = true;
};

// A listener of the trade dispatcher that notes the key and action of every
// reply offered to the screens. Registered first, it hears each reply before
// them; once it has heard one, every screen has been offered it.
class ReplyWatch : public CCommMsg {
public:
    void listen(QMBCExchangeComm* dispatcher) {
        if (dispatcher) dispatcher->Add(this);
    }
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        if (const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>())
            heard.emplace_back(QMBUIBaseTradeView::ReplyText(*reply, "IphoneKey"),
                               QMBUIBaseTradeView::ReplyText(*reply, "Action"));
        return 0;
    }
    bool heardFor(const std::string& key) const {
        return std::any_of(heard.begin(), heard.end(), [&key](const auto& h) { return h.first == key; });
    }

    std::vector<std::pair<std::string, std::string>> heard;  // key, action
};

// What the page shows and what it awaits, one line a piece, in the order of
// its view tree: the texts of its labels, fields and buttons (hidden ones
// marked), the rows and the paging of its lists, the order panel's accounts,
// and for each trade view whether it waits for a reply, holds a text to
// send and shows the loading overlay.
inline void pageStateOf(const platform::UIView& view, const std::string& at, std::vector<std::string>& out) {
    // The overlay's spinner and count-down are time, not state: only whether it is there.
    if (dynamic_cast<const CMyTimerView*>(&view)) return;
    const std::string hidden = view.isHidden() ? " (hidden)" : "";
    if (const auto* label = dynamic_cast<const platform::UILabel*>(&view))
        out.push_back(at + " label " + label->text() + hidden);
    if (const auto* field = dynamic_cast<const platform::UITextField*>(&view))
        out.push_back(at + " field " + field->text() + hidden);
    if (const auto* button = dynamic_cast<const platform::UIButton*>(&view))
        out.push_back(at + " button " + button->currentTitle() + hidden);
    if (const auto* trade = dynamic_cast<const QMBUIBaseTradeView*>(&view)) {
        out.push_back(at + " waits " + std::to_string(trade->m_cWaitRecvData) + " sends " +
                      std::to_string(trade->m_cBeSending) + " text " + std::to_string(trade->m_strSending.size()) +
                      " overlay " + (trade->m_pTimerView ? "1" : "0"));
    }
    if (const auto* panel = dynamic_cast<const QMBUIBaseBuySaleView*>(&view)) {
        std::string accounts;
        for (std::size_t i = 0; i < panel->pickerData.size(); ++i) {
            const std::string most = i < panel->pickerStockNum.size() ? panel->pickerStockNum[i] : "";
            accounts += panel->pickerData[i] + "/" + most + ";";
        }
        out.push_back(at + " accounts " + accounts + " chosen " + std::to_string(panel->m_nSelectIndex) + " lead " +
                      std::to_string(panel->m_nLead) + " decimals " + std::to_string(panel->m_nDotValid));
    }
    if (const auto* list = dynamic_cast<const QMBUIBaseSearchView*>(&view)) {
        if (const auto& rows = list->m_ayGridData())
            for (const auto& row : *rows) {
                std::string line = at + " row";
                for (const std::string& cell : row) line += "|" + cell;
                out.push_back(line);
            }
        if (const QMBUIBaseSearchComm* query = list->m_pComm())
            out.push_back(at + " query sends " + std::to_string(query->m_cBeSending) + " from " +
                          std::to_string(query->m_StartPos()) + " of " + std::to_string(query->m_MaxCount) +
                          " text " + std::to_string(query->m_strSending().size()));
    }
    int i = 0;
    for (const auto& sub : view.subviews()) pageStateOf(*sub, at + "." + std::to_string(i++), out);
}

inline std::vector<std::string> pageState(const platform::UIView& page) {
    std::vector<std::string> out;
    pageStateOf(page, "", out);
    return out;
}

// The lines of a page's state that differ ("- " before, "+ " after); none
// when the page shows and awaits what it did.
inline std::vector<std::string> changes(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> out;
    for (const std::string& line : before)
        if (std::find(after.begin(), after.end(), line) == after.end()) out.push_back("- " + line);
    for (const std::string& line : after)
        if (std::find(before.begin(), before.end(), line) == before.end()) out.push_back("+ " + line);
    return out;
}

// A case of a page closed by menu taps while its request (Out says which)
// is out.
template <class Out>
struct SwitchRow {
    const char* name;
    Out out;
    std::vector<std::string> to;  // the menu entries to the next page
    int awaited;                  // what the next page waits for meanwhile
    bool closedKept;              // something still holds the closed page
};

// What a page shows and awaits, one line a piece.
using PageStateOf = std::vector<std::string> (*)(const platform::UIView&);

// What the closed page's requests make said, in order: as the page closes
// (a money request that went, its outcome unknown from then on) and as
// their answers land (that request's late outcome, said by its service: no
// screen is offered it). Nothing for look-ups.
struct ClosedPageWords {
    std::vector<std::string> atClose;
    std::vector<std::string> atAnswer;
};

// A test of the workspace host Host (a tradetest::WorkspaceHost with the
// loopback server `server` and the recorded alerts `comm`) whose pages are
// closed while their answers are held.
template <class Host>
class PageSwitchTest : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        watch.listen(g_pExchangeComm.get());
    }

    // The page `closing`, whose answers to outKeys are held, is closed by
    // the menu taps of the row to the next page, which asks for an answer
    // of its own (held too): what is said meanwhile is words.atClose. The
    // held answers then land and reach no page: nothing but words.atAnswer
    // is said, nothing asked, neither the page shown now nor the closed one
    // (gone, or kept alive) shows or awaits anything else. The next page's
    // own answer then lands as usual. The workspace is closed at the end.
    template <class Out>
    void closedPageAnswersLandOnNoPage(HeldAnswers& held, platform::UIView& closing,
                                       const std::vector<std::string>& outKeys, const SwitchRow<Out>& r,
                                       PageStateOf state = pageState, const ClosedPageWords& words = {}) {
        const std::size_t alertsAtClose = this->comm.alerts.alerts().size();
        // The next page, waiting for its own answer.
        held.hold(r.awaited);
        const std::size_t awaitedBefore = held.keys(r.awaited).size();
        std::shared_ptr<platform::UIView> kept;
        if (r.closedKept) kept = closing.shared_from_this();
        const std::weak_ptr<platform::UIView> closed = closing.weak_from_this();
        for (const std::string& entry : r.to) ASSERT_TRUE(this->openEntry(entry));
        QMBUIBaseTradeView* shown = this->page->m_pGridView();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown, static_cast<const platform::UIView*>(closed.lock().get()));
        EXPECT_EQ(closed.expired(), !r.closedKept) << "the workspace lets the closed page go";
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return held.keys(r.awaited).size() > awaitedBefore; }))
            << "the next page asks";
        this->loop->advance(1.0);
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> shownBefore = state(*shown);
        const std::vector<std::string> closedBefore = kept ? state(*kept) : std::vector<std::string>{};
        const std::size_t alertsBefore = this->comm.alerts.alerts().size();
        EXPECT_EQ(saidSince(alertsAtClose), words.atClose) << "what the page's closing says";
        const std::size_t askedBefore = this->server.tradeRequests().size();

        // The closed page's answers land: a look-up's is offered to the
        // screens, a money request's is said by its service.
        for (const std::string& key : outKeys) {
            ASSERT_GE(held.release(key), 1u);
            if (words.atAnswer.empty()) {
                ASSERT_TRUE(testsupport::processEventsUntil([&] { return watch.heardFor(key); }));
            }
        }
        if (!words.atAnswer.empty()) {
            ASSERT_TRUE(testsupport::processEventsUntil(
                [&] { return this->comm.alerts.alerts().size() >= alertsBefore + words.atAnswer.size(); }));
        }
        ASSERT_TRUE(testsupport::settle());
        this->loop->advance(1.0);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(saidSince(alertsBefore), words.atAnswer);
        if (!words.atAnswer.empty()) {
            for (const std::string& key : outKeys)
                EXPECT_FALSE(watch.heardFor(key)) << "no screen is offered the late answer of " << key;
        }
        EXPECT_EQ(this->server.tradeRequests().size(), askedBefore) << "nothing is asked because of it";
        ASSERT_EQ(this->page->m_pGridView(), shown);
        EXPECT_EQ(changes(shownBefore, state(*shown)), std::vector<std::string>{})
            << "the page shown now does not take it";
        if (kept) {
            EXPECT_EQ(changes(closedBefore, state(*kept)), std::vector<std::string>{})
                << "the closed page does not take it";
        }

        // The next page's own answer is taken.
        held.stopHolding();
        held.releaseAll();
        EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return state(*shown) != shownBefore; }));
        EXPECT_TRUE(this->server.problems().empty());
        this->closeWorkspace();
        kept.reset();
        this->loop->runPending();
    }

    // The messages of the alerts shown after the first `before`.
    std::vector<std::string> saidSince(std::size_t before) const {
        const std::vector<std::string> all = this->comm.alertMessages();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())),
                                        all.end());
    }

    ReplyWatch watch;
};

}  // namespace switchtest

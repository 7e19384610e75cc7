#pragma once
// The table of every page whose screen sends money or an order, and the
// moments each is put through (ConfirmationTableTest.cpp). Each group of
// screens gives its rows from a file of its own (*Rows.cpp); the page
// registry of the trading workspace is checked against the rows, so a page
// that sends money without a row fails the table.
//
// Every moment checks the whole request the server received, byte for byte
// but for its requester key, request number and renewed stock token
// (Masked), and the exact words said
// from the confirmation on. The server refuses the confirmed request with a
// word of the table's own (kRefusal), so that what a screen says of its
// answer is known in every row.
#include "comm/MoneyActions.h"
#include "funds/FundAccountTestSupport.h"
#include "platform/AlertPresenter.h"
#include "shell/QMBConfirmedRequests.h"
#include "testserver/TestServer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBUIBaseJYClientList;
class QMBUIBaseSearchView;
class QMBUIBaseTradeView;
class QMBUINumTextField;
namespace platform {
class UITextField;
class UIToolbar;
class UIView;
}  // namespace platform

namespace confirmtable {

class TableFixture;

// The server's answer to the confirmed request.
inline constexpr const char* kRefusal = "测试服务器：该请求未受理";
inline constexpr int kRefusalErrorNo = -9;

enum class Header { Ordinary, Margin };

// The header the client writes under the login record as it stands, masked
// as Masked masks it.
std::string HeaderText(Header header);
// The request text with the values of its "IphoneKey=" and "Reqno=" lines
// masked, and of its "Token=" line unless it is the margin session's: the
// stock session's token is renewed by every inquiry and order answer.
std::string Masked(const std::string& text);
// Lines joined with CR LF after each.
std::string Joined(const std::vector<std::string>& lines);

// One row's screen as the table drives it, opened in a fixture.
class Screen {
public:
    virtual ~Screen() = default;
    // Taps up to its confirmation, which is then the newest alert; false
    // (with a failure recorded, or a refusal said) when none opened. A row
    // without a confirmation queues its request here.
    virtual bool Confirm() = 0;
    // A refresh, page or look-up of the screen, by taps where the screen is
    // in reach (the overlay of a waiting request given up first), else as
    // the answer or timer that would set it off.
    virtual void LookUp() = 0;
    // The actions (as the server numbers them) of the requests its look-up
    // sends; none for a screen whose only look-up is asked as it opens.
    virtual std::vector<int> LookUpActions() const = 0;
    // Whether a request the server took is its look-up's: one of those
    // actions, unless the screen knows it better.
    virtual bool IsLookUp(const testserver::TradeRequest& request) const {
        const std::vector<int> actions = LookUpActions();
        return std::find(actions.begin(), actions.end(), request.action) != actions.end();
    }
    // The service that holds the screen's confirmed request; none once its
    // owner has gone (a pop-up closes itself on its answer).
    virtual QMBConfirmedRequests* Service() = 0;
    // The whole request the first confirmation named, masked, with the
    // header of the login as it stands.
    virtual std::string Expected() const = 0;
    // The screen's own words for a request it held.
    virtual QMBConfirmedTexts Texts() const = 0;
    // What the screen says of the server's refusal (kRefusal).
    virtual std::vector<std::string> SaidOnRefusal() const { return {kRefusal}; }
    // Every money request one confirmation sends, in order, masked.
    virtual std::vector<std::string> ExpectedAll() const { return {Expected()}; }
    // False where a look-up still unanswered leaves nothing to confirm (the
    // confirmation needs what the look-up brings).
    virtual bool ConfirmsBehindAnUnansweredLookUp() const { return true; }
    // What the screen says when the requests that went (their texts) are
    // lost: its connection closed, or (timedOut) no answer came in time. Each
    // is told by its name, then the screen's unknown text.
    virtual std::vector<std::string> SaidWhenTheAnswerIsLost(bool timedOut, const std::vector<std::string>& went) const {
        (void)timedOut;
        std::vector<std::string> said;
        for (const std::string& text : went) said.push_back(QMBMoneyRequestName(text) + "\n" + Texts().unknown);
        return said;
    }
    // A run that waits for its orders' answers itself, not the service.
    virtual bool RunsItsOwnOrders() const { return false; }
    // The field the trader types into before the confirmation; none for a
    // screen without one.
    virtual platform::UITextField* TypedField() { return nullptr; }
    // The page emptied as another login empties it.
    virtual void Empty() = 0;
    // The page goes.
    virtual void Close() = 0;
};

struct Row {
    const char* name;
    // The page of the workspace's registry it stands on; 0 for a screen no
    // page of the registry shows.
    std::uint32_t page;
    // The class that opens the confirmation, as the service lists it.
    const char* screenClass;
    std::int32_t loginType;
    // False: its request is queued without a confirmation.
    bool confirms;
    // False: "确定" sends at once (or says why not) and nothing waits.
    bool waits;
    std::function<std::unique_ptr<Screen>(TableFixture&)> open;
};

// A row's screen on a page of the trading workspace: another login empties
// it, closing the workspace takes it away.
class WorkspaceScreen : public Screen {
public:
    explicit WorkspaceScreen(TableFixture& f) : m_f(f) {}
    void Empty() override;
    void Close() override;

protected:
    // The bar's item at index, touched; a failure when there is none.
    void TouchItem(platform::UIToolbar* bar, std::size_t index);

    TableFixture& m_f;
};

// The rows of each group.
const std::vector<Row>& TradeRows();
const std::vector<Row>& MarginRows();
const std::vector<Row>& TransferRows();
const std::vector<Row>& FundRows();
const std::vector<Row>& OneKeyRows();
const std::vector<Row>& PlanRows();
const std::vector<Row>& PortfolioRows();

// The trading workspace on the loopback test server with the demo account,
// every trade menu's screens known, as the rows use it.
class TableFixture : public fundaccounttest::FundWorkspaceLoopbackTest {
public:
    // The workspace of that kind (pageid::kStockTrade, kMarginTrade) shown
    // with the page, as its left menu opens it; the page's screen.
    QMBUIBaseTradeView* ShowPage(std::uint32_t workspaceType, std::uint32_t pageId);
    QMBUIBaseJYClientList* Workspace() const { return page.get(); }
    void CloseWorkspace() { closeWorkspace(); }
    platform::UIWindow& Window() const { return *window; }

    // Fingers and keys.
    void Touch(const platform::UIView* view);
    // A finger on a data row of a query screen's grid.
    void TapRow(QMBUIBaseSearchView& screen, int row) { tapRow(screen, row); }
    // A finger on the first row whose code is not this one: the row's code
    // goes to the screen's panel. A failure when there is none.
    // The code of the row tapped.
    std::string TapRowOtherThan(QMBUIBaseSearchView& screen, const std::string& code);
    void Type(QMBUINumTextField* field, const char* keys);
    // The bar's button with that title; a failure when there is none.
    void Press(platform::UIToolbar* bar, const std::string& title);
    // Every loading overlay in the window given up by its "取消".
    void GiveUpWaiting();

    // The wall clock (seconds since the epoch), as the server's trading day
    // needs it; set before the page opens, which reads its dates then.
    void SetWallClock(double seconds) { loop->setWallClock(seconds); }
    // Animations done and the clock on past them.
    void FinishAnimations() {
        loop->advance(0.3);
        finishAnimations();
    }
    // Events, loopback traffic and the clock until cond holds.
    bool Until(const std::function<bool()>& cond);
    testserver::TestServer& Server() const { return server; }
    testserver::AccountControls& Controls() const { return *demo.controls; }
    // The newest open alert with "确定" and "取消", or none.
    const platform::RecordingAlertPresenter::Shown* OpenConfirmation() const;
    // That alert answered by its button (0 "确定", 1 "取消"); false when none is open.
    bool AnswerConfirmation(int button);

    // The requests of the action the server took.
    int CountOf(int action) const { return countOf(action); }

protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace confirmtable

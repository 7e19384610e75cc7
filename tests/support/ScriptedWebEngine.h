#pragma once
// A stand-in for the web views' engine, for the views made while it lives.
// Its pages draw nothing: they keep what they were asked to show and tell
// their views of their navigations and loads as the engine does, on later
// turns of the Qt event loop (so tests wait for them as for the engine's
// signals), in an order a test may script.
//
// Navigations behave as the engine's: a new one cancels those not yet
// committing, and so does a stop; a commit cancels every other one under
// way. A load (what the view hears of as started and ended) runs from the
// first navigation that starts while none runs until no navigation is left,
// and ends as its newest navigation did: committed (done), cancelled
// (-999) or failed.
#include "platform/IoActivity.h"
#include "platform/ui/WebEngine.h"
#include "support/TestSupport.h"

#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedWebEngine : public platform::WebEngine {
public:
    enum class Outcome {
        // Commits on a later turn: what a navigation does unless scripted.
        Commit,
        // Ready to commit at once, so that neither a stop nor a newer
        // navigation cancels it; it commits on the turn after the next stop
        // or the next navigation's start, cancelling every other one then
        // under way.
        CommitLate,
        // As CommitLate, but a stop ends the load at once, as though the
        // navigation had been cancelled; it still commits, on the turn after
        // the next navigation's start.
        CommitLateAfterStop,
        // Fails with the scripted error code on a later turn.
        Fail,
        // Is cancelled on a later turn, as though the engine had dropped it.
        Cancel,
    };

    // Installs itself for the views made from now on.
    ScriptedWebEngine();
    // Puts the real engine back; pages still there fall silent.
    ~ScriptedWebEngine() override;
    ScriptedWebEngine(const ScriptedWebEngine&) = delete;
    ScriptedWebEngine& operator=(const ScriptedWebEngine&) = delete;

    // The next `times` navigations to the address (-1: all of them) meet the
    // outcome instead of committing.
    void script(const std::string& address, Outcome outcome, int errorCode = 0, int times = 1);

    // What the pages were asked, in order: "html <address>" (an HTML text),
    // "load <address>", "reload <address>", "link <address>" (tapped in the
    // page) and "stop".
    std::vector<std::string> takeCalls();
    // What the view's page shows: its address, and the HTML text it was
    // given ("" for an address).
    std::string shownAddress(const platform::UIWebView* view) const;
    std::string shownHtml(const platform::UIWebView* view) const;
    // A link tapped in the view's page.
    void tapLink(platform::UIWebView* view, const std::string& address);
    // No navigation under way and nothing left to tell.
    bool atRest() const;
    // Turns taken so far.
    int turns() const { return m_turns; }
    // Processes Qt events until cond holds; false when the real-time guard
    // runs out first. Unlike testsupport::processEventsUntil it does not wait
    // for the process to come to rest: a navigation held ready to commit
    // keeps its view busy.
    static bool until(const std::function<bool()>& cond, double guardSeconds = kGuardSeconds);

    // The address of a page of HTML text given without a base.
    static std::string textAddress(const std::string& html);

    std::unique_ptr<platform::WebEnginePage> makePage(platform::UIWebView* owner, QWidget* parent) override;

private:
    class Page;
    friend class Page;
    struct Rule {
        std::string address;
        Outcome outcome;
        int errorCode;
        int times;
    };

    void queue(std::function<void()> step);
    void arm();
    void runTurn();
    Rule take(const std::string& address);
    Page* pageOf(const platform::UIWebView* view) const;

    std::vector<Rule> m_rules;
    std::vector<std::string> m_calls;
    std::map<int, Page*> m_pages;
    int m_nextPage = 1;
    int m_nextNavigation = 1;
    std::deque<std::function<void()>> m_steps;
    bool m_armed = false;
    int m_turns = 0;
    QObject m_context;  // the pending turn goes with it
    platform::IoActivityProbe m_activity;
};

}  // namespace testsupport

/*
 * Plays the part of a web engine without loading or drawing anything. A page turns a request into
 * a navigation, asks its view whether it may go ahead, and takes the scripted rule for the address
 * to decide how it ends. What follows is put as steps into one queue shared by the engine's pages,
 * and a zero timer runs one step per turn of the Qt event loop. The steps commit, fail or cancel
 * navigations and report the load to the view. Pages belong to whoever asked for them; the engine
 * keeps plain pointers, which pages remove as they go.
 */
#include "ScriptedWebEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace testsupport {

using platform::WebEngineReports;
using Load = platform::WebEngineReports::Load;

namespace {
// The longest one wait in until() lasts, in milliseconds, before the condition is looked at again.
constexpr int kWaitMs = 5;
}  // namespace

class ScriptedWebEngine::Page : public platform::WebEnginePage {
public:
    Page(ScriptedWebEngine* engine, int id, platform::UIWebView* owner, QWidget* parent)
        : m_engine(engine), m_id(id), m_owner(owner), m_widget(new QWidget(parent)) {}
    // Clearing the shared flag makes steps still queued for this page do nothing. After detach()
    // there is no engine map left to erase from. The widget may already have gone with its Qt
    // parent; the guarded pointer is then null and the delete does nothing.
    ~Page() override {
        *m_alive = false;
        if (m_engine) m_engine->m_pages.erase(m_id);
        delete m_widget.data();
    }

    QWidget* widget() const override { return m_widget; }
    void setJavaScriptEnabled(bool) override {}
    void setPdfViewerEnabled(bool) override {}
    void load(const QUrl& url) override {
        start("load", url.toString().toStdString(), {}, platform::UIWebViewNavigationTypeOther);
    }
    void setHtml(const QString& html, const QUrl& base) override {
        const std::string text = html.toStdString();
        start("html", base.isEmpty() ? textAddress(text) : base.toString().toStdString(), text,
              platform::UIWebViewNavigationTypeOther);
    }
    void setContent(const QByteArray& data, const QString& mimeType, const QUrl& base) override {
        const std::string address =
            base.isEmpty() ? "data:" + mimeType.toStdString() + "," + data.toPercentEncoding().toStdString()
                           : base.toString().toStdString();
        start("content", address, {}, platform::UIWebViewNavigationTypeOther);
    }
    void trigger(Action action) override {
        if (action == Action::Stop) stop();
        // A reload repeats what was last committed, not a navigation still under way.
        if (action == Action::Reload)
            start("reload", shownAddress, shownHtml, platform::UIWebViewNavigationTypeReload);
    }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    int historyIndex() const override { return 0; }
    QUrl url() const override { return QUrl(QString::fromStdString(shownAddress)); }
    // No script is run. The answer comes on a later turn with an empty text: true if the page
    // still lives then, false if it has gone. It therefore goes to the queue directly, as later()
    // would drop it with the page.
    void runJavaScript(const QString&, bool, std::function<void(bool, const QString&)> answered) override {
        if (!m_engine) return;
        m_engine->queue([alive = m_alive, answered] { answered(*alive, QString()); });
    }
    void forgetOwner() override { m_owner = nullptr; }

    // The engine is going: nothing more is told.
    void detach() {
        m_engine = nullptr;
        m_owner = nullptr;
    }
    platform::UIWebView* owner() const { return m_owner; }
    void tapLink(const std::string& address) {
        start("link", address, {}, platform::UIWebViewNavigationTypeLinkClicked);
    }
    bool idle() const { return m_navigations.empty(); }
    // The view's load waits only for navigations held ready to commit on
    // purpose: the scheme of that load, else "".
    std::string parkedLoadScheme() const {
        if (!m_owner || !m_owner->isLoading() || m_navigations.empty()) return {};
        // One navigation that can still be cancelled, or whose commit is already queued, is enough
        // to give "": the load then moves on by itself.
        const bool parked = std::all_of(m_navigations.begin(), m_navigations.end(),
                                        [](const Navigation& n) { return n.committing && !n.commitQueued; });
        return parked ? m_startedScheme : std::string();
    }

    std::string shownAddress;
    std::string shownHtml;

private:
    struct Navigation {
        int id;
        std::string address;
        std::string html;
        Outcome outcome;
        int errorCode;
        bool committing;     // neither a stop nor a newer navigation cancels it
        // Set once the commit step is in the queue, so that a second stop or start does not queue
        // another.
        bool commitQueued;
    };
    enum class End { Committed, Cancelled, Failed };

    // The order matters: the request is recorded even if the view refuses it, but a rule is used
    // up only by a navigation the view accepts. Older navigations are dealt with before the new
    // one joins the list, so it neither cancels itself nor sets off its own late commit.
    void start(const std::string& kind, const std::string& address, const std::string& html,
               platform::UIWebViewNavigationType type) {
        if (!m_engine) return;
        m_engine->m_calls.push_back(kind + " " + address);
        if (!m_owner) return;
        const QUrl url(QString::fromStdString(address));
        if (!WebEngineReports::navigationRequested(m_owner, url, type, true)) {
            // A refused navigation reports a start and a stop that are no load.
            later([this, url] { tell(Load::Stopped, url); });
            return;
        }
        const Rule rule = m_engine->take(address);
        const bool late = rule.outcome == Outcome::CommitLate || rule.outcome == Outcome::CommitLateAfterStop;
        Navigation navigation{m_engine->m_nextNavigation++, address, html, rule.outcome, rule.errorCode, late, false};
        cancelUncommitted();
        // The flag goes up now although the view hears of the start later, so a second navigation
        // in the same turn joins this load instead of announcing another.
        if (!m_loading) {
            m_loading = true;
            later([this, url] {
                m_startedScheme = url.scheme().toLower().toStdString();
                tell(Load::Started, url);
            });
        }
        commitLate(false);
        m_newest = navigation.id;
        m_loadAddress = address;
        m_navigations.push_back(navigation);
        // Steps carry the id rather than a reference: the list may have changed by the time they
        // run, and commit() and finish() ignore an id no longer in it.
        const int id = navigation.id;
        switch (rule.outcome) {
        case Outcome::Commit: later([this, id] { commit(id); }); break;
        case Outcome::Fail: later([this, id] { finish(id, End::Failed); }); break;
        case Outcome::Cancel: later([this, id] { finish(id, End::Cancelled); }); break;
        // Nothing is queued for these two; they wait in the list until commitLate() picks them up.
        case Outcome::CommitLate:
        case Outcome::CommitLateAfterStop: break;
        }
    }

    // Ordinary navigations are cancelled here. If a CommitLate one remains, the load goes on until
    // it commits and then ends as succeeded. If a CommitLateAfterStop one remains, the load ends
    // now, but the navigation stays in the list and can still commit during the next load.
    void stop() {
        if (!m_engine) return;
        m_engine->m_calls.emplace_back("stop");
        cancelUncommitted();
        commitLate(true);
        const bool endsAtOnce = std::any_of(m_navigations.begin(), m_navigations.end(), [](const Navigation& n) {
            return n.outcome == Outcome::CommitLateAfterStop;
        });
        if (m_loading && (m_navigations.empty() || endsAtOnce)) {
            m_loading = false;
            const QUrl url(QString::fromStdString(m_loadAddress));
            later([this, url] { tell(Load::Stopped, url); });
        }
    }

    void cancelUncommitted() {
        for (auto it = m_navigations.begin(); it != m_navigations.end();) {
            if (it->committing) {
                ++it;
                continue;
            }
            m_ends[it->id] = {End::Cancelled, 0};
            it = m_navigations.erase(it);
        }
    }

    // Navigations ready to commit commit on a later turn: after any stop or
    // start (a stop only for those that do not end the load at once).
    void commitLate(bool byStop) {
        for (Navigation& n : m_navigations) {
            if (!n.committing || n.commitQueued) continue;
            if (byStop && n.outcome == Outcome::CommitLateAfterStop) continue;
            n.commitQueued = true;
            const int id = n.id;
            later([this, id] { commit(id); });
        }
    }

    // Say A is held by CommitLate and B then starts as an ordinary navigation: the queue holds A's
    // commit before B's. A commits, B is marked cancelled and the list is emptied, so B's own step
    // finds nothing. The page shows A, while the load ends as stopped with B's address, B being
    // the newest.
    void commit(int id) {
        const auto found = find(id);
        if (found == m_navigations.end()) return;
        shownAddress = found->address;
        shownHtml = found->html;
        m_navigations.erase(found);
        m_ends[id] = {End::Committed, 0};
        for (const Navigation& other : m_navigations) m_ends[other.id] = {End::Cancelled, 0};
        m_navigations.clear();
        endLoadWhenIdle();
    }

    void finish(int id, End end) {
        const auto found = find(id);
        if (found == m_navigations.end()) return;
        m_ends[id] = {end, found->errorCode};
        m_navigations.erase(found);
        endLoadWhenIdle();
    }

    // Does nothing when a stop has already ended the load, so a commit that comes after it changes
    // the page shown without a second end being reported.
    void endLoadWhenIdle() {
        if (!m_navigations.empty() || !m_loading) return;
        m_loading = false;
        const QUrl url(QString::fromStdString(m_loadAddress));
        const auto newest = m_ends.find(m_newest);
        const End end = newest == m_ends.end() ? End::Cancelled : newest->second.first;
        if (end == End::Committed)
            tell(Load::Succeeded, url);
        else if (end == End::Failed)
            tell(Load::Failed, url, newest->second.second);
        else
            tell(Load::Stopped, url);
    }

    std::vector<Navigation>::iterator find(int id) {
        return std::find_if(m_navigations.begin(), m_navigations.end(), [id](const Navigation& n) { return n.id == id; });
    }

    void tell(Load load, const QUrl& url, int errorCode = 0) {
        if (!m_owner) return;
        WebEngineReports::loadChanged(m_owner, load, url, errorCode, false,
                                      load == Load::Failed ? QStringLiteral("scripted failure") : QString());
    }

    // A step of this page on a later turn, dropped once the page is gone.
    void later(std::function<void()> step) {
        if (!m_engine) return;
        m_engine->queue([alive = m_alive, step = std::move(step)] {
            if (*alive) step();
        });
    }

    ScriptedWebEngine* m_engine;
    int m_id;
    platform::UIWebView* m_owner;
    QPointer<QWidget> m_widget;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Navigation> m_navigations;
    // How navigations ended, by id, with the error code. Kept after they leave the list, because
    // the load's end is read from the newest one's entry.
    std::map<int, std::pair<End, int>> m_ends;
    bool m_loading = false;
    int m_newest = 0;
    std::string m_loadAddress;
    // Scheme of the navigation that opened the load; later ones joining the same load do not
    // change it.
    std::string m_startedScheme;
};

ScriptedWebEngine::ScriptedWebEngine()
    : m_activity("scripted web engine", [this](platform::IoActivity& now) {
          // However many steps wait, the queue counts as one busy item.
          if (!m_steps.empty()) ++now.busy;
          // A view whose load waits for a navigation held on purpose counts
          // it as under way: the hold balances it, as a peer's hold of an
          // HTTP request does.
          for (const auto& [id, page] : m_pages) {
              const std::string scheme = page->parkedLoadScheme();
              if (scheme == "http" || scheme == "https")
                  ++now.httpParked;
              else if (!scheme.empty())
                  --now.busy;
          }
      }) {
    platform::UIWebView::setEngineForTesting(this);
}

// Pages may outlive the engine, so they are cut off from it here. Steps still queued are dropped
// with the queue, unanswered scripts included.
ScriptedWebEngine::~ScriptedWebEngine() {
    platform::UIWebView::setEngineForTesting(nullptr);
    for (auto& [id, page] : m_pages) page->detach();
}

void ScriptedWebEngine::script(const std::string& address, Outcome outcome, int errorCode, int times) {
    m_rules.push_back(Rule{address, outcome, errorCode, times});
}

// The first rule with the exact address and uses left wins. With Fail once and then Cancel at -1
// for one address, the first navigation fails and later ones are cancelled. A spent rule stays at
// 0 and is passed over; one at -1 is not counted down and hides later rules for its address.
ScriptedWebEngine::Rule ScriptedWebEngine::take(const std::string& address) {
    for (Rule& rule : m_rules) {
        if (rule.address != address || rule.times == 0) continue;
        if (rule.times > 0) --rule.times;
        return rule;
    }
    return Rule{address, Outcome::Commit, 0, 0};
}

std::vector<std::string> ScriptedWebEngine::takeCalls() {
    std::vector<std::string> calls = std::move(m_calls);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new calls
    // are recorded.
    m_calls.clear();
    return calls;
}

// A page that has forgotten its owner is no longer found through its former view, and the callers
// then give "" or do nothing.
ScriptedWebEngine::Page* ScriptedWebEngine::pageOf(const platform::UIWebView* view) const {
    for (const auto& [id, page] : m_pages)
        if (page->owner() == view) return page;
    return nullptr;
}

std::string ScriptedWebEngine::shownAddress(const platform::UIWebView* view) const {
    const Page* page = pageOf(view);
    return page ? page->shownAddress : std::string();
}

std::string ScriptedWebEngine::shownHtml(const platform::UIWebView* view) const {
    const Page* page = pageOf(view);
    return page ? page->shownHtml : std::string();
}

void ScriptedWebEngine::tapLink(platform::UIWebView* view, const std::string& address) {
    if (Page* page = pageOf(view)) page->tapLink(address);
}

// Both checks are needed: a load's end may still be queued when no navigation is left, and a held
// navigation has no step queued.
bool ScriptedWebEngine::atRest() const {
    if (!m_steps.empty()) return false;
    return std::all_of(m_pages.begin(), m_pages.end(), [](const auto& entry) { return entry.second->idle(); });
}

// The condition is tested before the guard, so one that already holds succeeds even with a guard
// of 0.
bool ScriptedWebEngine::until(const std::function<bool()>& cond, double guardSeconds) {
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > guardSeconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (cond()) break;
        // Nothing due: wait a little for more (a peer's answer), not spinning.
        QTimer wake;
        // Without this timer the wait below could block for as long as no other event arrives, and
        // the guard would not be checked.
        wake.setSingleShot(true);
        wake.start(kWaitMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// "<p>" gives "data:text/html;charset=UTF-8,%3Cp%3E". setHtml() uses the same function, so a rule
// can be scripted for a text without a base.
std::string ScriptedWebEngine::textAddress(const std::string& html) {
    return "data:text/html;charset=UTF-8," + QUrl::toPercentEncoding(QString::fromStdString(html)).toStdString();
}

std::unique_ptr<platform::WebEnginePage> ScriptedWebEngine::makePage(platform::UIWebView* owner, QWidget* parent) {
    const int id = m_nextPage++;
    auto page = std::make_unique<Page>(this, id, owner, parent);
    m_pages[id] = page.get();
    return page;
}

void ScriptedWebEngine::queue(std::function<void()> step) {
    m_steps.push_back(std::move(step));
    arm();
}

void ScriptedWebEngine::arm() {
    if (m_armed || m_steps.empty()) return;
    m_armed = true;
    // At most one timer is pending. Its context object is a member, so the engine's end cancels
    // it. The flag is lowered before the turn runs, so that a step which queues more can arm the
    // next turn.
    QTimer::singleShot(0, &m_context, [this] {
        m_armed = false;
        runTurn();
    });
}

void ScriptedWebEngine::runTurn() {
    if (m_steps.empty()) return;
    // The step leaves the queue before it runs, as it may queue others itself. Those go to the
    // back, and the final arm() does nothing if they have already armed the next turn.
    std::function<void()> step = std::move(m_steps.front());
    m_steps.pop_front();
    ++m_turns;
    step();
    arm();
}

}  // namespace testsupport

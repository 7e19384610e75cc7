/*
 * Runs the chat dialogue as two queues between the pages and a connection that comes and goes.
 * LoginWQ, SessionWQ and RequestHisDetail write a request text and pass it to queueRequest;
 * OnRequestData moves it from m_ayPendingSend to m_ayInFlight, and there a reply takes it off or
 * the end of the connection sends it back. Replies enter at OnCommNotify, which feeds the contact
 * list, the pending chat messages, the system messages and the cursor. The cursor then goes into
 * the next Action 21 text, so a reply's system rows must be judged before SetPrice stores its
 * cursor.
 */
#include "chat/QMBIMLoginAndUserInfoData.h"

#include "comm/CommNotifyInfo.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/RequestText.h"
#include "comm/RequestValueCheck.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "platform/AtomicFile.h"
#include "platform/ConsoleLog.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCodec.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/ui/UIView.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

std::shared_ptr<QMBIMLoginAndUserInfoData> g_pIMCommHandle;
// Empty until a page installs it, so refreshContactList tests it before use.
std::function<void()> QMBIMLoginAndUserInfoData::s_refreshContactList;

namespace {

// The action numbers go into the request head and are matched against the reply in takeAnswered.
// OnCommNotify compares with the literals "20" and "21", so a change to the login or session
// number has to be made there too.
constexpr int kChatLogin = 20;
constexpr int kChatSession = 21;
constexpr int kChatServiceID = 22;
constexpr int kChatAdvise = 23;
constexpr int kChatHistoryList = 24;
constexpr int kChatHistoryDetail = 25;
constexpr int kChatHistoryDetailUin = 27;
// A cursor longer than this, or one with control bytes, is no cursor the
// service gave: the file was damaged.
constexpr std::size_t kMaxCursorBytes = 64;
constexpr std::size_t kContactCells = 3;   // name, job, uin
constexpr std::size_t kSystemCells = 6;    // title in 2, text in 5

// A cell as UTF-8 text; a cell that is not UTF-8 gives "".
std::string chatCellText(std::string_view bytes) {
    // The whole cell is dropped, not just the bad bytes, so the callers can keep a row whose other
    // cells are readable.
    return platform::isValidUtf8(bytes) ? std::string(bytes) : std::string();
}

// The number of the request's "Reqno=" line (never its first: that is the
// Action); none without one.
std::optional<std::int32_t> requestNumberOf(std::string_view text) {
    // The line break belongs to the pattern, so "Reqno=" inside the value of another line does not
    // match.
    constexpr std::string_view kLine = "\r\nReqno=";
    const std::size_t at = text.find(kLine);
    if (at == std::string_view::npos) return std::nullopt;
    const char* const end = text.data() + text.size();
    std::int32_t number = 0;
    const auto [past, error] = std::from_chars(text.data() + at + kLine.size(), end, number);
    // The digits must run right up to a line break: "Reqno=12" with CR LF after it gives 12, while
    // "Reqno=12a", a number at the very end of the text or one too large for 32 bits gives none.
    // Such a request is then matched to its reply by action alone.
    if (error != std::errc() || !std::string_view(past, static_cast<std::size_t>(end - past)).starts_with("\r\n"))
        return std::nullopt;
    return number;
}

std::size_t messageCount(const std::deque<QMBIMPendingRequest>& requests) {
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const QMBIMPendingRequest& r) {
        return r.kind == QMBIMPendingRequest::Kind::Message;
    }));
}

// The text after "Price=" of a cursor: "0" for none, empty or "0".
std::string priceLineValue(const QMBCHqDataBuffer* pPrice) {
    const std::string_view text = pPrice ? QMBBufferText(*pPrice) : std::string_view();
    return text.empty() ? std::string("0") : std::string(text);
}

// The user's message as the service carries it: line breaks as 0x03. None
// when it holds a table tag, a zero byte or 0x03 itself, which would end or
// split the message block.
std::optional<std::string> messageBlockText(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    // CR LF, a lone CR and a lone LF each become a single 0x03. "a", CR LF, "b", LF, LF, "c"
    // therefore goes out with one 0x03 after "a" and two after "b".
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\0' || c == '\x03') return std::nullopt;
        if (c == '\r') {
            out += '\x03';
            if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += '\x03';
        } else {
            out += c;
        }
    }
    // The lower-case copy serves the search alone; the text sent keeps its letter case. The
    // opening pattern stops before the digit, so a tag of any table number is found in any case.
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of Chinese text can be.
    std::string lower(out);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (lower.find("<grid") != std::string::npos || lower.find("</grid") != std::string::npos) return std::nullopt;
    return out;
}

// The head's lines, the common header, then the tail's lines; nothing
// written (and 0) when a value of either was refused or the header cannot
// be written.
int finishChatText(const QMBRequestText& head, const QMBRequestText& tail, std::int32_t nKey,
                   QMBCHqDataBuffer* retStr) {
    // Emptied before the checks, so a refusal leaves no older text that a caller could take for
    // the new one.
    retStr->Empty();
    if (!head.safe() || !tail.safe()) return 0;
    if (!QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE))
        return 0;
    // The order is fixed: the action's head, the common header, then the lines that follow it. An
    // empty tail is skipped, not counted as a failure, and a text that breaks off halfway is
    // emptied, so the caller sees a complete request or none.
    if (!head.AppendTo(retStr) || QMBExchangeDealRequest::AddHeader(nKey, retStr) <= 0 ||
        (!tail.text().empty() && !tail.AppendTo(retStr))) {
        retStr->Empty();
        return 0;
    }
    return retStr->GetLength();
}

}  // namespace

QMBIMLoginAndUserInfoData::QMBIMLoginAndUserInfoData() = default;

QMBIMLoginAndUserInfoData::~QMBIMLoginAndUserInfoData() {
    // The login and poll callbacks hold a plain pointer to this engine, so their timers must be
    // stopped before it goes.
    m_nLoginTimer.invalidate();
    m_nQuestionTimer.invalidate();
    m_nWakeupTimer.invalidate();
    m_contactRefresh.invalidate();
}

// The pointer returned is borrowed: g_pIMCommHandle owns the engine, so callers should ask again
// instead of keeping it past ReleaseCommHandle. viewDidAppear runs for a new engine only, not when
// the existing one is handed out.
QMBIMLoginAndUserInfoData* QMBIMLoginAndUserInfoData::CreateCommHandle() {
    if (!g_pIMCommHandle) {
        g_pIMCommHandle = platform::New<QMBIMLoginAndUserInfoData>();
        g_pIMCommHandle->viewDidAppear(true);
    }
    return g_pIMCommHandle.get();
}

// Drops this one reference; the engine and its queues go when no other shared pointer holds it.
void QMBIMLoginAndUserInfoData::ReleaseCommHandle() { g_pIMCommHandle.reset(); }

void QMBIMLoginAndUserInfoData::InitData() {
    QMBUIBaseTradeView::InitData();
    // The first reading of the account; LoginWQ reads it again.
    m_sAcount.CopyStr(std::string(RecordFieldText(loginData.fundAccount)).c_str());
    managerLoadFile = std::make_unique<QMBManagerZXLoadFiles>();
    m_pwquiaSerID = std::make_shared<QMBIMUserInfo>();
    m_wqTalking = std::make_shared<QMBIMUserInfo>();
    m_wqSinature = std::make_shared<QMBIMUserSignature>();
    setRequestZX(1);
}

// ---- What the pages call -------------------------------------------------------

void QMBIMLoginAndUserInfoData::LoginWQ() {
    // Read again at each login, because the trade login may have changed since InitData. The chat
    // requests written later use this copy as well.
    m_sAcount.CopyStr(std::string(RecordFieldText(loginData.fundAccount)).c_str());
    QMBCHqDataBuffer text;
    if (BuildLoginString(&text) > 0) queueRequest(QMBIMPendingRequest::Kind::Login, kChatLogin, text);
}

// The index is turned into a uin here, so a queued message stays addressed to the same partner
// even if a later login reorders the contacts. Polls from the timer come this way too: without a
// contact at m_nCurTalkTgtIdx, which starts at 1, none is written.
QMBIMQueueResult QMBIMLoginAndUserInfoData::SessionWQ(const QMBCHqDataBuffer* pMsg) {
    const std::shared_ptr<QMBIMUserInfo> target =
        g_ayIMGroudData && m_nCurTalkTgtIdx >= 0 &&
                static_cast<std::size_t>(m_nCurTalkTgtIdx) < g_ayIMGroudData->size()
            ? (*g_ayIMGroudData)[static_cast<std::size_t>(m_nCurTalkTgtIdx)]
            : nullptr;
    if (!target) return QMBIMQueueResult::NoTarget;
    return SessionWQ(std::string(QMBBufferText(target->m_strUin)), pMsg, nullptr);
}

QMBIMQueueResult QMBIMLoginAndUserInfoData::SessionWQ(const std::string& strUin, const QMBCHqDataBuffer* pMsg,
                                                      const QMBCHqDataBuffer* pPrice) {
    const bool message = pMsg && !QMBBufferText(*pMsg).empty();
    // Unanswered messages count too, because a lost connection puts them back among the waiting
    // ones. With 12 waiting and 8 unanswered the sum is 20 and the next message is refused. Polls
    // are not held to this limit.
    if (message && UnsentMessageCount() + UnansweredMessageCount() >= kMaxUnsentMessages) {
        platform::ConsoleLog("chat: a message was refused: too many wait for the connection");
        return QMBIMQueueResult::TooManyUnsent;
    }
    QMBCHqDataBuffer text;
    // Written before the queue is touched, so a text that cannot be written changes nothing that
    // waits.
    if (BuildSendMsgString(&text, strUin, pMsg, pPrice) <= 0) {
        platform::ConsoleLog("chat: a message that cannot be sent was not sent");
        return QMBIMQueueResult::Unwritable;
    }
    return queueRequest(message ? QMBIMPendingRequest::Kind::Message : QMBIMPendingRequest::Kind::Poll,
                        kChatSession, text);
}

QMBIMQueueResult QMBIMLoginAndUserInfoData::queueRequest(QMBIMPendingRequest::Kind kind, int nAction,
                                                         const QMBCHqDataBuffer& text) {
    using Kind = QMBIMPendingRequest::Kind;
    std::string bytes(QMBBufferText(text));
    // Read back from the finished text, since the header was added inside finishChatText and its
    // number is not handed out separately.
    const std::optional<std::int32_t> requestNo = requestNumberOf(bytes);
    // A poll or a login carries nothing of the user's: one of each waits,
    // with the newest text.
    const auto waiting =
        kind == Kind::Poll || kind == Kind::Login
            ? std::find_if(m_ayPendingSend.begin(), m_ayPendingSend.end(),
                           [kind](const QMBIMPendingRequest& request) { return request.kind == kind; })
            : m_ayPendingSend.end();
    // The new text takes the old one's place in the queue, not the end. With a poll waiting ahead
    // of two messages, a newer poll still goes before both.
    if (waiting != m_ayPendingSend.end())
        *waiting = {kind, std::move(bytes), nAction, requestNo};
    else
        m_ayPendingSend.push_back({kind, std::move(bytes), nAction, requestNo});
    // Comes after the queue has changed, so a hand-over that starts from here already finds the
    // request. The result says that the request was queued, not that it was sent.
    OnSendDataState();
    return QMBIMQueueResult::Queued;
}

std::size_t QMBIMLoginAndUserInfoData::UnsentMessageCount() const {
    return messageCount(m_ayPendingSend);
}

std::size_t QMBIMLoginAndUserInfoData::UnansweredMessageCount() const { return messageCount(m_ayInFlight); }

std::uint32_t QMBIMLoginAndUserInfoData::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    m_strSending.Empty();
    QMBCExchangeComm* const comm = ExchangeComm();
    // The counter is remembered so that the loop can tell whether requeueInFlight ran inside
    // SendData. Without a connection object the loop is skipped and everything goes on waiting.
    const std::uint64_t connection = m_connectionEnds;
    while (comm && !m_ayPendingSend.empty()) {
        // In flight from before the hand-over: whatever is asked for
        // meanwhile lines up behind it, and a close reported during it puts
        // it back with the others.
        m_ayInFlight.push_back(std::move(m_ayPendingSend.front()));
        m_ayPendingSend.pop_front();
        // A copy: the close may be reported before the session copies the bytes.
        const std::string text = m_ayInFlight.back().text;
        const bool taken = comm->SendData(text.data(), static_cast<std::int32_t>(text.size())) > 0;
        // Tested before the result of SendData is used: after a reported close requeueInFlight has
        // already emptied m_ayInFlight and put the request back, so the lines below would read the
        // back of an empty queue.
        if (m_connectionEnds != connection) break;
        if (taken) continue;
        // A request that was not taken returns to the front, ahead of the younger ones, which
        // keeps the order in which they were asked for.
        m_ayPendingSend.push_front(std::move(m_ayInFlight.back()));
        m_ayInFlight.pop_back();
        platform::ConsoleLog("chat: the connection did not take the waiting requests; they wait for the next");
        break;
    }
    // Shows whether anything is left waiting after this hand-over; requests in flight do not
    // count.
    m_cBeSending = m_ayPendingSend.empty() ? 0 : 1;
    return 0;
}

void QMBIMLoginAndUserInfoData::takeAnswered(const QMBCJyDataParse& parse) {
    const auto answers = [&parse](const QMBIMPendingRequest& request) {
        return parse.IsAction(std::to_string(request.action).c_str());
    };
    // The field is looked up by name first, so that a reply without a number is told apart from
    // one that carries a number.
    const std::shared_ptr<QMBCHqDataBuffer> number = parse.GetByName("Reqno");
    auto answered = m_ayInFlight.end();
    if (number && !number->IsEmpty()) {
        const std::int32_t requestNo = parse.GetReqno();
        // Number and action must both agree. A request without a number of its own cannot match
        // here, since an empty optional equals no value.
        answered = std::find_if(m_ayInFlight.begin(), m_ayInFlight.end(), [&](const QMBIMPendingRequest& request) {
            return request.requestNo == requestNo && answers(request);
        });
    }
    // Answers come in the order asked.
    if (answered == m_ayInFlight.end()) answered = std::find_if(m_ayInFlight.begin(), m_ayInFlight.end(), answers);
    // One reply removes one request at most; a reply that fits none leaves the queue as it is.
    if (answered != m_ayInFlight.end()) m_ayInFlight.erase(answered);
}

void QMBIMLoginAndUserInfoData::requeueInFlight() {
    using Kind = QMBIMPendingRequest::Kind;
    // Counted before the early return, so that OnRequestData notices the close even when nothing
    // is in flight by then.
    ++m_connectionEnds;
    if (m_ayInFlight.empty()) return;
    platform::ConsoleLog("chat: the connection ended before " + std::to_string(m_ayInFlight.size()) +
                         " requests were answered; they wait for the next");
    // Newest first to the front, so that the oldest leads. A poll or a login
    // that waits already is newer than the one that went.
    while (!m_ayInFlight.empty()) {
        // With A, B, C in flight and D waiting, C goes to the front first, then B, then A, which
        // gives A, B, C, D.
        QMBIMPendingRequest request = std::move(m_ayInFlight.back());
        m_ayInFlight.pop_back();
        // This also thins out several polls in flight: the newest goes back first, and the older
        // ones then find a poll waiting and are dropped. Messages and other requests are put back
        // every time.
        const bool replaced =
            (request.kind == Kind::Poll || request.kind == Kind::Login) &&
            std::any_of(m_ayPendingSend.begin(), m_ayPendingSend.end(),
                        [&request](const QMBIMPendingRequest& waiting) { return waiting.kind == request.kind; });
        if (!replaced) m_ayPendingSend.push_front(std::move(request));
    }
    // No connection is asked for here: a gateway that accepts and drops would
    // be asked again at once. The next request that asks takes these along.
    m_cBeSending = 1;
}

void QMBIMLoginAndUserInfoData::SetCurrentTalkUIN(const std::string& strUin) {
    // The search starts at 1 because entry 0 is the one whose uin chatHead writes as ContactID; a
    // list with that entry alone has no partner to choose. When nothing matches, the index stays
    // as it was.
    if (strUin.empty() || !g_ayIMGroudData || g_ayIMGroudData->size() <= 1) return;
    for (std::size_t i = 1; i < g_ayIMGroudData->size(); ++i) {
        const std::string_view uin = QMBBufferText((*g_ayIMGroudData)[i]->m_strUin);
        if (!uin.empty() && QMBEqualNoCaseAscii(uin, strUin)) {
            m_nCurTalkTgtIdx = static_cast<std::int32_t>(i);
            return;
        }
    }
}

void QMBIMLoginAndUserInfoData::BeginTimer(int bRestart, int nMode) {
    (void)bRestart;
    (void)nMode;
    EndTimer(0);
    // The state picks the timer, so callers must set m_bLogin before they call. EndTimer above
    // does not touch the login timer.
    if (m_bLogin)
        m_nQuestionTimer.start(kPollSeconds, true, [this] { onTimer(false); });
    else
        // A newer login timer replaces the older one: one login.
        m_nLoginTimer.start(kLoginSeconds, false, [this] { onTimer(true); });
}

void QMBIMLoginAndUserInfoData::EndTimer(int nMode) {
    (void)nMode;
    m_nQuestionTimer.invalidate();
    m_nWakeupTimer.invalidate();
}

void QMBIMLoginAndUserInfoData::OnTradeLoginOut(int nFlag) {
    (void)nFlag;
    EndTimer(0);
    m_bLogin = false;
    // What waits carries the account and token of the login that went: it
    // must not reach the server under the next customer's.
    const std::size_t unsent = UnsentMessageCount();
    m_ayPendingSend.clear();
    m_ayInFlight.clear();
    m_cBeSending = 0;
    // Shown last, when the queues are already empty, so whatever runs while the box is up finds no
    // request of the old login. The count covers waiting messages alone: with 3 waiting and 2
    // unanswered, the user is told 3.
    if (unsent > 0) OrvMsgBox(UnsentDroppedText(unsent).c_str());
}

std::string QMBIMLoginAndUserInfoData::UnsentDroppedText(std::size_t count) {
    char text[128];
    // The format takes an int, so the count is capped before the cast. snprintf cuts at the
    // buffer's size and ends the text with a zero byte.
    std::snprintf(text, sizeof text, kUnsentDropped, static_cast<int>(std::min<std::size_t>(count, INT32_MAX)));
    return text;
}

std::shared_ptr<QMBIMUserInfo> QMBIMLoginAndUserInfoData::GetUserInfoFromList(int nIndex) const {
    if (!g_ayIMGroudData || nIndex < 0 || static_cast<std::size_t>(nIndex) >= g_ayIMGroudData->size()) return nullptr;
    // Comes after the range check, so index 2 gives the shared empty record only when the list has
    // at least three entries.
    if (nIndex == 2) return m_pwquiaSerID;
    return (*g_ayIMGroudData)[static_cast<std::size_t>(nIndex)];
}

void QMBIMLoginAndUserInfoData::onTimer(bool login) {
    if (login) {
        LoginWQ();
        return;
    }
    // No poll goes out while the friend list is empty, since m_nLastTalkTgtIdx starts at 0. The
    // empty message pointer makes SessionWQ write a poll.
    if (m_nLastTalkTgtIdx < static_cast<std::int32_t>(m_wquiaFriendList.size())) SessionWQ(nullptr);
}

// ---- The cursor ----------------------------------------------------------------------

std::string QMBIMLoginAndUserInfoData::CursorOfFile(const std::optional<std::string>& content) {
    // "1024" with CR LF after it gives "1024"; a text of blanks, one over 64 bytes after trimming,
    // or one with a tab inside gives "0". SetPrice uses the same function as its test of a reply's
    // value, so a looser rule here also lets more into the requests.
    if (!content) return "0";
    std::string_view text = *content;
    // A line end that an editor added is no part of the cursor.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    if (text.empty() || text.size() > kMaxCursorBytes) return "0";
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "0";
    return std::string(text);
}

std::string QMBIMLoginAndUserInfoData::cursorPath() const {
    // The file name is joined on directly, so the directory text has to end with its own
    // separator.
    return std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())) + kCursorFile;
}

bool QMBIMLoginAndUserInfoData::writeCursorFile(const std::string& text) const {
    // Written beside and renamed over: a crash leaves the old cursor, never an empty file.
    if (platform::writeFileAtomically(cursorPath(), text)) return true;
    platform::ConsoleLog("chat: the cursor file could not be written");
    return false;
}

std::string QMBIMLoginAndUserInfoData::heldCursor() const {
    // While isMsgIDEqual is set, m_strPrice is the cursor in force and the file is not consulted;
    // when it is clear, the file decides.
    if (isMsgIDEqual) return priceLineValue(&m_strPrice);
    // What the next GetPrice reads, without making the file.
    if (managerLoadFile && managerLoadFile->isExistLocalFile(kCursorFile))
        return CursorOfFile(managerLoadFile->getFileContents(kCursorFile));
    return "0";
}

bool QMBIMLoginAndUserInfoData::movesCursorOn(const QMBCHqDataBuffer* pPrice) const {
    // A reply without a cursor counts as new, so its system rows are taken. With "100" held, a
    // reply that says "100" gives false and one that says "105" gives true. The answer holds only
    // until SetPrice stores the reply's value.
    return !pPrice || QMBBufferText(*pPrice) != heldCursor();
}

const QMBCHqDataBuffer& QMBIMLoginAndUserInfoData::GetPrice() {
    // A clear flag means that the file has to be read again; after that, calls answer from memory
    // until SetPrice clears it.
    if (!isMsgIDEqual) {
        if (managerLoadFile && managerLoadFile->isExistLocalFile(kCursorFile)) {
            m_strPrice.CopyStr(CursorOfFile(managerLoadFile->getFileContents(kCursorFile)).c_str());
        } else {
            // The file is made at once because SetPrice takes no cursor while it is missing.
            m_strPrice.CopyStr("0");
            writeCursorFile("0");
        }
        isMsgIDEqual = true;
    }
    return m_strPrice;
}

void QMBIMLoginAndUserInfoData::SetPrice(const QMBCHqDataBuffer* pPrice) {
    // Without the file the reply's cursor is not stored. The cleared flag makes the next GetPrice
    // look at the file again and, if it is still missing, make it with "0".
    if (!managerLoadFile || !managerLoadFile->isExistLocalFile(kCursorFile)) {
        isMsgIDEqual = false;
        return;
    }
    const std::string_view value = pPrice ? QMBBufferText(*pPrice) : std::string_view();
    // A value that could not stand in the next request is no cursor.
    if (value.empty() || CursorOfFile(std::string(value)) != value) {
        isMsgIDEqual = true;
        return;
    }
    if (QMBBufferText(m_strPrice) == value) {
        isMsgIDEqual = true;
        return;
    }
    // With "100" held and "105" in the reply, memory takes "105" and then the file does. A
    // successful write clears the flag, so the next GetPrice reads "105" back from the file.
    m_strPrice.CopyStr(std::string(value).c_str());
    // When the file keeps the old cursor the new one still counts in memory,
    // so the old one is not read back.
    isMsgIDEqual = !writeCursorFile(std::string(value));
}

// ---- Requests -------------------------------------------------------------------------

int QMBIMLoginAndUserInfoData::BuildLoginString(QMBCHqDataBuffer* retStr) {
    if (!retStr) return 0;
    retStr->Empty();
    const std::string_view account = QMBBufferText(m_sAcount);
    // LoginWQ queues nothing on a length of 0, so an empty account leads to no login request.
    if (account.empty()) return 0;
    QMBRequestText head(kChatLogin);
    head.value("Account=", account).line("direction=2");
    return finishChatText(head, QMBRequestText(), GetRequesterKey(), retStr);
}

namespace {

QMBRequestText chatHead(int nAction, const QMBCHqDataBuffer& account) {
    QMBRequestText head(nAction);
    head.value("Account=", QMBBufferText(account));
    // The first contact's uin goes out as ContactID. Before the first contact list has arrived the
    // value is empty.
    const std::string_view contact =
        g_ayIMGroudData && !g_ayIMGroudData->empty() ? QMBBufferText(g_ayIMGroudData->front()->m_strUin) : "";
    head.value("ContactID=", contact).line("Direction=2");
    return head;
}

}  // namespace

int QMBIMLoginAndUserInfoData::BuildWQBaseString(QMBCHqDataBuffer* retStr, int nAction) {
    if (!retStr) return 0;
    return finishChatText(chatHead(nAction, m_sAcount), QMBRequestText(), GetRequesterKey(), retStr);
}

int QMBIMLoginAndUserInfoData::BuildSendMsgString(QMBCHqDataBuffer* retStr, const std::string& strUin,
                                                  const QMBCHqDataBuffer* pMsg, const QMBCHqDataBuffer* pPrice) {
    if (!retStr) return 0;
    // Called for its effect: it brings m_strPrice up to date for the Price line below. It runs
    // even when the caller passes a cursor, so the file exists from the first session request on.
    GetPrice();
    const std::string_view message = pMsg ? QMBBufferText(*pMsg) : std::string_view();
    const std::optional<std::string> block = messageBlockText(message);
    if (!block) {
        retStr->Empty();
        return 0;
    }
    QMBRequestText tail;
    // A poll names no partner, so the uin passed with an empty message is not used.
    if (!message.empty()) tail.value("BankIndent=", strUin);
    tail.value("Price=", priceLineValue(pPrice ? pPrice : &m_strPrice));
    // The block goes in as raw text, which is why messageBlockText has to have refused table tags
    // beforehand. A poll carries the same table with nothing in it.
    tail.lineEnd().raw("<GRID0>").raw(*block).raw("</GRID0>").lineEnd();
    return finishChatText(chatHead(kChatSession, m_sAcount), tail, GetRequesterKey(), retStr);
}

int QMBIMLoginAndUserInfoData::BuildGetSerIDString(QMBCHqDataBuffer* retStr) {
    if (!retStr) return 0;
    // Returns before the shared builder is reached, so the buffer has to be emptied here.
    if (m_wquiaFriendList.empty()) {
        retStr->Empty();
        return 0;
    }
    return BuildWQBaseString(retStr, kChatServiceID);
}

int QMBIMLoginAndUserInfoData::BuildAdviseString(QMBCHqDataBuffer* retStr) {
    return BuildWQBaseString(retStr, kChatAdvise);
}

int QMBIMLoginAndUserInfoData::BuildGetHisListString(QMBCHqDataBuffer* retStr) {
    return BuildWQBaseString(retStr, kChatHistoryList);
}

int QMBIMLoginAndUserInfoData::BuildGetHisDetailString(QMBCHqDataBuffer* retStr, const QMBCHqDataBuffer& listDetail) {
    if (!retStr) return 0;
    // The list entry is put into a table just like a typed message, so it passes the same check
    // and has its line breaks changed to 0x03.
    const std::optional<std::string> block = messageBlockText(QMBBufferText(listDetail));
    if (!block) {
        retStr->Empty();
        return 0;
    }
    QMBRequestText tail;
    tail.line("StartPos=0").raw("<GRID0>").raw(*block).raw("</GRID0>").lineEnd();
    return finishChatText(chatHead(kChatHistoryDetail, m_sAcount), tail, GetRequesterKey(), retStr);
}

int QMBIMLoginAndUserInfoData::BuildGetHisDetailStringUin(QMBCHqDataBuffer* retStr, const std::string& strUin) {
    if (!retStr) return 0;
    QMBRequestText tail;
    tail.line("StartPos=0").value("BankIndent=", strUin);
    return finishChatText(chatHead(kChatHistoryDetailUin, m_sAcount), tail, GetRequesterKey(), retStr);
}

void QMBIMLoginAndUserInfoData::RequestHisDetail() {
    // m_nSelHisTgtIdx starts at -1, for which GetHisDetail gives none, so nothing is queued until
    // an entry is selected.
    const std::shared_ptr<QMBIMHistoryUser> user = GetHisDetail(m_nSelHisTgtIdx);
    if (!user) return;
    QMBCHqDataBuffer text;
    // The entry's m_strInfo is sent as the uin. Kind Other keeps the request from being replaced
    // by a newer one and from counting towards the message limit.
    if (BuildGetHisDetailStringUin(&text, std::string(QMBBufferText(user->m_strInfo))) > 0)
        queueRequest(QMBIMPendingRequest::Kind::Other, kChatHistoryDetailUin, text);
}

std::shared_ptr<QMBIMHistoryUser> QMBIMLoginAndUserInfoData::GetHisDetail(int nIndex) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_wqhuaHistoryUserList.size()) return nullptr;
    return m_wqhuaHistoryUserList[static_cast<std::size_t>(nIndex)];
}

// ---- Replies --------------------------------------------------------------------------

std::uint32_t QMBIMLoginAndUserInfoData::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    OnRecvDataState();
    const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
    // No reply object means a report about the connection. Closed and connect failed are the two
    // events that put requests back.
    if (!parse) {
        if (lParam && (lParam->m_nEvent == COMM_EVENT_CLOSED || lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED))
            requeueInFlight();
        return 1;
    }
    // Done before the error check: a request answered with an error is answered all the same and
    // must not be sent again after the next reconnect.
    if (parse->IsIphoneKey(GetRequesterKey())) takeAnswered(*parse);
    const bool login = parse->IsAction("20");
    const bool session = parse->IsAction("21");
    if (parse->GetErrorNo() < 0) {
        if (login) {
            platform::ConsoleLog("chat: login failed: " + ReplyShownText(*parse, "ErrorMessage"));
        } else if (session) {
            // The poll timer must be running, so when several requests come back with this error
            // the first one starts the login timer and the rest are merely logged. m_bLogin is
            // cleared before BeginTimer because that picks the timer by it.
            if (parse->GetErrorNo() == kSessionExpired && m_nQuestionTimer.isValid()) {
                m_bLogin = false;
                m_nQuestionTimer.invalidate();
                BeginTimer(1, 1);
            }
            platform::ConsoleLog("chat: sending failed: " + ReplyShownText(*parse, "ErrorMessage"));
        }
        return 1;
    }
    // Errors are handled above whatever key they carry; good replies go on only with this engine's
    // key.
    if (!parse->IsIphoneKey(GetRequesterKey())) return 1;
    if (login) {
        onLoginReply(*parse);
    } else if (session) {
        GetTalkingMsg(*parse);
        const auto price = parse->GetByName("Price");
        // Requests that went out together carry the same cursor, and each
        // reply brings the same system messages: only the first that moves
        // the cursor on brings new ones.
        if (movesCursorOn(price.get())) GetSystemMsg(*parse);
        SetPrice(price.get());
    }
    return 1;
}

void QMBIMLoginAndUserInfoData::onLoginReply(const QMBCJyDataParse& parse) {
    if (!g_ayIMGroudData) g_ayIMGroudData = std::make_unique<QMBIMUserInfoList>();
    // The talk target stays the same partner, wherever the new list puts it.
    std::string targetUin;
    // The uin is saved before the list is cleared, because an index into the old list may mean
    // someone else in the new one.
    const auto targetIndex = static_cast<std::size_t>(m_nCurTalkTgtIdx);
    if (m_nCurTalkTgtIdx >= 0 && targetIndex < g_ayIMGroudData->size())
        targetUin = std::string(QMBBufferText((*g_ayIMGroudData)[targetIndex]->m_strUin));
    g_ayIMGroudData->clear();
    // A reply with a missing or empty contact table leaves m_wquiaFriendList alone, so the shared
    // list is then refilled with the earlier contacts.
    ParseWQUinList(parse, m_wquiaFriendList);
    g_ayIMGroudData->insert(g_ayIMGroudData->end(), m_wquiaFriendList.begin(), m_wquiaFriendList.end());
    SetCurrentTalkUIN(targetUin);
    // Asks for messages at once instead of waiting 30 seconds for the first tick of the poll
    // timer.
    SessionWQ(nullptr);
    // Must come before BeginTimer, which would otherwise start another login.
    m_bLogin = true;
    BeginTimer(1, 30);
    refreshContactList();
}

void QMBIMLoginAndUserInfoData::refreshContactList() {
    if (!s_refreshContactList) return;
    // The function is tested again when the timer fires, since a page may have taken it out during
    // the 0.3 seconds.
    m_contactRefresh.start(kContactRefreshSeconds, false, [] {
        if (s_refreshContactList) s_refreshContactList();
    });
}

std::string QMBIMLoginAndUserInfoData::LineBreaksOf(const QMBCHqDataBuffer& cell) {
    std::string out;
    // Going byte by byte cannot damage UTF-8 text, since 0x03 does not occur inside a multi-byte
    // character.
    for (const char c : QMBBufferText(cell)) {
        if (c == '\x03')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

std::shared_ptr<QMBIMUserInfo> QMBIMLoginAndUserInfoData::ContactOfRow(const QMBJyGridRow& row) {
    if (row.size() < kContactCells) return nullptr;
    auto contact = std::make_shared<QMBIMUserInfo>();
    contact->m_strName = row[0];
    contact->m_strJob = row[1];
    contact->m_strUin = row[2];
    return contact;
}

std::optional<std::string> QMBIMLoginAndUserInfoData::SystemMessageOfRow(const QMBJyGridRow& row) {
    if (row.size() < kSystemCells) return std::nullopt;
    // Cell 5 "Closed today" and cell 2 "Notice" give "Closed today|Notice". A cell that is not
    // UTF-8 leaves its side of the bar empty, and the message still counts.
    return chatCellText(LineBreaksOf(row[5])) + "|" + chatCellText(QMBBufferText(row[2]));
}

int QMBIMLoginAndUserInfoData::ParseWQUinList(const QMBCJyDataParse& parse, QMBIMUserInfoList& list) {
    const std::shared_ptr<QMBJyGrid> grid = parse.GetGirdDataByName("<GRID0>");
    // Returns before the list is cleared, which is what keeps the old contacts. A table whose rows
    // are all too short does clear it and gives 0.
    if (!grid || grid->empty()) return 0;
    list.clear();
    for (const QMBJyGridRow& row : *grid)
        if (std::shared_ptr<QMBIMUserInfo> contact = ContactOfRow(row)) list.push_back(std::move(contact));
    if (list.size() == 2) m_bHaveService = true;
    return static_cast<int>(list.size());
}

void QMBIMLoginAndUserInfoData::GetTalkingMsg(const QMBCJyDataParse& parse) {
    const std::shared_ptr<QMBJyGrid> grid = parse.GetGirdDataByName("<GRID1>");
    // A missing table is worth a note; an empty one is the usual answer to a poll with nothing
    // new.
    if (!grid) {
        platform::ConsoleLog("chat: a reply without its chat table");
        return;
    }
    if (grid->empty()) return;
    const std::shared_ptr<QMBIMUserInfo> target =
        g_ayIMGroudData && m_nCurTalkTgtIdx >= 0 &&
                static_cast<std::size_t>(m_nCurTalkTgtIdx) < g_ayIMGroudData->size()
            ? (*g_ayIMGroudData)[static_cast<std::size_t>(m_nCurTalkTgtIdx)]
            : nullptr;
    const bool named = target && !target->m_strName.IsEmpty();
    for (const QMBJyGridRow& row : *grid) {
        if (row.size() < 3) continue;
        QMBIMSessionDetail detail;
        detail.m_strUin = chatCellText(QMBBufferText(row[0]));
        detail.m_strTime = chatCellText(QMBBufferText(row[1]));
        detail.m_strDetail = chatCellText(LineBreaksOf(row[2]));
        // Labelled with the sender, found by uin: the talk target may be
        // another advisor than the one who wrote.
        std::shared_ptr<QMBIMUserInfo> sender;
        if (g_ayIMGroudData)
            for (const auto& contact : *g_ayIMGroudData)
                if (QMBEqualNoCaseAscii(QMBBufferText(contact->m_strUin), detail.m_strUin)) sender = contact;
        // A sender who is not in the contact list, or has no name there, is shown by uin.
        detail.m_strName = sender && !sender->m_strName.IsEmpty() ? std::string(QMBBufferText(sender->m_strName))
                                                                   : detail.m_strUin;
        // No named talk target: kept under the partner.
        const std::shared_ptr<QMBIMUserInfo> to = named ? target : sender;
        auto notice = std::make_shared<QMBIMWakeupUser>();
        notice->initIMWakeupUser(to, -1, -1, &detail);
        m_QMBIMWakeupUser.push_back(std::move(notice));
    }
    // Trimmed once after the whole reply, and before the count is posted, so the number sent
    // matches what is kept.
    boundStrayPending();
    if (!named) return;
    // The number is the total pending, not the number in this reply: 2 kept from before and 3 new
    // rows post "5", provided no strays were trimmed.
    platform::notificationCenter().post(
        kReturnMesg, std::any(this),
        platform::NotificationUserInfo{{kReturnMesgKey, std::to_string(m_QMBIMWakeupUser.size())}});
}

namespace {

bool isStray(const std::shared_ptr<QMBIMWakeupUser>& entry) {
    // An empty entry or one without data is not a stray, so boundStrayPending leaves it in place.
    // Without a contact list, any entry that has data counts as one.
    if (!entry || !entry->m_pData) return false;
    if (g_ayIMGroudData)
        for (const auto& contact : *g_ayIMGroudData)
            if (QMBEqualNoCaseAscii(QMBBufferText(contact->m_strUin), entry->m_pData->m_strUin)) return false;
    return true;
}

}  // namespace

std::size_t QMBIMLoginAndUserInfoData::StrayPendingCount() const {
    return static_cast<std::size_t>(std::count_if(m_QMBIMWakeupUser.begin(), m_QMBIMWakeupUser.end(), isStray));
}

void QMBIMLoginAndUserInfoData::boundStrayPending() {
    const std::size_t strays = StrayPendingCount();
    if (strays <= kMaxStrayPending) return;
    std::size_t excess = strays - kMaxStrayPending;
    // New entries are added at the end, so working from the front drops the oldest: with 103
    // strays the first 3 go, and messages from known contacts between them stay. The counter is
    // captured by reference because the algorithm may copy the predicate, and the copies must
    // share one count.
    std::erase_if(m_QMBIMWakeupUser, [&excess](const std::shared_ptr<QMBIMWakeupUser>& entry) {
        if (excess == 0 || !isStray(entry)) return false;
        --excess;
        return true;
    });
}

void QMBIMLoginAndUserInfoData::GetSystemMsg(const QMBCJyDataParse& parse) {
    // The same table name carries the contacts in a login reply, so this parser fits session
    // replies only.
    const std::shared_ptr<QMBJyGrid> grid = parse.GetGirdDataByName("<GRID0>");
    if (!grid) {
        platform::ConsoleLog("chat: a reply without its system table");
        return;
    }
    std::size_t added = 0;
    for (const QMBJyGridRow& row : *grid) {
        if (std::optional<std::string> message = SystemMessageOfRow(row)) {
            m_ayShowMsg.push_back(std::move(*message));
            ++added;
        }
    }
    // Rows too short to give a message do not count, so a reply with nothing usable posts no
    // notice.
    if (added == 0) return;
    platform::notificationCenter().post(
        kRecvNewMsg, std::any(this),
        platform::NotificationUserInfo{{kMsgCountKey, std::to_string(m_ayShowMsg.size())}});
}

/*
 * Stands between the window and its surroundings, so that a test can feed it bytes and read back
 * what it did. ScopedStyle and ScopedMakers have to be in place before a window is created,
 * because the window takes its settings and its content objects through them. An answer is built
 * with answerHead, wrapped by answerRecord and decoded again by RecordingObject, so these three
 * must agree on the 16-byte head. The scoped helpers work on global state and put nothing back but
 * an empty or default one, so a helper must outlive the window that uses it.
 */
#pragma once
// Helpers of the quote message window tests: a fresh home with a display
// style, content objects that record what reaches them, a manager that keeps
// what the window sends, and a hosting view and shown page that record what
// the window asks of them.
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCBase.h"
#include "market/QMBCMsgWnd.h"
#include "market/QuoteHost.h"
#include "market/MarketTestSupport.h"
#include "platform/ui/UIViewController.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mkttest {

// One set of wire helpers for all quote tests.
using markettest::code;
using markettest::le16;
using markettest::le32;
// Reads two bytes, low byte first: 01 02 gives 0x0201. They go through unsigned char because a
// plain char of 0x80 or more could be extended with its sign and spoil the high byte. The caller
// makes sure that both bytes exist.
inline std::uint16_t u16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
// Starts with the highest byte and shifts it up: 0A 28 00 00 gives 0x280A, which is 10250. The sum
// is kept unsigned, so that no negative number is shifted, and becomes signed at the end.
inline std::int32_t i32At(const std::string& b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}
// A code as 8 wire bytes.
inline std::string codeBytes(std::uint16_t type, const std::string& six) {
    // A shorter code is padded with zeros and a longer one is cut, so the result keeps its length
    // and the fields after it their offsets.
    std::string c = six;
    c.resize(6, '\0');
    return le16(type) + c;
}

// Everything but the code and the previous close is zero, which leaves the name empty until a test
// fills it in.
inline StockUserInfo stock(std::uint16_t type, const char* six, std::int32_t prevClose = 10000) {
    StockUserInfo s{};
    s.m_ciStockCode = code(type, six);
    s.m_lPrevClose = prevClose;
    return s;
}

inline std::string codeText(const StockUserInfo* s) {
    // The code field need not end with a zero when all six characters are used, so the length is
    // bounded by 6.
    return s ? std::string(s->m_ciStockCode.m_cCode, strnlen(s->m_ciStockCode.m_cCode, 6)) : "none";
}

// A fresh home with a display style read from a settings file holding these
// lines of [ColorSetting]; the debug log is off unless the lines turn it on.
class ScopedStyle {
public:
    // The path cache is dropped first, so that paths are worked out again for this home and not
    // taken from an earlier test. The settings file must be written before InitStyle reads it.
    explicit ScopedStyle(const std::string& entries = "DebugInfo=0\r\n") : m_dir(true) {
        QMBCMacFilePath::ResetPathCache();
        QMBCMacFilePath::GetAppDataPath();
        const std::string config = m_dir.path() + "/Documents/QmbData/Config";
        std::filesystem::create_directories(config);
        testsupport::writeFile(config + "/SysParam.cfg", "[ColorSetting]\r\n" + entries);
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->InitStyle();
        g_pDefStyle->CalcFontSize();
    }
    // m_szFont is static and would outlive the style, so the next test would start with this one's
    // font size. The cached paths are dropped because they lead into a directory that is about to
    // go: m_dir is destroyed after this body.
    ~ScopedStyle() {
        g_pDefStyle.reset();
        QMBCDisStyleObj::m_szFont = QMBCOrvSize{};
        QMBCMacFilePath::ResetPathCache();
    }
    std::string log() const { return testsupport::debugLogUnder(m_dir.path()); }

private:
    testsupport::TempDir m_dir;
};

// The time-share price pane: kind of security and lower-pane mode.
class RecordingPrice : public QMBCBase {
public:
    // Both setters for the lower-pane mode write the same field, so a test sees the last mode but
    // not which setter was used. The -1 means that none has been set yet.
    explicit RecordingPrice(QMBCMsgWnd* w) : QMBCBase(QMBCOrvRect{}, w, nullptr) {}
    bool IsStockType(int nType) override { return stockType == nType; }
    void SetStockType(int nType) override { stockType = nType; }
    void SetLiangBi(std::int16_t nMode) override { liangBi = nMode; }
    void setM_nLiangBi(std::int16_t nMode) override { liangBi = nMode; }
    int stockType = 0;
    int liangBi = -1;
};

// The head fields as decoded from an answer. The length counts the whole answer with its head.
struct SeenAnswer {
    std::uint16_t type;
    std::uint8_t index;
    std::int32_t key;
    std::int32_t length;
};

// A content object that records the calls it gets and keeps the answers
// that carry its own key.
class RecordingObject : public QMBCBase {
public:
    // Only a time-share object gets a price pane. GetFenshiPrice gives null for the other kinds,
    // so the window's handling of a missing pane can be tested too.
    RecordingObject(ChartObjectKind madeAs, const QMBCOrvRect& rect, QMBCMsgWnd* w)
        : QMBCBase(rect, w, nullptr), kind(madeAs) {
        if (madeAs == ChartObjectKind::FenshiAnalysis) price = std::make_unique<RecordingPrice>(w);
    }

    // Only counts; the memory stays with the owner.
    void Delete() override {
        ++deletes;
        if (deleteCount) ++*deleteCount;
    }
    void RequestData(const StockUserInfo* s) override { calls.push_back("RequestData " + codeText(s)); }
    void GetRequestData(const StockUserInfo* s, std::uint8_t, QuotePacketList* packets, QuoteLengthList* lengths,
                        StockPointerList*) override {
        calls.push_back("GetRequestData " + codeText(s));
        // One zeroed 4-byte packet stands for the object's request. Both lists grow together, or
        // neither does, because a packet belongs to the length at the same position. The call is
        // recorded in either case.
        if (packets && lengths) {
            packets->push_back(std::unique_ptr<char[]>(new char[4]()));
            lengths->push_back(4);
        }
    }
    void OnUpdateData(const char* data, std::int32_t len) override {
        // Offsets 0, 2 and 4 are read below, so anything without a full 16-byte head is noted as a
        // call but not as an answer.
        if (!data || len < 16) {
            calls.push_back("OnUpdateData none");
            return;
        }
        const std::string head(data, 16);
        const SeenAnswer seen{u16At(head, 0), static_cast<std::uint8_t>(head[2]), i32At(head, 4), len};
        // Every answer with a head goes into offered, and those under this object's key also into
        // kept. Comparing the two lists shows whether the window merely passed an answer on or it
        // was really addressed to this object.
        offered.push_back(seen);
        if (seen.key == GetKey()) kept.push_back(seen);
    }
    void SetStock(const StockUserInfo* s) override {
        calls.push_back("SetStock " + codeText(s));
        if (s) currentStock = *s;
    }
    void SetStock(const StockUserInfo* s, int nType) override {
        calls.push_back("SetStock " + codeText(s) + " " + std::to_string(nType));
        // A null stock is recorded but leaves the current one in place. SetCurrentStock below
        // differs: there null clears it.
        if (s) currentStock = *s;
    }
    void SetCurrentStock(const StockUserInfo* s) override {
        calls.push_back("SetCurrentStock " + codeText(s));
        currentStock = s ? std::optional<StockUserInfo>(*s) : std::nullopt;
    }
    const StockUserInfo* GetCurrentStock() override { return currentStock ? &*currentStock : nullptr; }
    void Draw(QMBCOrvCDC*) override { calls.push_back("Draw"); }
    void SetData() override { calls.push_back("SetData"); }
    void OnKey(OrvMSG m) override {
        calls.push_back("OnKey " + std::to_string(m.message) + "/" + std::to_string(m.wParam) + "/" +
                        std::to_string(m.lParam));
    }
    void OnMenuMsg(std::uint32_t nID) override { calls.push_back("OnMenuMsg " + std::to_string(nID)); }
    void OnF8(int n) override { calls.push_back("OnF8 " + std::to_string(n)); }
    void SetTechAnaObj(std::uint32_t nID) override { calls.push_back("SetTechAnaObj " + std::to_string(nID)); }
    int OnDblClk(std::uint32_t, QMBCOrvPoint) override {
        calls.push_back("OnDblClk");
        // The mouse handlers return different numbers, 7, 5 and 9, so a test can tell that the
        // window hands back the result of the very call it forwarded.
        return 7;
    }
    int OnTwoPointMove(QMBCOrvPoint, QMBCOrvPoint) override {
        calls.push_back("OnTwoPointMove");
        return 5;
    }
    int MouseDown(std::uint32_t, QMBCOrvPoint) override {
        calls.push_back("MouseDown");
        return 9;
    }
    void GetStockList(CodeList* list) override {
        calls.push_back("GetStockList");
        if (list) list->push_back(code(0x1101, "600999"));
    }
    void RequestTrace(const StockUserInfo* s, int direction, int count) override {
        calls.push_back("RequestTrace " + codeText(s) + " " + std::to_string(direction) + " " + std::to_string(count));
    }
    int GetTraceCount() override { return 15; }
    QMBCBase* GetFenshiPrice() override { return price.get(); }
    void setM_bDrawNewReport(std::uint8_t flag) override { reportVariant = flag; }
    void SetSize(const QMBCOrvRect& rect) override {
        // The base still gets the rectangle, since the layout tests read it back through GetRect.
        QMBCBase::SetSize(rect);
        ++placements;
    }
    void Show(int bShow) override { QMBCBase::Show(bShow); }

    // Compares whole entries, so "SetStock 600010" does not match the two-argument call recorded
    // as "SetStock 600010 1".
    bool called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    ChartObjectKind kind;
    std::vector<std::string> calls;
    std::vector<SeenAnswer> offered;
    std::vector<SeenAnswer> kept;
    std::optional<StockUserInfo> currentStock;
    std::unique_ptr<RecordingPrice> price;
    int deletes = 0;
    std::shared_ptr<int> deleteCount;  // counted also here, beyond the object's life
    int placements = 0;
    int reportVariant = -1;
};

// Every kind made as a RecordingObject for the scope of a test.
class ScopedMakers {
public:
    ScopedMakers() {
        // The loop counts on NowAndTrace being the last kind. A kind added after it would keep its
        // ordinary maker.
        for (int k = 0; k <= static_cast<int>(ChartObjectKind::NowAndTrace); ++k) {
            const auto kind = static_cast<ChartObjectKind>(k);
            // The maker refers to this object, which therefore must stay where it is until its
            // destructor has reset the makers. Ownership of what is made goes to the caller, and
            // only a plain pointer is kept here.
            SetChartObjectMaker(kind, [this, kind](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
                auto object = std::make_unique<RecordingObject>(kind, rect, w);
                object->deleteCount = deletes;
                made.push_back(object.get());
                return object;
            });
        }
    }
    // Resets all kinds and does not bring back an enclosing ScopedMakers. A test that nests them
    // must look its objects up in the inner one.
    ~ScopedMakers() { ResetChartObjectMakers(); }
    // The last object made of the kind, or none.
    RecordingObject* last(ChartObjectKind kind) const {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if ((*it)->kind == kind) return *it;
        return nullptr;
    }
    int count(ChartObjectKind kind) const {
        int n = 0;
        for (RecordingObject* o : made) n += o->kind == kind;
        return n;
    }
    // In order of creation, without ownership. Entries are not removed when their object dies, so
    // last and count may only be used while the objects are alive.
    std::vector<RecordingObject*> made;
    // Shared with the objects, which may outlive these makers.
    std::shared_ptr<int> deletes = std::make_shared<int>(0);
};

// A connection manager that keeps every packet it is asked to send.
class RecordingSender : public QMBCCommMsgBase {
public:
    int SendData(const char* data, std::int32_t len) override {
        // A null packet is stored as an empty string, so the number of entries still equals the
        // number of calls.
        sent.emplace_back(data ? std::string(data, static_cast<std::size_t>(len)) : std::string());
        return accept;
    }
    void Add(CCommMsg* listener) override { listeners.push_back(listener); }
    // Erases every entry of the listener, even if it was added more than once.
    void Remove(CCommMsg* listener) override { std::erase(listeners, listener); }
    std::vector<std::string> sent;
    std::vector<CCommMsg*> listeners;
    int accept = 1;
};

// It has both interfaces, so the window finds a loading indicator behind the hosting view;
// PlainView is the counterpart without one.
class RecordingView : public QMBHQHostView, public QMBProcessBarView {
public:
    void setNeedsDisplay() override { ++redraws; }
    void StarProcessBar(int flag) override { starts.push_back(flag); }
    void StopProcessBar() override { ++stops; }
    int redraws = 0;
    std::vector<int> starts;
    int stops = 0;
};

// A view without a loading indicator.
class PlainView : public QMBHQHostView {
public:
    void setNeedsDisplay() override { ++redraws; }
    int redraws = 0;
};

struct PostedMessage {
    int msg;
    platform::MsgParam wParam;
    platform::MsgParam lParam;
};

class RecordingPage : public platform::UIViewController, public QMBBackMsgPage, public QMBPopHisViewPage {
public:
    void OnBackMsg(int msg, platform::MsgParam w, platform::MsgParam l) override {
        messages.push_back({msg, w, l});
        // The message is stored first and the handler gets a reference into the list. It must not
        // hold on to it, since the next message can move the entries.
        if (onMessage) onMessage(messages.back());
        order.push_back("OnBackMsg");
    }
    void setPopHisView(QMBHQHostView* view) override {
        popHisView = view;
        order.push_back("setPopHisView");
    }
    std::vector<PostedMessage> messages;
    // One sequence for both callbacks, so a test can check which of them came first.
    std::vector<std::string> order;
    QMBHQHostView* popHisView = nullptr;
    std::function<void(const PostedMessage&)> onMessage;
};

// Shows the page for the scope of a test.
class ScopedShownPage {
public:
    // The page is not owned. Declare this after the page, as a member or a local, so that the
    // global is cleared before the page is destroyed.
    explicit ScopedShownPage(platform::UIViewController* page) { g_pCurrentShowVC = page; }
    ~ScopedShownPage() { g_pCurrentShowVC.reset(); }
};

// A complete answer record as the connection manager hands it on.
inline CommNotifyInfo answerRecord(std::string& payload) {
    // The record points into the payload and does not copy it. The non-const reference keeps
    // temporaries out, and the string must stay alive and unchanged while the record is used.
    return CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
}

// An answer head: type, packet index, operator 0, key, private key.
inline std::string answerHead(std::uint16_t type, std::uint8_t index, std::int32_t key,
                              const std::string& privateKey = std::string(8, '\0')) {
    // 2 + 1 + 1 + 4 + 8 = 16 bytes. Type 0x0201 with index 7 and key 5 starts 01 02 07 00 05 00 00
    // 00, followed by the private key. A private key of another length than 8 would shift
    // everything behind the head.
    return le16(type) + std::string(1, static_cast<char>(index)) + std::string(1, '\0') + le32(key) + privateKey;
}

}  // namespace mkttest

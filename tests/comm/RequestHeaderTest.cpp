// The common header of the text requests, request numbers, the service
// session record's token setters and the device identifier.
#include "RequestTextSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBUIDeviceIPAddress.h"
#include "platform/RequesterKeys.h"
#include "core/DeviceIdentifier.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using reqtest::linesOf;
using reqtest::textOf;
using Lines = std::vector<std::string>;

// The tables below spell this value out as "IphoneKey=4242", so changing it means changing them
// too.
constexpr std::int32_t kHeaderKey = 4242;

// This machine's "mac=" line, when it has an address.
std::optional<std::string> macLine() {
    const std::optional<std::string> mac = QMBUIDeviceIPAddress::GetDeviceMACInfoEx();
    // No address and an empty address both mean no line at all, not a bare "mac=", so callers add
    // the line only when there is a value.
    if (!mac || mac->empty()) return std::nullopt;
    return "mac=" + *mac;
}

// The expected lines rest on the record the base fixture fills: account 13800138000, check key
// CK9, activation code AC7, trade token TOK1, margin token XYT2, type 3 and slot 3. Tests that
// change the record inside a loop call fillRecord again before the next case.
class RequestHeaderTest : public reqtest::SessionRecordTest {
protected:
    // Works on a copy of the list and puts the device lines last, which is where the headers that
    // carry them write them.
    static Lines withDevice(Lines lines) {
        for (const std::string& line : reqtest::deviceLines()) lines.push_back(line);
        return lines;
    }

    // Writes one header into an empty buffer and returns its text. In modes that have a Reqno line
    // each call draws a number, so two calls in a row give different text unless ResetWriterState
    // comes between them. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    static std::string header(std::int32_t mode) {
        QMBCHqDataBuffer buffer;
        const std::int32_t length = QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, mode, &buffer);
        EXPECT_EQ(length, buffer.size());
        return textOf(buffer);
    }
};

// ---- the common header --------------------------------------------------------

TEST_F(RequestHeaderTest, EachModeWritesItsLinesInOrder) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t openAutoRegist;
        Lines lines;
    };
    // Reqno is the counter times ten plus the slot digit: the first request with slot 3 gives 1 *
    // 10 + 3 = 13. The margin modes 48 and 32 give 20000000 + 1 * 10 = 20000010, without a slot
    // digit, take the margin token XYT2 and leave out the device lines. op_type=1 appears only
    // where automatic registration is 2 and the mode also writes the activation code.
    const Case cases[] = {
        {"16 ordinary", 16, 0,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1", "IphoneKey=4242",
                     "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"20 without token", 20, 0,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "IphoneKey=4242", "ZLib=3",
                     "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"48 margin", 48, 0,
         {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=XYT2", "IphoneKey=4242", "ZLib=3",
          "Reqno=20000010", "from=qmb.vqpl.ipad"}},
        {"4 service login after activation", 4, 0,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "ActiveCode=AC7", "MobileType=3", "IphoneKey=4242",
                     "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"4 with automatic registration 2", 4, 2,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "op_type=1", "ActiveCode=AC7", "MobileType=3",
                     "IphoneKey=4242", "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"4 with automatic registration 1", 4, 1,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "ActiveCode=AC7", "MobileType=3", "IphoneKey=4242",
                     "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"17 check code", 17, 0,
         withDevice({"CheckKEY=CK9", "MobileType=3", "Token=TOK1", "IphoneKey=4242", "ZLib=3", "Reqno=13",
                     "from=qmb.vqpl.ipad"})},
        {"18 password change", 18, 0,
         withDevice({"mobilecode=13800138000", "MobileType=3", "Token=TOK1", "IphoneKey=4242", "ZLib=3",
                     "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"23 activation and registration", 23, 0,
         withDevice({"MobileType=3", "IphoneKey=4242", "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"8 without request number", 8, 0,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "ActiveCode=AC7", "MobileType=3", "Token=TOK1",
                     "IphoneKey=4242", "ZLib=3", "from=qmb.vqpl.ipad"})},
        {"0 every line", 0, 2,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "op_type=1", "ActiveCode=AC7", "MobileType=3",
                     "Token=TOK1", "IphoneKey=4242", "ZLib=3", "Reqno=13", "from=qmb.vqpl.ipad"})},
        {"32 margin with activation code", 32, 2,
         {"mobilecode=13800138000", "CheckKEY=CK9", "op_type=1", "ActiveCode=AC7", "MobileType=3", "Token=XYT2",
          "IphoneKey=4242", "ZLib=3", "Reqno=20000010", "from=qmb.vqpl.ipad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the counter back so that each case draws its first number; otherwise the second
        // case would already carry Reqno=23.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBExchangeDealRequest::m_nOpenAutoRegist = c.openAutoRegist;
        EXPECT_EQ(linesOf(header(c.mode)), c.lines);
    }
}

// Automatic registration is set to 2, the value that does write op_type=1 in modes 0, 4 and 32, so
// its absence here comes from the mode and not from the setting.
TEST_F(RequestHeaderTest, OpTypeLineNeverStandsInModesWithoutActivationCode) {
    QMBExchangeDealRequest::m_nOpenAutoRegist = 2;
    for (std::int32_t mode : {16, 20, 48, 17, 18, 23}) {
        SCOPED_TRACE(mode);
        const std::string text = header(mode);
        EXPECT_EQ(text.find("op_type="), std::string::npos);
        EXPECT_EQ(text.find("ActiveCode="), std::string::npos);
    }
}

// Compares each named writer with AddHeaderEx in the mode it stands for, so the lines themselves
// are checked only in the mode table above.
TEST_F(RequestHeaderTest, NamedHeadersUseTheirModes) {
    struct Case {
        const char* name;
        std::int32_t (*write)(std::int32_t, QMBCHqDataBuffer*);
        std::int32_t mode;
    };
    const Case cases[] = {
        {"AddHeader", &QMBExchangeDealRequest::AddHeader, 16},
        {"AddHeaderNOToken", &QMBExchangeDealRequest::AddHeaderNOToken, 20},
        {"AddRZRQHeader", &QMBExchangeDealRequest::AddRZRQHeader, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer named;
        c.write(kHeaderKey, &named);
        // The second reset lets both headers draw the same number. Without it the texts would
        // differ in Reqno alone, 13 against 23.
        QMBExchangeDealRequest::ResetWriterState(0);
        EXPECT_EQ(textOf(named), header(c.mode));
    }
}

TEST_F(RequestHeaderTest, HeaderIsAppendedAfterTheRequestsOwnLines) {
    QMBCHqDataBuffer buffer;
    buffer.AddStr("Action=132\r\nMaxCount=10\r\n");
    const std::int32_t length = QMBExchangeDealRequest::AddHeader(kHeaderKey, &buffer);
    const std::string text = textOf(buffer);
    // The returned length covers the whole buffer, the request's own lines included, and not just
    // the part the header added.
    EXPECT_EQ(length, static_cast<std::int32_t>(text.size()));
    const Lines lines = linesOf(text);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Action=132");
    EXPECT_EQ(lines[1], "MaxCount=10");
    EXPECT_EQ(lines[2], "mobilecode=13800138000");
    // A null buffer is answered with 0 instead of being written to.
    EXPECT_EQ(QMBExchangeDealRequest::AddHeader(kHeaderKey, nullptr), 0);
}

// With the account field empty, AddHeaderEx falls back to the device identifier, while the
// information header and the Hong Kong header write the key with nothing after it.
TEST_F(RequestHeaderTest, MissingPhoneNumberSendsTheDeviceIdentifierExceptInTheInformationHeader) {
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "");
    EXPECT_EQ(linesOf(header(16)).front(), "mobilecode=UDID-0001");

    QMBCHqDataBuffer info;
    QMBExchangeDealRequest::AddHeaderInfo(kHeaderKey, &info);
    // The second line is the one to look at, because DeviceType=0 comes first in this header.
    EXPECT_EQ(linesOf(textOf(info))[1], "mobilecode=");

    QMBCHqDataBuffer hongKong;
    QMBExchangeDealRequest::GGAddHeaderEx(kHeaderKey, 20, &hongKong);
    EXPECT_EQ(linesOf(textOf(hongKong)).front(), "mobilecode=");
}

TEST_F(RequestHeaderTest, EmptyFieldsAndIdentifierStillWriteTheirKeys) {
    // Clearing the whole record also sets the slot and the type to 0, hence MobileType=0 and
    // Reqno=10, which is counter 1 times ten plus slot 0.
    std::memset(g_pJYLoginData, 0, sizeof(JYServiceLoginData));
    // The identifier has to be cleared before the first header is written, because the device
    // lines are built once and then kept. It also empties the phone-number fallback, which leaves
    // "mobilecode=" bare.
    SetSysUDID("");
    const Lines lines = linesOf(header(0));
    Lines expected = {"mobilecode=", "CheckKEY=", "ActiveCode=", "MobileType=0", "Token=", "IphoneKey=4242",
                      "ZLib=3", "Reqno=10", "from=qmb.vqpl.ipad", "IMEI=", "phonekind=iPad", "phonever=8.1",
                      "mobilekind=ipad"};
    // The address line depends on the machine running the test and comes last when there is one.
    if (auto mac = macLine()) expected.push_back(*mac);
    EXPECT_EQ(lines, expected);
}

TEST_F(RequestHeaderTest, FieldsAreReadOnlyUpToTheirZeroByte) {
    // A full 64-byte field without a zero byte is still read within the field.
    std::memset(g_pJYLoginData->m_checkKey, 'K', JYServiceLoginData::kFieldSize);
    const Lines lines = linesOf(header(16));
    // Exactly 64 letters followed by the next regular line show that the read ended at the field's
    // size and did not run on in search of a zero byte.
    EXPECT_EQ(lines[1], "CheckKEY=" + std::string(64, 'K'));
    EXPECT_EQ(lines[2], "MobileType=3");
}

TEST_F(RequestHeaderTest, HongKongHeaderWritesItsLinesInOrder) {
    struct Case {
        const char* name;
        std::int32_t mode;
        Lines lines;
    };
    // Unlike AddHeaderEx, this writer keeps the token in mode 20 and in mode 48 uses the trade
    // token and ordinary numbers, so 48 gives TOK1 and Reqno=13 instead of XYT2 and
    // Reqno=20000010. PasswordVerificationFlag and LanguageSign stand in each of these modes,
    // before the from line.
    const Case cases[] = {
        {"20 trade login", 20,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1", "IphoneKey=4242",
                     "ZLib=3", "Reqno=13", "PasswordVerificationFlag=1", "LanguageSign=0", "from=qmb.vqpl.ipad"})},
        {"0 with activation code, never op_type", 0,
         withDevice({"mobilecode=13800138000", "CheckKEY=CK9", "ActiveCode=AC7", "MobileType=3", "Token=TOK1",
                     "IphoneKey=4242", "ZLib=3", "Reqno=13", "PasswordVerificationFlag=1", "LanguageSign=0",
                     "from=qmb.vqpl.ipad"})},
        {"48 keeps the trade token and slot numbers, no device lines", 48,
         {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1", "IphoneKey=4242", "ZLib=3",
          "Reqno=13", "PasswordVerificationFlag=1", "LanguageSign=0", "from=qmb.vqpl.ipad"}},
        {"27 without phone, check key, number", 27,
         withDevice({"MobileType=3", "Token=TOK1", "IphoneKey=4242", "ZLib=3", "PasswordVerificationFlag=1",
                     "LanguageSign=0", "from=qmb.vqpl.ipad"})},
    };
    // With this setting AddHeaderEx would write op_type=1 in mode 0, so the mode 0 case shows that
    // the Hong Kong header leaves it out even then.
    QMBExchangeDealRequest::m_nOpenAutoRegist = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer buffer;
        const std::int32_t length = QMBExchangeDealRequest::GGAddHeaderEx(kHeaderKey, c.mode, &buffer);
        EXPECT_EQ(length, buffer.size());
        EXPECT_EQ(linesOf(textOf(buffer)), c.lines);
    }
}

TEST_F(RequestHeaderTest, InformationHeaderWritesItsLinesAndNoNumber) {
    QMBCHqDataBuffer buffer;
    const std::int32_t length = QMBExchangeDealRequest::AddHeaderInfo(kHeaderKey, &buffer);
    EXPECT_EQ(length, buffer.size());
    // The order differs from the other headers: the from line comes before IphoneKey and ZLib.
    // There is no token, no activation code and no device line.
    const Lines expected = {"DeviceType=0", "mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3",
                            "from=qmb.vqpl.ipad", "IphoneKey=4242", "ZLib=3"};
    EXPECT_EQ(linesOf(textOf(buffer)), expected);
    EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n");  // the counter did not move
}

TEST_F(RequestHeaderTest, RequesterKeyTravelsAsIphoneKey) {
    // Only the address of this variable matters; the key is made from it, and its value is known
    // only at run time, so the expected text is built from key.value().
    const int owner = 0;
    platform::RequesterKey key(&owner);
    EXPECT_EQ(QMBExchangeDealRequest::GetIphoneKey(key.value()),
              "IphoneKey=" + std::to_string(key.value()) + "\r\nZLib=3\r\n");
    EXPECT_EQ(QMBExchangeDealRequest::GetIphoneFrom(), "from=qmb.vqpl.ipad\r\n");

    // A reply echoing the header's key is recognised by the same key.
    QMBCHqDataBuffer request;
    request.AddStr("Action=132\r\n");
    QMBExchangeDealRequest::AddHeader(key.value(), &request);
    // The request text is handed back as if it were the reply. The buffer stays alive until the
    // end of the test, so m_pData remains valid while the parser is used.
    CommNotifyInfo info;
    info.m_pData = request.data();
    info.m_nTotal = request.size();
    QMBCJyDataParse echoed;
    echoed.NewExecute(&info);
    EXPECT_TRUE(echoed.IsIphoneKey(key.value()));
}

TEST_F(RequestHeaderTest, DeviceLinesAreBuiltOnce) {
    // This first header builds the device lines with UDID-0001. Only then is the identifier
    // changed, so the second header can tell a kept text from one built again.
    EXPECT_NE(header(16).find("IMEI=UDID-0001\r\n"), std::string::npos);
    SetSysUDID("LATER-ID");
    // Emptying the account makes the next header use the fallback, which puts the new identifier
    // and the kept IMEI line side by side in one text.
    JYServiceLoginData::CopyField(g_pJYLoginData->m_mobilecode, "");
    const std::string text = header(16);
    EXPECT_NE(text.find("IMEI=UDID-0001\r\n"), std::string::npos);
    EXPECT_EQ(text.find("IMEI=LATER-ID"), std::string::npos);
    // The phone-number fallback reads the identifier each time.
    EXPECT_EQ(linesOf(text).front(), "mobilecode=LATER-ID");
    EXPECT_EQ(QMBExchangeDealRequest::GetDeviceIdentifier(),
              "IMEI=UDID-0001\r\nphonekind=iPad\r\nphonever=8.1\r\nmobilekind=ipad\r\n");
    const std::string& mac = QMBExchangeDealRequest::GetDeviceMAC();
    // Equal addresses show that both calls return the same string object, and not two equal
    // copies.
    EXPECT_EQ(&mac, &QMBExchangeDealRequest::GetDeviceMAC());
    EXPECT_EQ(mac, macLine() ? *macLine() + "\r\n" : "");
}

// ---- request numbers ----------------------------------------------------------

TEST_F(RequestHeaderTest, RequestNumbersCarryTheSlotDigitAndMarginBase) {
    struct Step {
        std::int32_t mode;
        const char* reqno;  // nullptr: no number line
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Ordinary and margin requests draw from one counter. In the second case it runs 1, 2, 3,
    // giving 1 * 10 + 3 = 13, then 20000000 + 2 * 10 = 20000020, then 3 * 10 + 3 = 33. Mode 8
    // writes no number and so draws none, which is why the request after it gets 23 and not 33.
    const Case cases[] = {
        {"two ordinary requests", {{16, "Reqno=13"}, {16, "Reqno=23"}}},
        {"margin request between", {{16, "Reqno=13"}, {48, "Reqno=20000020"}, {16, "Reqno=33"}}},
        {"mode 8 leaves the counter", {{16, "Reqno=13"}, {8, nullptr}, {20, "Reqno=23"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset belongs to the case, not to the step: within a case the counter has to run on
        // from one header to the next.
        QMBExchangeDealRequest::ResetWriterState(0);
        for (const Step& step : c.steps) {
            const std::string text = header(step.mode);
            const std::size_t at = text.find("Reqno=");
            if (!step.reqno) {
                EXPECT_EQ(at, std::string::npos);
                continue;
            }
            // Has to be an ASSERT, since substr with npos as its start would throw.
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(text.substr(at, text.find("\r\n", at) - at), step.reqno);
        }
    }
}

TEST_F(RequestHeaderTest, CounterWrapsBeforeOrdinaryNumbersReachTheMarginRange) {
    struct Case {
        const char* name;
        std::int32_t counter;  // before the request
        std::int32_t slot;
        bool margin;
        const char* reqno;
    };
    // The counter is raised before it is used. From 1999998 it becomes 1999999, and 1999999 * 10 +
    // 9 = 19999999 is the highest ordinary number, one below the margin base. From 1999999 it goes
    // to 0, so slot 3 gives 3; going on to 2000000 would give 20000003, which reads as a margin
    // number. Margin numbers share the wrap: 20000000 + 19999990 = 39999990, then 20000000.
    const Case cases[] = {
        {"last counter value, slot 3", 1999998, 3, false, "Reqno=19999993\r\n"},
        {"last counter value, slot 9 stays below the margin base", 1999998, 9, false, "Reqno=19999999\r\n"},
        {"wraps to 0, slot 3", 1999999, 3, false, "Reqno=3\r\n"},
        {"wraps to 0, slot 9", 1999999, 9, false, "Reqno=9\r\n"},
        {"margin at the last counter value", 1999998, 3, true, "Reqno=39999990\r\n"},
        {"margin after the wrap", 1999999, 3, true, "Reqno=20000000\r\n"},
        {"first request after start-up", 0, 0, false, "Reqno=10\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBExchangeDealRequest::ResetWriterState(c.counter);
        g_pJYLoginData->m_nSlot = c.slot;
        // Passing the base selects margin numbering, which leaves out the slot digit; without an
        // argument the slot of the session record is added.
        const char* line = c.margin ? QMBExchangeDealRequest::GetReno(20000000) : QMBExchangeDealRequest::GetReno();
        EXPECT_STREQ(line, c.reqno);
        // LastReqno is compared with the same expected line, so the number kept for later matching
        // and the number written out cannot drift apart.
        EXPECT_EQ("Reqno=" + std::to_string(QMBExchangeDealRequest::LastReqno()) + "\r\n", c.reqno)
            << "the number handed out last";
    }
    // After the wrap the numbering goes on from the bottom.
    QMBExchangeDealRequest::ResetWriterState(1999999);
    g_pJYLoginData->m_nSlot = 3;
    // This call takes the wrapped number 3, with the counter at 0; the next one raises the counter
    // to 1 and gives 13.
    QMBExchangeDealRequest::GetReno();
    EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n");
}

TEST_F(RequestHeaderTest, RepliesToWrappedNumbersRefreshTheTradeTokenNotTheMarginToken) {
    // Slot 9 gives the ordinary number closest to the margin base: counter 1999998 leads to
    // 19999999, and 1999999 wraps and leads to 9. Both have to be taken for trade numbers when the
    // reply comes back.
    g_pJYLoginData->m_nSlot = 9;
    for (std::int32_t counter : {1999998, 1999999}) {
        SCOPED_TRACE(counter);
        QMBExchangeDealRequest::ResetWriterState(counter);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "XYT2");
        // GetReno returns a line that already ends in CR LF, so it can be set between the reply's
        // other lines as it is. The request number in the reply decides which of the two tokens
        // SetCommToken replaces.
        const std::string reqno = QMBExchangeDealRequest::GetReno();
        std::string reply = "Action=132\r\n" + reqno + "Token=FRESH\r\n";
        CommNotifyInfo info;
        info.m_pData = reply.data();
        info.m_nTotal = static_cast<std::int32_t>(reply.size());
        QMBCJyDataParse parser;
        parser.NewExecute(&info);
        parser.SetCommToken();
        EXPECT_STREQ(g_pJYLoginData->m_token, "FRESH");
        EXPECT_STREQ(g_pJYLoginData->m_xyToken, "XYT2");
    }
}

// ---- token setters and checks ---------------------------------------------------

TEST_F(RequestHeaderTest, SessionRecordRefusesValuesThatWouldAddLinesToEveryHeader) {
    struct Field {
        const char* name;
        // A pointer to the whole array, and not to its first character, keeps the size in the
        // type, as CopyField takes the array itself.
        char (*field)[JYServiceLoginData::kFieldSize];
    };
    const Field fields[] = {
        {"service account", &g_pJYLoginData->m_mobilecode}, {"check key", &g_pJYLoginData->m_checkKey},
        {"activation code", &g_pJYLoginData->m_activeCode}, {"trade token", &g_pJYLoginData->m_token},
        {"margin token", &g_pJYLoginData->m_xyToken},       {"version", &g_pJYLoginData->m_version},
    };
    struct Value {
        const char* name;
        std::string text;
        bool kept;
    };
    const Value values[] = {
        {"plain", "13800000000", true},
        {"empty", "", true},
        {"CR LF and a line", "pw\r\nAction=1", false},
        {"LF alone", "pw\nAction=1", false},
        {"CR alone", "pw\rAction=1", false},
        {"NUL inside", std::string("pw\0Action=1", 11), false},
    };
    for (const Field& f : fields) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(f.name) + ": " + v.name);
            // Restores the record for each pair, so a value kept in the last round is not taken
            // for the old value of this one.
            fillRecord();
            const std::string before(JYServiceLoginData::FieldText(*f.field));
            EXPECT_EQ(JYServiceLoginData::CopyField(*f.field, v.text), v.kept);
            EXPECT_EQ(JYServiceLoginData::FieldText(*f.field), v.kept ? v.text : before);
            QMBCHqDataBuffer text;
            text.AddStr("Action=100\r\n");
            // Mode 0 writes the account, check key, activation code and trade token together. The
            // margin token is not among them, so for that field the two checks above carry the
            // test.
            QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, 0, &text);
            const auto lines = linesOf(textOf(text));
            // Counts the lines that begin with "Action=". The caller's own line makes one; a
            // stored "pw\r\nAction=1" would make two.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.rfind("Action=", 0) == 0; }),
                      1)
                << textOf(text);
        }
    }
}

TEST_F(RequestHeaderTest, TokenSettersZeroAndStore) {
    using Setter = bool (*)(const char*, bool);
    struct Case {
        const char* name;
        const char* text;
        bool zero;
        const char* expected;
        // Most cases are accepted, so only the refused ones spell this out. Accepted does not mean
        // changed: a null text without the flag returns true and leaves "OLD".
        bool kept = true;
    };
    // Zeroing comes before the text is checked, so with the flag set a refused text leaves the
    // field empty and not at "OLD". A text that is too long is cut and not refused: the 64-byte
    // field holds 63 characters and the closing zero byte.
    const Case cases[] = {
        {"text stored", "NEW", false, "NEW"},
        {"zero then text", "NEW", true, "NEW"},
        {"zero without text", nullptr, true, ""},
        {"nothing without text or flag", nullptr, false, "OLD"},
        {"long text cut to 63", "0123456789012345678901234567890123456789012345678901234567890123456789", false,
         "012345678901234567890123456789012345678901234567890123456789012"},
        // Every header writes the token on a line of its own.
        {"line break refused", "NEW\r\nAction=1", false, "OLD", false},
        {"lone line feed refused", "NEW\nAction=1", false, "OLD", false},
        {"zero, then a refused text", "NEW\rX", true, "", false},
    };
    struct Field {
        const char* name;
        Setter set;
        char* field;
    };
    const Field fields[] = {
        {"trade token", static_cast<Setter>(&QMBExchangeDealRequest::SetCommToken), g_pJYLoginData->m_token},
        {"margin token", &QMBExchangeDealRequest::SetCommXYToken, g_pJYLoginData->m_xyToken},
    };
    for (const Field& f : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            // Each case starts from a known value, which tells "left alone" from "emptied".
            std::strcpy(f.field, "OLD");
            EXPECT_EQ(f.set(c.text, c.zero), c.kept);
            EXPECT_STREQ(f.field, c.expected);
        }
    }
}

TEST_F(RequestHeaderTest, ReplyTokenBecomesTheTradeToken) {
    std::string reply = "Action=100\r\nToken=LOGIN-TOKEN\r\n";
    CommNotifyInfo info;
    info.m_pData = reply.data();
    info.m_nTotal = static_cast<std::int32_t>(reply.size());
    QMBCJyDataParse parser;
    parser.NewExecute(&info);
    QMBExchangeDealRequest::SetCommToken(&parser);
    EXPECT_STREQ(g_pJYLoginData->m_token, "LOGIN-TOKEN");

    // A parser that was never given a reply has no token. Neither it nor a null parser may wipe
    // the token stored just before.
    QMBCJyDataParse noToken;
    QMBExchangeDealRequest::SetCommToken(&noToken);
    // The cast selects the parser form; a bare nullptr would fit the text form as well.
    QMBExchangeDealRequest::SetCommToken(static_cast<const QMBCJyDataParse*>(nullptr));
    EXPECT_STREQ(g_pJYLoginData->m_token, "LOGIN-TOKEN");
}

TEST_F(RequestHeaderTest, TextChecks) {
    struct Case {
        const char* text;
        bool rightMobileCode;
        bool digital;
        bool digitalChar;
    };
    // IsRightMobileCode asks only for eleven characters, counted as characters and not as bytes,
    // and does not ask for digits: the last case has 13 bytes but eleven characters and passes.
    // IsDigtal takes digits only, IsDigtalChar also ASCII letters. Signs, blanks and the empty
    // text fail both.
    const Case cases[] = {
        {"13800138000", true, true, true},
        {"1380013800", false, true, true},
        {"", false, false, false},
        {"12a45", false, false, true},
        {"abcXYZ09", false, false, true},
        {"ab-12", false, false, false},
        {"-12", false, false, false},
        {"12 3", false, false, false},
        {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87", false, false, false},  // four characters, 12 bytes
        {"\xe4\xb8\xad" "0123456789", true, false, false},                           // eleven characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QMBExchangeDealRequest::IsRightMobileCode(c.text), c.rightMobileCode);
        EXPECT_EQ(QMBExchangeDealRequest::IsDigtal(c.text), c.digital);
        EXPECT_EQ(QMBExchangeDealRequest::IsDigtalChar(c.text), c.digitalChar);
    }
    EXPECT_FALSE(QMBExchangeDealRequest::IsRightMobileCode(nullptr));
    EXPECT_FALSE(QMBExchangeDealRequest::IsDigtal(nullptr));
    EXPECT_FALSE(QMBExchangeDealRequest::IsDigtalChar(nullptr));
}

TEST_F(RequestHeaderTest, ExitErrorsAreTheThreeSessionEnds) {
    struct Case {
        std::int32_t error;
        bool exit;
    };
    // The false cases lie next to the real codes or differ only in sign, so a test by range or by
    // absolute value would fail here.
    const Case cases[] = {{-207001, true}, {-204009, true},  {-204007, true}, {0, false},
                          {-1, false},     {-204008, false}, {207001, false}, {-207000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(QMBExchangeDealRequest::IsExitError(c.error), c.exit);
    }
}

// ---- the debug log ----------------------------------------------------------------

TEST_F(RequestHeaderTest, NoRequestTextOrTokenReachesTheDebugLog) {
    testsupport::TempDir home(true);
    // The data path is cached, so it is dropped before the first log line is written and once more
    // at the end, so that no other test inherits this one's folder.
    QMBCMacFilePath::ResetPathCache();
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->m_nDebugInfo = 1;

    // The slot is moved away from 3 so that the reply below, whose number 23 ends in slot digit 3,
    // does not match the session. That mismatch is what produces the expected log line with OLD:1
    // and Now:3.
    g_pJYLoginData->m_nSlot = 1;
    // These modes between them write the account, check key, activation code and both tokens, so
    // each of the values searched for below has passed through a header.
    for (std::int32_t mode : {0, 16, 20, 48}) header(mode);
    QMBCHqDataBuffer more;
    QMBExchangeDealRequest::GGAddHeaderEx(kHeaderKey, 0, &more);
    QMBExchangeDealRequest::AddHeaderInfo(kHeaderKey, &more);
    std::string reply = "Action=132\r\nReqno=23\r\nToken=SECRET-TOKEN\r\n";
    CommNotifyInfo info;
    info.m_pData = reply.data();
    info.m_nTotal = static_cast<std::int32_t>(reply.size());
    QMBCJyDataParse parser;
    parser.NewExecute(&info);
    parser.SetCommToken();

    // The log has to be read before the path cache is reset, as its place is worked out from the
    // current data path.
    const std::string log =
        testsupport::readFile(QMBCMacFilePath::GetAppDataPath() + std::string("Log/QMBlog.dat"));
    g_pDefStyle.reset();
    QMBCMacFilePath::ResetPathCache();

    // This line has to be found first: it proves that the log was on and was read, without which
    // the absence of the values below would also hold for an empty file.
    EXPECT_NE(log.find("Token串号了,OLD:1,Now:3\r\n"), std::string::npos) << log;
    for (const char* secret : {"SECRET-TOKEN", "TOK1", "XYT2", "CK9", "13800138000", "mobilecode", "Reqno"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// ---- the device identifier ----------------------------------------------------------

TEST(DeviceIdentifierTest, GivesWhatTheLaunchSavedOrEmpty) {
    // This test runs without the session fixture, so it puts the global identifier back itself.
    const std::string saved = GetSysUDID();
    SetSysUDID("");
    EXPECT_EQ(GetSysUDID(), "");
    SetSysUDID("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(GetSysUDID(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    SetSysUDID(saved);
}

}  // namespace

// ---- session values that would add lines --------------------------------------

namespace {

using RecordField = char (JYServiceLoginData::*)[JYServiceLoginData::kFieldSize];

// The field is held as a pointer to member, not as an address, so the table can be built before a
// session record exists and is applied to the current one when it is used.
struct SessionField {
    const char* name;
    RecordField field;
};

// The names also serve as keys: the header table below lists the fields it writes by these same
// words, and a different spelling would count as a field that is not written.
const SessionField kSessionFields[] = {
    {"service account", &JYServiceLoginData::m_mobilecode}, {"check key", &JYServiceLoginData::m_checkKey},
    {"activation code", &JYServiceLoginData::m_activeCode}, {"trade token", &JYServiceLoginData::m_token},
    {"margin token", &JYServiceLoginData::m_xyToken},
};

// Values that reach the record past its setters: written straight into the
// field, as a server's reply or an older record could leave them.
const char* const kBreakingValues[] = {"X\r\nAction=1", "X\nAction=1", "X\rAction=1"};

// Goes round CopyField, which would refuse these texts. Clearing the field first and copying at
// most 63 characters keeps a zero byte at the end.
void putRaw(RecordField field, const char* text) {
    char(&f)[JYServiceLoginData::kFieldSize] = g_pJYLoginData->*field;
    std::memset(f, 0, sizeof f);
    std::strncpy(f, text, sizeof f - 1);
}

}  // namespace

// Tries each field with each header and each kind of line break, 5 * 10 * 3 = 150 combinations. A
// header must refuse when it would write the broken field and must work as usual when it would
// not.
TEST_F(RequestHeaderTest, SessionValuesWithLineBreaksRefuseEveryHeaderThatWritesThem) {
    using Write = std::int32_t (*)(QMBCHqDataBuffer*);
    struct Header {
        const char* name;
        Write write;
        std::vector<std::string> writes;  // the fields this header writes
    };
    // What the Hong Kong header writes in mode 0. The margin token is missing on purpose, since
    // that header uses the trade token in its margin mode too.
    const std::vector<std::string> all = {"service account", "check key", "activation code", "trade token"};
    const Header headers[] = {
        {"ordinary 16", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeader(kHeaderKey, b); },
         {"service account", "check key", "trade token"}},
        {"without token 20", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderNOToken(kHeaderKey, b); },
         {"service account", "check key"}},
        {"margin 48", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddRZRQHeader(kHeaderKey, b); },
         {"service account", "check key", "margin token"}},
        {"activation 4", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, 4, b); },
         {"service account", "check key", "activation code"}},
        {"without account 17", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, 17, b); },
         {"check key", "trade token"}},
        {"without check key 18",
         [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, 18, b); },
         {"service account", "trade token"}},
        {"bare 23", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderEx(kHeaderKey, 23, b); }, {}},
        {"Hong Kong 0", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GGAddHeaderEx(kHeaderKey, 0, b); }, all},
        {"Hong Kong 16", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GGAddHeaderEx(kHeaderKey, 16, b); },
         {"service account", "check key", "trade token"}},
        {"information", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::AddHeaderInfo(kHeaderKey, b); },
         {"service account", "check key"}},
    };
    for (const SessionField& f : kSessionFields) {
        for (const Header& h : headers) {
            for (const char* value : kBreakingValues) {
                SCOPED_TRACE(std::string(f.name) + " in the " + h.name + " header: " + reqtest::joinLines({value}));
                fillRecord();
                QMBExchangeDealRequest::ResetWriterState(0);
                putRaw(f.field, value);
                // Decides which outcome is expected. A broken trade token, for instance, has to
                // stop the ordinary header 16 but not the margin header 48, which writes the
                // margin token.
                const bool writes = std::find(h.writes.begin(), h.writes.end(), f.name) != h.writes.end();

                QMBCHqDataBuffer buffer;
                buffer.AddStr("Action=100\r\n");
                const std::int32_t length = h.write(&buffer);
                if (writes) {
                    // The values have to be checked before the first line is written and before a
                    // number is drawn; a check made line by line would leave half a header behind
                    // the caller's text and a gap in the numbering.
                    EXPECT_EQ(length, 0);
                    EXPECT_EQ(textOf(buffer), "Action=100\r\n") << "nothing of the header is written";
                    EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n") << "no number was taken";
                } else {
                    EXPECT_EQ(length, buffer.size()) << "a field the header leaves out does not matter";
                    const auto lines = linesOf(textOf(buffer));
                    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Action=100"), 1);
                    // Mode 23 writes none of these fields and so takes this branch for all five;
                    // the broken text in the record must not turn up in its output.
                    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Action=1"), 0);
                }
            }
        }
    }
}

// Takes the refusal one level up: a request builder whose header is refused has to return 0 as
// well and must not leave its own lines in the buffer without a header.
TEST_F(RequestHeaderTest, ABuilderRefusedForItsSessionValuesLeavesTheCallersBufferAndLogsTheFieldOnly) {
    using Build = std::int32_t (*)(QMBCHqDataBuffer*);
    struct Builder {
        const char* name;
        Build build;
        RecordField field;  // one field the builder's header writes
    };
    const Builder builders[] = {
        {"broker list, trade token", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GetQSList(kHeaderKey, b); },
         &JYServiceLoginData::m_token},
        {"service login, check key", [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::SysLogin(b, kHeaderKey); },
         &JYServiceLoginData::m_checkKey},
        {"activated login, activation code",
         [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::SysActiveLogin(b, kHeaderKey); },
         &JYServiceLoginData::m_activeCode},
        {"margin login, margin token",
         [](QMBCHqDataBuffer* b) {
             // A lambda that captures nothing can be stored as a plain function pointer, so the
             // login data it needs lives inside it. Being static, the zeroed record is still there
             // after the call returns.
             static const JYLoginData d{};
             return QMBExchangeDealRequest::RZRQLogin(&d, b);
         },
         &JYServiceLoginData::m_xyToken},
        {"Hong Kong login cancel, service account",
         [](QMBCHqDataBuffer* b) {
             static const JYLoginData d{};
             return QMBExchangeDealRequest::GGJYLoginCancel(&d, b);
         },
         &JYServiceLoginData::m_mobilecode},
        {"scrolling news, service account",
         [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GetScrollerNews(true, b, kHeaderKey); },
         &JYServiceLoginData::m_mobilecode},
        {"advisor list, trade token",
         [](QMBCHqDataBuffer* b) { return QMBExchangeDealRequest::GetKuHuJingLi(kHeaderKey, b); },
         &JYServiceLoginData::m_token},
    };
    testsupport::TempDir home(true);
    QMBCMacFilePath::ResetPathCache();
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->m_nDebugInfo = 1;
    for (const Builder& b : builders) {
        SCOPED_TRACE(b.name);
        fillRecord();
        QMBExchangeDealRequest::ResetWriterState(0);
        {
            QMBCHqDataBuffer clean;
            // Shows first that the builder does write with a good record, so the 0 expected below
            // comes from the broken value and not from some other missing input.
            ASSERT_GT(b.build(&clean), 0) << "the builder writes with a clean record";
        }
        // The good run has drawn a number, so the counter goes back to 0; otherwise the check for
        // Reqno=13 at the end of the loop would fail.
        QMBExchangeDealRequest::ResetWriterState(0);
        putRaw(b.field, "Secret-Value\r\nAction=1");
        QMBCHqDataBuffer buffer;
        // Text already in the buffer shows the difference between leaving it alone and clearing
        // it.
        buffer.AddStr("KEPT");
        EXPECT_EQ(b.build(&buffer), 0);
        EXPECT_EQ(textOf(buffer), "KEPT");
        EXPECT_STREQ(QMBExchangeDealRequest::GetReno(), "Reqno=13\r\n") << "no number was taken";
    }
    const std::string log =
        testsupport::readFile(QMBCMacFilePath::GetAppDataPath() + std::string("Log/QMBlog.dat"));
    g_pDefStyle.reset();
    QMBCMacFilePath::ResetPathCache();
    // The log names the field so that a refusal can be traced, here for the service login case,
    // but holds no part of its value.
    EXPECT_NE(log.find("request refused: the session's check key holds a line break"), std::string::npos) << log;
    EXPECT_EQ(log.find("Secret-Value"), std::string::npos) << "the value never reaches the log";
}

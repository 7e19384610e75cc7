// The SMS sender against a fake modem on the far side of a pseudo-terminal:
// the exact byte stream, hostile numbers and texts, the modem's error
// answers, silence, hang-up and devices that cannot be opened. Time moves
// only on the virtual clock.
#include "platform/AlertPresenter.h"
#include "platform/SerialPort.h"
#include "shell/QMBCSendMessage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Result = QMBCSendMessage::Result;

// Gives failures a readable name in place of a number. The switch has no default, so a compiler
// that warns about unhandled enumerators points here when Result grows; "?" is reached only by a
// value outside the enum.
const char* resultName(Result r) {
    switch (r) {
        case Result::Sent: return "Sent";
        case Result::NoDevice: return "NoDevice";
        case Result::InvalidNumber: return "InvalidNumber";
        case Result::ModemError: return "ModemError";
        case Result::TimedOut: return "TimedOut";
        case Result::DeviceFailed: return "DeviceFailed";
    }
    return "?";
}

// The modem end of a pseudo-terminal. It reads what the sender wrote,
// splits it into commands (a line ended by CR LF, or after a "> " prompt a
// text ended by Ctrl-Z) and answers the n-th command with answers[n]; a
// missing or empty answer is silence.
class FakeModem {
public:
    // Any failing step returns early and leaves the slave path empty. ready() then answers false,
    // and the tests assert on it before they use the path.
    FakeModem() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // ptsname returns a buffer that its next call may overwrite. The string copy matters
        // because some tests have two modems at once.
        m_slave = ::ptsname(m_master);
    }
    ~FakeModem() { hangUp(); }

    bool ready() const { return m_master >= 0 && !m_slave.empty(); }
    const std::string& devicePath() const { return m_slave; }
    // Closing the master is what the sender sees as a lost line. Setting the descriptor to -1
    // makes a second call harmless, so the destructor can't close a number that has since been
    // given to another file.
    void hangUp() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

    // Indexed by command: 0 answers the text mode line, 1 the number, 2 the message text.
    std::vector<std::string> answers;
    bool echo = false;
    std::string received;           // every byte the sender wrote
    // Held without their terminators. The size doubles as the index of the next command, which
    // both the echo and the choice of the answer depend on.
    std::vector<std::string> commands;

    // One turn of the modem: drain what the sender wrote, then answer every complete command in
    // it. The sender sees the answers only when the run loop next lets it poll, so tests alternate
    // between advancing the clock and calling this.
    void step() {
        if (m_master < 0) return;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;  // nothing yet (EAGAIN), or the sender closed (EIO)
            received.append(buffer, static_cast<std::size_t>(n));
            // A command that is cut off stays here until a later step brings its end.
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
        for (;;) {
            // The same bytes mean different things in the two modes: inside a text only Ctrl-Z
            // ends it, so a CR LF there would be part of the message.
            const std::size_t end = m_inText ? m_pending.find('\x1A') : m_pending.find("\r\n");
            if (end == std::string::npos) return;
            const std::string command = m_pending.substr(0, end);
            // Removes the terminator too, one byte for Ctrl-Z and two for CR LF.
            m_pending.erase(0, end + (m_inText ? 1 : 2));
            m_inText = false;
            // With two commands already stored this is the third, the message text, and its echo
            // gets no line end. The text "ERROR" thus comes back as "ERROR" directly followed by
            // the answer, the case the sender must not mistake for a refusal.
            std::string reply = echo ? command + (commands.size() == 2 ? "" : "\r\n") : "";
            // Taken before the push, so the first command gets answers[0].
            const std::size_t index = commands.size();
            commands.push_back(command);
            if (index < answers.size()) reply += answers[index];
            // Text mode starts only if the number command was really answered with a prompt. After
            // a refusal or a plain OK the modem keeps splitting by lines.
            if (reply.find('>') != std::string::npos && command.rfind("AT+CMGS=", 0) == 0) m_inText = true;
            if (!reply.empty()) say(reply);
        }
    }
    // Also used directly by tests that hand out an answer bit by bit. The descriptor is
    // non-blocking and may take fewer bytes than offered, so the count is checked; a failed check
    // leaves only this function, not the test.
    void say(const std::string& bytes) {
        if (m_master < 0) return;
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

private:
    int m_master = -1;
    std::string m_slave;
    std::string m_pending;
    bool m_inText = false;
};

// The three answers of a successful send, in order. The prompt ends in a space with no line end
// after it, so a reader waiting for complete lines wouldn't notice it.
const char kOk[] = "\r\nOK\r\n";
const char kPrompt[] = "\r\n> ";
const char kConfirmed[] = "\r\n+CMGS: 12\r\n\r\nOK\r\n";

// Every test gets its own virtual loop, recorded alerts and modem. The loop is declared first and
// so destroyed last, after the objects used along with it.
class SmsSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setAlertPresenter(&alerts);
        ASSERT_TRUE(modem.ready());
        // The device path is static and shared by all senders, which is why TearDown sets the
        // default again.
        QMBCSendMessage::SetDevicePath(modem.devicePath());
    }
    void TearDown() override {
        QMBCSendMessage::SetDevicePath(QMBCSendMessage::kDefaultDevice);
        // Queued work runs while the recording presenter is still installed. The presenter is
        // taken out next, before the fixture destroys the object it points to.
        loop->runPending();
        platform::setAlertPresenter(nullptr);
    }

    // Sends over the pseudo-terminal; the handler counts and keeps results.
    std::shared_ptr<QMBCSendMessage> start(const std::string& number, const std::string& text) {
        auto sender = QMBCSendMessage::send(number, text, [this](Result r) { results.push_back(r); });
        // The modem reads the first command and may answer at once, but the sender doesn't look at
        // the answer until the clock moves.
        modem.step();
        return sender;
    }
    // Moves the clock in poll steps, the modem answering between them.
    void run(double seconds) {
        // Repeated addition of the poll step can end a hair below the requested time; the small
        // margin keeps that from adding one more poll.
        for (double t = 0; t < seconds - 1e-9; t += QMBCSendMessage::kPollSeconds) {
            loop->advance(QMBCSendMessage::kPollSeconds);
            modem.step();
        }
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& a : alerts.alerts()) out.push_back(a.content.message);
        return out;
    }

    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter alerts;
    FakeModem modem;
    std::vector<Result> results;
};

// Builds the expected line, with the number placed between quotes as it is. A quote or line end
// inside a number would end the command early, which is why such numbers have to be refused.
std::string cmgs(const std::string& number) { return "AT+CMGS=\"" + number + "\"\r\n"; }
const std::string kTextMode = "AT+CMGF=1\r\n";

// Each row plays a whole dialogue and compares every byte the modem received. The stream also
// shows how far a failed send got: a refused text mode stops after the first command, a refused
// number before the text.
TEST_F(SmsSenderTest, TheByteStreamAndTheModemsAnswers) {
    struct Case {
        const char* name;
        std::string number;
        std::string text;
        bool echo;
        std::vector<std::string> answers;
        std::string stream;  // everything the modem receives
        Result result;
    };
    // Twenty digits is the longest number accepted, the leading plus not counted. The refusal test
    // has the neighbours with 21.
    const std::string twentyDigits = "+12345678901234567890";
    // In the control byte row the explicit length 15 carries the text past its embedded NUL; the
    // tab is dropped as well, leaving "abcdef". A text of nothing but control bytes is still sent,
    // as an empty message closed by Ctrl-Z. A +CMGS line without its OK, or an OK without a
    // prompt, counts as no answer and times out.
    const Case cases[] = {
        {"plain", "+8613800138000", "hello", false, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("+8613800138000") + "hello\x1A", Result::Sent},
        {"control bytes dropped", "13800138000", std::string("a\x1A" "b\x1B" "c\r\nd\0e\x7F\tf\x01", 15), false,
         {kOk, kPrompt, kConfirmed}, kTextMode + cmgs("13800138000") + "abcdef\x1A", Result::Sent},
        {"Ctrl-Z alone is no text", "10086", "\x1A\x1A\x1B", false, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("10086") + "\x1A", Result::Sent},
        {"Chinese kept as UTF-8", "10086", "你好，世界", false, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("10086") + "你好，世界\x1A", Result::Sent},
        {"twenty digits", twentyDigits, "x", false, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs(twentyDigits) + "x\x1A", Result::Sent},
        {"quotes and AT in the text", "10086", "\"AT+CMGD=1,4\"", false, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("10086") + "\"AT+CMGD=1,4\"\x1A", Result::Sent},
        // An echoing modem repeats the text before its answer: a text that
        // reads like an answer is not one.
        {"echoed text ERROR", "10086", "ERROR", true, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("10086") + "ERROR\x1A", Result::Sent},
        {"echoed text +CMGS OK, then refused", "10086", "+CMGS: 1 OK", true,
         {kOk, kPrompt, "\r\n+CMS ERROR: 500\r\n"}, kTextMode + cmgs("10086") + "+CMGS: 1 OK\x1A",
         Result::ModemError},
        {"echo, answered", "10086", "hi", true, {kOk, kPrompt, kConfirmed},
         kTextMode + cmgs("10086") + "hi\x1A", Result::Sent},
        // Failures.
        {"text mode refused", "10086", "hi", false, {"\r\nERROR\r\n"}, kTextMode, Result::ModemError},
        {"number refused", "10086", "hi", false, {kOk, "\r\n+CME ERROR: 10\r\n"}, kTextMode + cmgs("10086"),
         Result::ModemError},
        {"message refused", "10086", "hi", false, {kOk, kPrompt, "\r\n+CMS ERROR: 500\r\n"},
         kTextMode + cmgs("10086") + "hi\x1A", Result::ModemError},
        {"confirmation without OK", "10086", "hi", false, {kOk, kPrompt, "\r\n+CMGS: 12\r\n"},
         kTextMode + cmgs("10086") + "hi\x1A", Result::TimedOut},
        {"OK but no prompt", "10086", "hi", false, {kOk, kOk}, kTextMode + cmgs("10086"), Result::TimedOut},
        {"silent modem", "10086", "hi", false, {}, kTextMode, Result::TimedOut},
        {"no confirmation", "10086", "hi", false, {kOk, kPrompt}, kTextMode + cmgs("10086") + "hi\x1A",
         Result::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal per row, so received starts empty and a late byte of one dialogue can't
        // turn up in the next.
        FakeModem peer;
        ASSERT_TRUE(peer.ready());
        peer.echo = c.echo;
        peer.answers = c.answers;
        QMBCSendMessage::SetDevicePath(peer.devicePath());
        std::vector<Result> heard;
        auto sender = QMBCSendMessage::send(c.number, c.text, [&](Result r) { heard.push_back(r); });
        ASSERT_TRUE(sender);
        peer.step();
        // The limit of 700 polls keeps a send that never finishes from looping forever; the size
        // check below then fails instead.
        for (int i = 0; i < 700 && heard.empty(); ++i) {
            loop->advance(QMBCSendMessage::kPollSeconds);
            peer.step();
        }
        run(1.0);  // nothing more arrives after the end
        EXPECT_EQ(peer.received, c.stream);
        // Exactly one result is required, even after the extra second. This must be an ASSERT
        // because the next line reads heard[0].
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_STREQ(resultName(heard[0]), resultName(c.result));
        EXPECT_TRUE(sender->finished());
        // The handler refers to this row's heard, so whatever is still queued runs before that
        // vector goes away.
        loop->runPending();
    }
    // Only the failure alert, once per failed row.
    int failed = 0;
    // Alerts pile up over the whole loop, so the total is compared: eight rows fail and eight
    // succeed, which makes eight equal messages and none for a success.
    for (const Case& c : cases) failed += c.result != Result::Sent;
    EXPECT_EQ(alertMessages(), std::vector<std::string>(failed, QMBCSendMessage::kFailedMessage));
}

// A number may have one leading plus and then 1 to 20 ASCII digits. Anything else ends with
// InvalidNumber and the failure alert, and the modem gets no byte.
TEST_F(SmsSenderTest, HostileNumbersAreRefusedBeforeAnythingIsWritten) {
    // The length 7 keeps the digits behind the embedded NUL; without it the string would end at
    // "138" and be a valid number. Full-width digits look like numbers but are other characters in
    // UTF-8.
    const std::string numbers[] = {
        "",
        "+",
        "++8613800138000",
        "138 0013 8000",
        "+86-138",
        "-13800138000",
        "13800\"\r\nATD112;",
        "138\x1A",
        "138\x1B",
        std::string("138\0" "999", 7),
        "１３８００１３８０００",  // full-width digits
        "+123456789012345678901",  // 21 digits
        "123456789012345678901",
        "8613800138000+",
    };
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        // The modem is ready to play a full send, so a number that slipped through would run on to
        // Sent instead of stopping in silence.
        modem.answers = {kOk, kPrompt, kConfirmed};
        results.clear();
        alerts.clear();
        auto sender = start(number, "hi");
        EXPECT_FALSE(sender);
        run(1.0);
        // received is not cleared between rows, so a byte written for an earlier number would show
        // here too.
        EXPECT_EQ(modem.received, "");
        EXPECT_EQ(results, std::vector<Result>{Result::InvalidNumber});
        EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBCSendMessage::kFailedMessage});
    }
    // An opened device given an invalid number is closed unwritten.
    std::vector<Result> heard;
    // This overload takes a device that is already open, and it differs in what it returns: a
    // sender that is already finished, where the one taking only number and text returns null.
    auto sender = QMBCSendMessage::send("12a", "hi", QMBCSendMessage::smsConnect(),
                                        [&](Result r) { heard.push_back(r); });
    ASSERT_TRUE(sender);
    EXPECT_TRUE(sender->finished());
    run(1.0);
    EXPECT_EQ(modem.received, "");
    EXPECT_EQ(heard, std::vector<Result>{Result::InvalidNumber});
}

TEST_F(SmsSenderTest, TheCallReturnsBeforeTheModemAnswers) {
    modem.answers = {kOk, kPrompt, kConfirmed};
    // The modem's OK to the first command is already waiting in the terminal when start returns.
    // No result can come yet, because the sender reads only while the loop runs.
    auto sender = start("10086", "hi");
    ASSERT_TRUE(sender);
    // The first command is out, nothing is answered yet, the caller goes on.
    EXPECT_EQ(modem.received, kTextMode);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(sender->finished());
    sender.reset();  // the sender keeps itself until it is done
    run(1.0);
    EXPECT_EQ(results, std::vector<Result>{Result::Sent});
    EXPECT_TRUE(alerts.alerts().empty());
}

// Two limits apply: a short one for each command and a longer one for the network's confirmation
// once the text is out.
TEST_F(SmsSenderTest, EachCommandWaitsItsOwnTimeOut) {
    // Two answers only, so the modem falls silent after the text and the sender waits for the
    // confirmation.
    modem.answers = {kOk, kPrompt};
    auto sender = start("10086", "hi");
    run(0.3);
    ASSERT_EQ(modem.received, kTextMode + cmgs("10086") + "hi\x1A");
    // The network's confirmation may take long: not the 5 s of a command.
    run(QMBCSendMessage::kCommandTimeout + 1);
    EXPECT_TRUE(results.empty());
    // Brings the time since the first 0.3 s to kSendTimeout - 1: first kCommandTimeout + 1, now
    // the rest. The text went out within those 0.3 s, so the wait is still under the limit here,
    // and the following second takes it over.
    run(QMBCSendMessage::kSendTimeout - QMBCSendMessage::kCommandTimeout - 2);
    EXPECT_TRUE(results.empty());
    run(1.0);
    EXPECT_EQ(results, std::vector<Result>{Result::TimedOut});

    // A silent modem fails a command after 5 s, not before.
    FakeModem silent;
    ASSERT_TRUE(silent.ready());
    QMBCSendMessage::SetDevicePath(silent.devicePath());
    results.clear();
    sender = QMBCSendMessage::send("10086", "hi", [this](Result r) { results.push_back(r); });
    // Stops 0.15 s short of the limit; the next advance of 0.3 s ends 0.15 s past it, which leaves
    // room for the poll step on both sides.
    loop->advance(QMBCSendMessage::kCommandTimeout - 0.15);
    EXPECT_TRUE(results.empty());
    loop->advance(0.3);
    EXPECT_EQ(results, std::vector<Result>{Result::TimedOut});
}

// The sender has to collect bytes over several polls, since a terminal may deliver an answer in
// pieces of any size.
TEST_F(SmsSenderTest, AnswersInPiecesAreJoined) {
    auto sender = start("10086", "hi");
    // The cuts fall inside "OK", between CR and LF, before the prompt and inside "+CMGS".
    const std::vector<std::string> pieces = {"\r\nO", "K\r", "\n", "\r\n", "> ", "\r\n+CM", "GS: 3\r\n\r\nO", "K\r\n"};
    for (const std::string& p : pieces) {
        // The answers list is empty, so step() only records and these pieces are all the sender
        // hears. The pause after each lets it poll and see the piece on its own.
        modem.say(p);
        run(0.1);
    }
    EXPECT_EQ(modem.received, kTextMode + cmgs("10086") + "hi\x1A");
    EXPECT_EQ(results, std::vector<Result>{Result::Sent});
}

TEST_F(SmsSenderTest, AHungUpModemFailsTheSend) {
    modem.answers = {kOk};
    auto sender = start("10086", "hi");
    run(0.2);
    ASSERT_EQ(modem.received, kTextMode + cmgs("10086"));
    modem.hangUp();
    run(0.3);
    EXPECT_EQ(results, std::vector<Result>{Result::DeviceFailed});
    EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBCSendMessage::kFailedMessage});
}

// A missing file, a regular file, a directory and an empty path all end alike: no sender, one
// NoDevice result and one alert with its own message, not the general failure text.
TEST_F(SmsSenderTest, ADeviceThatCannotBeOpenedShowsTheAlertOnce) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("plain-file"), "not a terminal");
    const std::string paths[] = {dir.file("missing-device"), dir.file("plain-file"), dir.path(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        QMBCSendMessage::SetDevicePath(path);
        alerts.clear();
        results.clear();
        EXPECT_FALSE(start("10086", "hi"));
        run(1.0);
        EXPECT_EQ(results, std::vector<Result>{Result::NoDevice});
        EXPECT_EQ(alertMessages(), std::vector<std::string>{QMBCSendMessage::kNoDeviceMessage});
    }
    EXPECT_EQ(modem.received, "");
    // Nothing without a device, not even a call of the handler.
    int calls = 0;
    EXPECT_FALSE(QMBCSendMessage::send("10086", "hi", nullptr, [&](Result) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

// Opens the port directly, without a sender, and reads the settings back from the terminal. A
// leftover line setting would alter the bytes: ICRNL turns CR into LF on input, and ECHO would
// send the modem's answers back to it.
TEST_F(SmsSenderTest, TheDeviceIsSetUpRawAt115200) {
    std::string why;
    auto port = platform::SerialPort::open(modem.devicePath(), &why);
    ASSERT_TRUE(port) << why;
    termios t{};
    ASSERT_EQ(::tcgetattr(port->descriptor(), &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), speed_t(B115200));
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B115200));
    // The character size is a field of several bits, so it is masked with CSIZE and compared as a
    // whole; testing for CS8 alone wouldn't do that.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL | HUPCL | CRTSCTS), tcflag_t(CREAD | CLOCAL | HUPCL | CRTSCTS));
    EXPECT_EQ(t.c_iflag & (IGNBRK | IGNPAR), tcflag_t(IGNBRK | IGNPAR));
    EXPECT_EQ(t.c_iflag & (INPCK | ISTRIP | ICRNL | IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    // VTIME counts tenths of a second, so 5 stands for half a second. With VMIN 0 a blocking read
    // would return after that time even without data.
    EXPECT_EQ(t.c_cc[VTIME], 5);
    // Never blocks: nothing has arrived, and the read says so at once.
    EXPECT_EQ(port->read(), std::optional<std::string>(""));
    // The result is the number of bytes taken: "AT" and the two line end characters make 4.
    EXPECT_EQ(port->write("AT\r\n"), std::optional<std::size_t>(4));
    modem.step();
    EXPECT_EQ(modem.received, "AT\r\n");
    modem.say("OK");
    EXPECT_EQ(port->read(), std::optional<std::string>("OK"));
    modem.hangUp();
    // The two empty cases differ: an empty string means nothing has arrived yet, nullopt means the
    // line is gone. The sender's callers see that difference as TimedOut against DeviceFailed.
    EXPECT_EQ(port->read(), std::nullopt);
}

}  // namespace

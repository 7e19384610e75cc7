/*
 * Sends one text message through a modem on a serial device, using AT commands. send checks the
 * number, opens the port and creates the sender; start queues the first command, and a repeating
 * timer calls poll, which writes, reads and lets advance pick the next step. m_out holds bytes not
 * yet written, m_answer the reply to the current command and m_deadline its time limit. Each way
 * out of a started send goes through finish, which reports the result once.
 */
#include "shell/QMBCSendMessage.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"

#include <vector>

namespace {

std::string& devicePath() {
    static std::string path = QMBCSendMessage::kDefaultDevice;
    return path;
}

// The modem's answer as lines, line ends and surrounding blanks removed.
std::vector<std::string> linesOf(const std::string& answer) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : answer) {
        // Either character ends a line and empty lines are dropped, so "\r\nOK\r\n" yields the
        // single line "OK".
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) {
        while (!l.empty() && l.back() == ' ') l.pop_back();
        while (!l.empty() && l.front() == ' ') l.erase(l.begin());
    }
    return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& exact) {
    for (const std::string& l : lines)
        if (l == exact) return true;
    return false;
}

bool hasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return true;
    return false;
}

// The two numbered errors are matched by their start because a code follows, as in "+CMS ERROR:
// 500".
bool isError(const std::vector<std::string>& lines) {
    return hasLine(lines, "ERROR") || hasLineStarting(lines, "+CMS ERROR") || hasLineStarting(lines, "+CME ERROR");
}

}  // namespace

void QMBCSendMessage::SetDevicePath(const std::string& path) { devicePath() = path; }

const std::string& QMBCSendMessage::DevicePath() { return devicePath(); }

bool QMBCSendMessage::IsValidNumber(const std::string& number) {
    // A leading plus is not counted as a digit, so "+" alone has none and fails.
    const std::size_t start = !number.empty() && number[0] == '+' ? 1 : 0;
    const std::size_t digits = number.size() - start;
    if (digits < 1 || digits > kMaxNumberDigits) return false;
    for (std::size_t i = start; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9') return false;
    return true;
}

std::string QMBCSendMessage::WithoutControlBytes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes must go because 0x1A ends the message and a line end would upset the echo
        // handling in advance. The unsigned cast lets UTF-8 bytes from 0x80 up pass; as signed
        // values they would fall below 0x20.
        if (b >= 0x20 && b != 0x7F) out += c;
    }
    return out;
}

std::unique_ptr<platform::SerialPort> QMBCSendMessage::smsConnect() {
    std::string why;
    std::unique_ptr<platform::SerialPort> device = platform::SerialPort::open(DevicePath(), &why);
    if (!device) {
        QMBCMacFilePath::WriteLog("SMS: no serial device: " + why);
        OrvMsgBox(kNoDeviceMessage);
    }
    return device;
}

std::shared_ptr<QMBCSendMessage> QMBCSendMessage::send(const std::string& number, const std::string& text,
                                                       std::unique_ptr<platform::SerialPort> device,
                                                       Completion done) {
    if (!device) return nullptr;
    std::shared_ptr<QMBCSendMessage> sender(new QMBCSendMessage(std::move(device), std::move(done)));
    // The sender owns itself until finish, so the caller may drop the returned pointer. This must
    // precede start, which can already finish.
    sender->m_self = sender;
    sender->start(number, text);
    return sender;
}

std::shared_ptr<QMBCSendMessage> QMBCSendMessage::send(const std::string& number, const std::string& text,
                                                       Completion done) {
    // Checked before the port is opened, so a bad number never touches the device. start checks
    // again for callers that bring their own port.
    if (!IsValidNumber(number)) {
        OrvMsgBox(kFailedMessage);
        if (done) done(Result::InvalidNumber);
        return nullptr;
    }
    std::unique_ptr<platform::SerialPort> device = smsConnect();
    if (!device) {
        if (done) done(Result::NoDevice);
        return nullptr;
    }
    // A failure is shown before the caller's completion runs. A missing device never gets here, as
    // smsConnect has shown its own message.
    return send(number, text, std::move(device), [done = std::move(done)](Result result) {
        if (result != Result::Sent) OrvMsgBox(kFailedMessage);
        if (done) done(result);
    });
}

QMBCSendMessage::QMBCSendMessage(std::unique_ptr<platform::SerialPort> device, Completion done)
    : m_device(std::move(device)), m_done(std::move(done)) {}

QMBCSendMessage::~QMBCSendMessage() = default;

void QMBCSendMessage::start(const std::string& number, const std::string& text) {
    if (!IsValidNumber(number)) {
        finish(Result::InvalidNumber);
        return;
    }
    m_number = number;
    m_text = WithoutControlBytes(text);
    command(Step::TextMode, "AT+CMGF=1\r\n");
    // The timer starts before the first poll so that a finish inside that poll can stop it.
    m_poll.start(kPollSeconds, true, [this] { poll(); });
    poll();
}

void QMBCSendMessage::command(Step step, const std::string& bytes) {
    m_step = step;
    m_out += bytes;
    // Dropping the old answer keeps the "OK" of one step from satisfying the next. The deadline
    // also starts anew with each command.
    m_answer.clear();
    m_deadline = platform::runLoop().monotonicSeconds() + (step == Step::Body ? kSendTimeout : kCommandTimeout);
}

bool QMBCSendMessage::flush() {
    if (m_out.empty()) return true;
    const std::optional<std::size_t> taken = m_device->write(m_out);
    if (!taken) {
        QMBCMacFilePath::WriteLog("SMS: writing to the serial device failed");
        finish(Result::DeviceFailed);
        return false;
    }
    // The device may take only part of the bytes: if it takes 4 of the 11 in the first command,
    // the other 7 wait for the next poll.
    m_out.erase(0, *taken);
    return true;
}

void QMBCSendMessage::poll() {
    if (m_finished || !flush()) return;
    const std::optional<std::string> got = m_device->read();
    if (!got) {
        QMBCMacFilePath::WriteLog("SMS: the serial device hung up");
        finish(Result::DeviceFailed);
        return;
    }
    m_answer += *got;
    advance();
    // The second flush sends a command advance has just queued without waiting for the next tick.
    // The deadline is tested last, so an answer read in this turn still counts.
    if (m_finished || !flush()) return;
    if (platform::runLoop().monotonicSeconds() >= m_deadline) {
        QMBCMacFilePath::WriteLog("SMS: the modem did not answer");
        finish(Result::TimedOut);
    }
}

void QMBCSendMessage::advance() {
    // Until the whole command is out, any answer belongs to an earlier one.
    if (!m_out.empty()) return;
    // A copy, because the echo is cut off below while m_answer must stay whole for later reads to
    // add to.
    std::string answer = m_answer;
    if (m_step == Step::Body) {
        // A modem that echoes repeats the text up to the first line end; the
        // text holds no line end, so nothing it says counts as an answer.
        const std::size_t end = answer.find_first_of("\r\n");
        if (end == std::string::npos) return;
        answer.erase(0, end);
    }
    const std::vector<std::string> lines = linesOf(answer);
    // Tested before the step's own answer, so an error ends the sending at any step.
    if (isError(lines)) {
        QMBCMacFilePath::WriteLog("SMS: the modem answered an error");
        finish(Result::ModemError);
        return;
    }
    switch (m_step) {
        case Step::TextMode:
            if (hasLine(lines, "OK")) command(Step::Number, "AT+CMGS=\"" + m_number + "\"\r\n");
            break;
        // The prompt need not end with a line break, so it is sought in the raw answer rather than
        // in the lines. The 0x1A after the text tells the modem to send it.
        case Step::Number:
            // The number is "+" and digits, so an echoed command holds no ">".
            if (answer.find('>') != std::string::npos) command(Step::Body, m_text + "\x1A");
            break;
        case Step::Body:
            // Both lines are required, and they may arrive in different polls since m_answer keeps
            // growing.
            if (hasLineStarting(lines, "+CMGS:") && hasLine(lines, "OK")) finish(Result::Sent);
            break;
        case Step::Done: break;
    }
}

void QMBCSendMessage::finish(Result result) {
    if (m_finished) return;
    // Set before anything else so that poll, further up the call stack, stops after flush or
    // advance returns.
    m_finished = true;
    m_step = Step::Done;
    m_poll.invalidate();
    // The port is released before the completion runs, so that the completion can open it again
    // for another message.
    m_device.reset();
    // The sender may be inside its own timer's call: it goes on a later turn.
    platform::runLoop().post([keep = std::move(m_self)] {});
    if (m_done) m_done(result);
}

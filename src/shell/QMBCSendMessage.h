#pragma once
// Sends one text message through a GSM modem on a serial device with AT
// commands: text mode ("AT+CMGF=1"), the number ("AT+CMGS=\"…\"") and the
// text ended by Ctrl-Z. Each command waits for the modem's answer ("OK",
// the "> " prompt, then "+CMGS:" and "OK") while a run-loop timer polls the
// device, so the caller's thread never waits; the result reaches the
// completion handler exactly once, on a later turn of the loop or at once
// for a refused number.
//
// The number may hold only an optional leading "+" and 1 to 20 digits; any
// other number is refused before the device is touched. Control bytes
// (below 0x20, and 0x7F; Ctrl-Z 0x1A and ESC 0x1B among them) are dropped
// from the text, so the text can neither end the message early nor cancel
// it, nor break a line that could be taken for the modem's answer.
#include "platform/RunLoop.h"
#include "platform/SerialPort.h"

#include <functional>
#include <memory>
#include <string>

class QMBCSendMessage {
public:
    enum class Result {
        Sent,           // the modem confirmed the message ("+CMGS:" and "OK")
        NoDevice,       // the serial device could not be opened
        InvalidNumber,  // the number is not "+" and digits
        ModemError,     // the modem answered "ERROR", "+CMS ERROR" or "+CME ERROR"
        TimedOut,       // the modem did not answer in time
        DeviceFailed,   // reading or writing the device failed, or it hung up
    };
    using Completion = std::function<void(Result)>;

    static constexpr const char* kDefaultDevice = "/dev/tty.debug";
    static constexpr std::size_t kMaxNumberDigits = 20;
    static constexpr double kPollSeconds = 0.1;
    static constexpr double kCommandTimeout = 5.0;  // text mode and the number
    static constexpr double kSendTimeout = 60.0;    // the network's confirmation of the text
    // The alert when no serial device can be opened.
    static constexpr const char* kNoDeviceMessage = "不支持自动发短信，请退出程序手动发送短信。";
    // The alert of send(number, text) when the message was not confirmed.
    static constexpr const char* kFailedMessage = "短信发送失败，请退出程序手动发送短信。";

    ~QMBCSendMessage();

    // The serial device used (tests point it at a pseudo-terminal).
    static void SetDevicePath(const std::string& path);
    static const std::string& DevicePath();

    // The opened device, or none with the "no device" alert.
    static std::unique_ptr<platform::SerialPort> smsConnect();
    // Starts sending over an opened device; nothing (and no call of done)
    // without one. The sender keeps itself alive until it has finished.
    static std::shared_ptr<QMBCSendMessage> send(const std::string& number, const std::string& text,
                                                 std::unique_ptr<platform::SerialPort> device, Completion done);
    // Checks the number, opens the device (smsConnect) and sends. Every
    // failure is shown as an alert: the "no device" one from smsConnect, the
    // failure alert for the rest; done, when given, hears every result.
    static std::shared_ptr<QMBCSendMessage> send(const std::string& number, const std::string& text,
                                                 Completion done = {});

    static bool IsValidNumber(const std::string& number);
    static std::string WithoutControlBytes(const std::string& text);

    bool finished() const { return m_finished; }

private:
    enum class Step { TextMode, Number, Body, Done };

    QMBCSendMessage(std::unique_ptr<platform::SerialPort> device, Completion done);
    void start(const std::string& number, const std::string& text);
    void poll();
    // Writes what the device takes now; false (finished) on a write error.
    bool flush();
    void advance();
    void finish(Result result);
    void command(Step step, const std::string& bytes);

    std::unique_ptr<platform::SerialPort> m_device;
    Completion m_done;
    Step m_step = Step::TextMode;
    std::string m_number;
    std::string m_text;
    std::string m_out;        // bytes the device has not taken yet
    std::string m_answer;     // what the modem said since the last command
    double m_deadline = 0;    // on the run loop's monotonic clock
    platform::Timer m_poll;
    std::shared_ptr<QMBCSendMessage> m_self;
    bool m_finished = false;
};

#pragma once
// The service side of the test server: the system login by phone and
// password (Action 204), the automatic and activation logins (223), the SMS
// activation code (224), the phone registration (211), the server list
// (25026) and the speed test (213). Test data of the loopback server only.
#include <memory>
#include <string>

namespace testserver {

class TestServer;

namespace service {

inline constexpr char kPhone[] = "13800138000";
inline constexpr char kPassword[] = "246810";
inline constexpr char kActiveCode[] = "135246";
// The check key an automatic login needs: the one the logins hand out.
inline constexpr char kCheckKey[] = "SK2026A1";
inline constexpr int kLoginError = -201;
inline constexpr int kAutoLoginError = -202;
inline constexpr int kActivationError = -203;
// The server's word that the device is barred: the page closes.
inline constexpr int kBarredError = -203009;
inline constexpr char kBarredPhone[] = "13900000000";

// UTF-8; the replies carry them in GBK.
inline constexpr char kLoginMessage[] = "登录成功";
inline constexpr char kLoginErrorMessage[] = "手机号码或密码错误";
inline constexpr char kAutoLoginErrorMessage[] = "自动登录失败，请重新激活";
inline constexpr char kActivationErrorMessage[] = "激活码错误";
inline constexpr char kBarredMessage[] = "该设备已被禁止登录";
inline constexpr char kCodeSentMessage[] = "激活码已发送，请查收短信";
inline constexpr char kRegisteredMessage[] = "注册申请已受理";

}  // namespace service

// What the server list and speed test answer.
struct ServiceSettings {
    std::string serverList = "127.0.0.1&";  // the "Server" value of 25026
    long maxCount = 100;                      // 213
    long volume = 30;
    bool failTest = false;                    // 213 answers ErrorNo below 0
};

// Installs the handlers; the settings are read at every request, so a test
// may change them while the server runs.
void installServiceScript(TestServer& server, std::shared_ptr<ServiceSettings> settings);

}  // namespace testserver

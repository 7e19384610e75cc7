#pragma once
// One request a page of the web home view queued through the bridge, and the
// bridge's message grammar.
//
// A page sends "[JSOCMsgPrefix][JSOCFuncKey]FUNCTION|...|CALLBACK" followed
// by arguments, each after "[JSOCArguKey]" or "[JSOCArguSep]"; several
// messages are joined by "[JSOCMsgSep]". The application answers by running
// CALLBACK with its "%@" replaced by the quoted argument list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMBCHqDataBuffer;
class QMBCJyDataParse;

// The markers the page's bridge script shares with the view.
namespace jsoc {
inline constexpr const char* kScheme = "jsocprotocol";
inline constexpr const char* kQueueHost = "jsochasmessage";
inline constexpr const char* kMsgSep = "[JSOCMsgSep]";
inline constexpr const char* kMsgPrefix = "[JSOCMsgPrefix]";
inline constexpr const char* kFuncKey = "[JSOCFuncKey]";
inline constexpr const char* kArguKey = "[JSOCArguKey]";
inline constexpr const char* kArguSep = "[JSOCArguSep]";
}  // namespace jsoc

class VQWebViewCommData {
public:
    static constexpr std::uint32_t kNotSent = 0xFFFFFFFFu;

    // Function, request text and callback are all there.
    bool IsValud() const { return function && requestURL && callBack; }

    std::uint32_t requestIndex = kNotSent;
    std::uint8_t isRequesting = 0;
    // The requester key the request went out under (0 before).
    std::int32_t requestKey = 0;
    // Times it was sent again after a reply of another action.
    int resendCount = 0;
    std::optional<std::string> function;
    std::optional<std::string> callBack;
    std::optional<std::string> requestURL;
    std::optional<std::string> recvData;
    // None for a head without "|".
    std::optional<std::vector<std::string>> ayParam;
};

namespace jsocbridge {

// Server bytes as UTF-8: as they are when they already are, else read as
// GBK; empty when they are neither.
std::string ServerText(std::string_view bytes);
// The same for a reply's cell or grid (empty when it holds nothing).
std::string ServerText(const QMBCHqDataBuffer& cell);

// The text cut at every occurrence of the separator (a text without it is one piece).
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// The message with its markers removed and the argument markers made alike,
// ready to queue: none when it does not start with the message prefix and
// then the function key.
std::optional<std::string> NormaliseMessage(std::string_view piece);
// The pieces of a fetched queue text: each normalised message, or, for a
// piece that is no message, none in its place (shown to the user).
std::vector<std::pair<std::string, std::optional<std::string>>> SplitQueue(std::string_view queued);

// A request from a normalised message; its requestIndex is kNotSent.
std::shared_ptr<VQWebViewCommData> MakeRequest(const std::string& normalised);

// The value as a single-quoted script string: a backslash before every
// backslash and quote, and line ends and the two Unicode line separators
// escaped so the string stays on one line.
std::string ScriptQuoted(std::string_view value);
// The callback template with "%@" replaced by the argument list: every
// parameter but the last, then the data, each quoted.
std::string AnswerScript(const VQWebViewCommData& request, std::string_view data);

// The page's extended-XML request rewritten: it must be an "extinfo"
// document with a non-empty "func_id", read without DTD or entities; the
// answer holds the same elements, escaped anew, on no more than one line.
// None for anything else.
std::optional<std::string> CleanPageXml(std::string_view xml);

// The information-list rows of a reply (Actions 79, 80, 81) as the page
// reads them: "id|title|count|19110101|0|".
std::vector<std::string> InfoListRows(const QMBCJyDataParse& reply);

}  // namespace jsocbridge

/*
 * Turns text that crosses the web bridge into values the program works with, and back into script
 * for the page. A fetched queue is cut and normalised by SplitQueue, each accepted message becomes
 * a request in MakeRequest, and AnswerScript later combines that request's parameters with the
 * reply data to call back. Two separate paths rebuild XML received from a page and flatten a
 * parsed grid reply into row texts. No function keeps state between calls; input that does not fit
 * yields an empty optional, an empty string or fewer rows.
 */
#include "home/webbridge/VQWebViewCommData.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/TextCodec.h"
#include "platform/XmlReader.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr std::string_view kTemplateMarker = "%@";
constexpr const char* kRootElement = "extinfo";
constexpr const char* kFunctionElement = "func_id";
constexpr const char* kListDate = "19110101";
// Cells of an information-list row the rows are read from.
constexpr std::size_t kNodeCell = 4;
constexpr std::size_t kCountCell = 5;
constexpr std::size_t kKindCell = 6;
// The kind sits at index 6, yet a row needs eight cells before it is looked at; a seven-cell row
// keeps its title whole.
constexpr std::size_t kLeastKindCells = 8;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }


// ASCII names only, without a namespace colon; digits, "-" and "." may follow the first character
// but not lead, so "a1" passes and "1a" does not.
bool isElementName(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && !(i > 0 && more)) return false;
    }
    return true;
}

// Covers element text only, so quotes stay as they are. Line breaks become character references
// because an XML parser turns a raw carriage return into a line feed.
std::string xmlEscapedText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        default: out += c;
        }
    }
    return out;
}

// Gathers the flat children of the root: name and text each.
class PageXmlGatherer : public platform::XmlEventHandler {
public:
    void xmlElementStarted(const std::string& name) override {
        ++m_depth;
        if (m_depth == 1) {
            // Depth 1 is the root, depth 2 its children; anything deeper clears m_flat for good,
            // which rejects the whole document.
            m_rootOk = name == kRootElement;
        } else if (m_depth == 2) {
            m_elements.emplace_back(name, std::string());
        } else {
            m_flat = false;
        }
    }
    void xmlCharacters(const std::string& text) override {
        // Appends, because a parser may deliver one text in several parts. Text directly under the
        // root, such as indentation, is dropped. At depth 2 an element has already been added, so
        // back() is valid.
        if (m_depth == 2) m_elements.back().second += text;
    }
    void xmlElementEnded(const std::string&) override { --m_depth; }

    // Meaningful only after a completed parse. An empty func_id does not count, but one non-empty
    // func_id among several is enough.
    bool acceptable() const {
        if (!m_rootOk || !m_flat) return false;
        bool function = false;
        for (const auto& [name, text] : m_elements) {
            if (!isElementName(name)) return false;
            if (name == kFunctionElement && !text.empty()) function = true;
        }
        return function;
    }
    const std::vector<std::pair<std::string, std::string>>& elements() const { return m_elements; }

private:
    int m_depth = 0;
    bool m_rootOk = false;
    bool m_flat = true;
    std::vector<std::pair<std::string, std::string>> m_elements;
};

}  // namespace

namespace jsocbridge {

std::string ServerText(std::string_view bytes) {
    // UTF-8 is tried first and kept unchanged; other bytes are converted from GBK, and a failed
    // conversion gives an empty string.
    if (platform::isValidUtf8(bytes)) return std::string(bytes);
    return ChangeGBKToUTF8Ex(bytes.data(), static_cast<int>(bytes.size())).value_or(std::string());
}

std::string ServerText(const QMBCHqDataBuffer& cell) {
    if (!cell.IsValid()) return {};
    return ServerText(std::string_view(cell.data(), static_cast<std::size_t>(cell.GetLength())));
}

// Keeps empty pieces and returns at least one, so callers may use front() unchecked: "a,,b" cut at
// "," gives "a", "" and "b". The separator must not be empty, since the search advances by its
// length.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

std::optional<std::string> NormaliseMessage(std::string_view piece) {
    if (!startsWith(piece, jsoc::kMsgPrefix)) return std::nullopt;
    // Removes the prefix wherever it occurs, not only at the start; the function key below is
    // treated likewise.
    std::string text = QMBReplaceAll(std::string(piece), jsoc::kMsgPrefix, "");
    if (!startsWith(text, jsoc::kFuncKey)) return std::nullopt;
    text = QMBReplaceAll(std::move(text), jsoc::kFuncKey, "");
    return QMBReplaceAll(std::move(text), jsoc::kArguKey, jsoc::kArguSep);
}

std::vector<std::pair<std::string, std::optional<std::string>>> SplitQueue(std::string_view queued) {
    std::vector<std::pair<std::string, std::optional<std::string>>> pieces;
    for (std::string& piece : Split(queued, jsoc::kMsgSep)) {
        // Must run before the piece is moved into the pair, which keeps the original text beside
        // the result, or beside nullopt for a refused piece.
        auto message = NormaliseMessage(piece);
        pieces.emplace_back(std::move(piece), std::move(message));
    }
    return pieces;
}

// The parts "f|cb", "a", "b", "u" give function "f", callback "cb", parameters "a" and "b", and
// requestURL "u". Without a "|" in the head, callBack and ayParam stay unset; a lone part also
// serves as requestURL.
std::shared_ptr<VQWebViewCommData> MakeRequest(const std::string& normalised) {
    auto request = std::make_shared<VQWebViewCommData>();
    const std::vector<std::string> parts = Split(normalised, jsoc::kArguSep);
    const std::vector<std::string> head = Split(parts.front(), "|");
    request->function = head.front();
    request->requestURL = parts.size() == 1 ? parts.front() : parts.back();
    if (head.size() >= 2) {
        request->callBack = head.back();
        std::vector<std::string> params;
        for (std::size_t i = 1; i + 1 < parts.size(); ++i) params.push_back(parts[i]);
        request->ayParam = std::move(params);
    }
    return request;
}

std::string ScriptQuoted(std::string_view value) {
    std::string out = "'";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\xE2' && i + 2 < value.size() && value[i + 1] == '\x80' &&
                   (value[i + 2] == '\xA8' || value[i + 2] == '\xA9')) {
            out += value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string AnswerScript(const VQWebViewCommData& request, std::string_view data) {
    std::string arguments;
    // The last parameter is left out and the data takes the final place: parameters "a" and "b"
    // with callback "cb(%@)" give cb('a', 'data'). A single parameter is not passed at all.
    if (request.ayParam && request.ayParam->size() >= 2) {
        for (std::size_t i = 0; i + 1 < request.ayParam->size(); ++i)
            arguments += ScriptQuoted((*request.ayParam)[i]) + ", ";
    }
    arguments += ScriptQuoted(data);
    return QMBReplaceAll(request.callBack.value_or(std::string()), kTemplateMarker, arguments);
}

// Writes a new document from the gathered names and texts instead of passing the input on, so
// attributes, comments and the page's own declaration do not reach the result.
std::optional<std::string> CleanPageXml(std::string_view xml) {
    platform::XmlReader reader(xml);
    PageXmlGatherer gathered;
    if (!reader.parse(gathered) || !gathered.acceptable()) return std::nullopt;
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><extinfo>";
    for (const auto& [name, text] : gathered.elements())
        out += "<" + name + ">" + xmlEscapedText(text) + "</" + name + ">";
    return out + "</extinfo>";
}

std::vector<std::string> InfoListRows(const QMBCJyDataParse& reply) {
    std::vector<std::string> rows;
    if (reply.GetErrorNo() < 0) return rows;
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) {
        // The first two cells, which supply the leading field and the title, are required; a row
        // lacking either is skipped and the rest are still read.
        if (row.size() < 2 || row[0].IsEmpty() || row[1].IsEmpty()) continue;
        std::string title = ServerText(row[1]);
        const bool node = row.size() > kNodeCell && std::atoi(ServerText(row[kNodeCell]).c_str()) != 0;
        std::string count;
        if (node && row.size() > kCountCell) {
            count = ServerText(row[kCountCell]);
            // The count gets its own field, so it is cut from the title: "News(12)" with count
            // "(12)" becomes "News".
            title = QMBReplaceAll(std::move(title), count, "");
        }
        if (row.size() >= kLeastKindCells) {
            const std::string kind = ServerText(row[kKindCell]);
            const std::size_t first = title.find(")(");
            const std::size_t last = title.rfind(")(");
            // Keeps what lies between the first and last ")(": "A)(B)(C" has them at 1 and 4 and
            // becomes "B". With only one marker, or nothing between the two, the title stays
            // whole.
            if ((kind == "u" || kind == "U" || kind == "t" || kind == "T") && first != std::string::npos &&
                last != first && last > first + 2)
                title = title.substr(first + 2, last - first - 2);
        }
        // The field order is fixed and a missing count leaves its field empty, as in
        // "7|News||19110101|0|".
        rows.push_back(ServerText(row[0]) + "|" + title + "|" + count + "|" + kListDate + "|0|");
    }
    return rows;
}

}  // namespace jsocbridge

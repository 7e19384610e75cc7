/*
 * Builds the HTML article page by filling the marked slots of a page text with a head, a time and
 * a body. ArticlePage decides from the first brackets of the article text which of three forms it
 * has, cuts it into views, escapes the pieces and passes them to FillSlots. FillPageSlots inserts
 * values unchanged, so escaping has to happen before it is called. The cutting helpers return
 * views into their input, which must stay alive while they are used.
 */
#include "news/InfoContentPage.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"

#include <cstring>

namespace infocontent {
namespace {

constexpr std::string_view kHeadSlot = "[-headInfo-]";
constexpr std::string_view kTimeSlot = "[-timeInfo-]";
constexpr std::string_view kBodySlot = "[-bodyInfo-]";
constexpr std::string_view kTitledMark = "标题:";  // seven bytes
constexpr std::size_t kHeadBytes = 7;
constexpr std::string_view kBracketOpen = "【";
constexpr std::size_t kBracketedPrefixChars = 7;

// UTF-8 bytes of the form 10xxxxxx continue a character; every other byte starts one.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether [from, to) of the text starts and ends between UTF-8 sequences.
bool wholeCharacters(std::string_view text, std::size_t from, std::size_t to) {
    if (from < text.size() && isContinuation(text[from])) return false;
    return to >= text.size() || !isContinuation(text[to]);
}

}  // namespace

std::string EscapedLines(std::string_view text, std::string_view lineBreak) {
    return QMBReplaceAll(QMBHtmlEscape(text), "\r\n", lineBreak);
}

std::string_view WithoutLeadingChars(std::string_view text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t seen = 0; pos < text.size(); ++pos) {
        // Only starting bytes are counted, and the loop stops at the one after the first n. For
        // "标题ab" and n = 2 it stops at byte 6 and leaves "ab"; with n or fewer characters the
        // result is empty.
        if (!isContinuation(text[pos]) && seen++ == n) break;
    }
    return text.substr(pos);
}

std::string_view TextBetween(std::string_view text, std::size_t open, std::size_t close) {
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return {};
    return text.substr(open + 1, close - open - 1);
}


// Slot names must begin with "[-", since only those positions are compared.
std::string FillPageSlots(std::string_view page, std::initializer_list<PageSlot> slots) {
    std::size_t size = page.size();
    for (const PageSlot& slot : slots) size += slot.value.size();
    std::string out;
    out.reserve(size);
    std::size_t pos = 0;
    while (pos < page.size()) {
        const std::size_t open = page.find("[-", pos);
        if (open == std::string_view::npos) break;
        out.append(page.substr(pos, open - pos));
        const PageSlot* hit = nullptr;
        // The search does not stop at a hit, so of two slots with the same name the later one
        // wins.
        for (const PageSlot& slot : slots)
            if (page.substr(open, slot.name.size()) == slot.name) hit = &slot;
        if (hit) {
            out.append(hit->value);
            pos = open + hit->name.size();
        } else {
            // Only the two marker bytes are passed over, so a slot right behind them is still
            // found: in "[-[-headInfo-]" the second "[-" is matched.
            out.append("[-");
            pos = open + 2;
        }
    }
    if (pos < page.size()) out.append(page.substr(pos));
    return out;
}

std::string FillSlots(std::string_view page, std::string_view head, std::string_view time, std::string_view body) {
    return FillPageSlots(page, {{kHeadSlot, head}, {kTimeSlot, time}, {kBodySlot, body}});
}

std::string ErrorPage(std::string_view page, std::string_view message) {
    return FillSlots(page, kErrorHead, {}, QMBHtmlEscape(message));
}

std::optional<std::string> ArticlePage(std::string_view page, std::string_view text, const std::string* chosenTitle,
                                       std::string_view pageTitle) {
    const std::size_t close = text.find(')');
    const std::size_t open = text.find('(');
    const bool hasClose = close != std::string_view::npos;

    if (hasClose && text.substr(close + 1, kTitledMark.size()) == kTitledMark) {
        if (!chosenTitle) return std::nullopt;
        std::string_view head = *chosenTitle;
        // The cut is a fixed seven characters, not a search for the closing bracket: "【abcd】 News"
        // becomes "News".
        if (head.substr(0, kBracketOpen.size()) == kBracketOpen) head = WithoutLeadingChars(head, kBracketedPrefixChars);
        const std::size_t lineEnd = text.find("\r\n");
        // The first line holds the date and title, which go into their own slots. A text without a
        // line end is used whole as the body.
        const std::string_view body = lineEnd == std::string_view::npos ? text : text.substr(lineEnd + 1);
        return FillSlots(page, QMBHtmlEscape(head), QMBHtmlEscape(TextBetween(text, open, close)),
                         EscapedLines(body, "</p><p>"));
    }
    // Reached when there is no ")" or it is the very first character, so there is no date to show.
    if (!hasClose || close < 1) {
        const std::size_t from = hasClose ? close + 1 : 0;
        const std::size_t to = std::min(text.size(), from + kHeadBytes);
        // Seven bytes may end inside a character: with three-byte characters, byte 7 is the middle
        // of the third. The head is then left empty so that no broken UTF-8 reaches the page.
        const std::string_view head = wholeCharacters(text, from, to) ? text.substr(from, to - from) : std::string_view();
        return FillSlots(page, QMBHtmlEscape(head), {}, QMBHtmlEscape(text));
    }
    // The "(date)body" form. If the "(" is missing or comes after the ")", the time slot is empty.
    return FillSlots(page, QMBHtmlEscape(pageTitle), QMBHtmlEscape(TextBetween(text, open, close)),
                     EscapedLines(text.substr(close + 1), "<BR>"));
}

std::string ReplyErrorMessage(const QMBCJyDataParse& reply) {
    const char* message = reply.GetErrorMessage();
    // Both tests come before strlen, which must not be given a null pointer.
    if (!message || !*message) return {};
    return ChangeGBKToUTF8Lenient(message, static_cast<int>(std::strlen(message)));
}

}  // namespace infocontent

#include "FirmPages.h"

#include "core/QMBStringFunctions.h"

#include <string_view>

namespace testserver::web {

namespace {

constexpr std::string_view kFirmFolders[] = {"/do/main/", "/StockInfo/", "/customize/", "/vqzqs/"};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> firmPage(const std::string& target) {
    const std::size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    bool firm = false;
    for (std::string_view folder : kFirmFolders) firm = firm || path.rfind(folder, 0) == 0;
    if (!firm) return std::nullopt;
    std::string rows;
    if (mark != std::string::npos) {
        std::string_view query(target);
        query.remove_prefix(mark + 1);
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            if (pair.empty()) continue;
            const std::size_t eq = pair.find('=');
            const std::string key = percentDecoded(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? "" : percentDecoded(pair.substr(eq + 1));
            if (key == "token") value = value.empty() ? "(空)" : "(已收到)";
            rows += "<tr><td class=\"key\">" + QMBHtmlEscape(key) + "</td><td class=\"value\">" + QMBHtmlEscape(value) +
                    "</td></tr>";
        }
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>岚舟网站</title></head>"
           "<body style=\"font-size:20px\"><h1>岚舟网站</h1><p id=\"path\">" +
           QMBHtmlEscape(path) + "</p><table id=\"query\" border=\"1\">" + rows + "</table></body></html>";
}

}  // namespace testserver::web

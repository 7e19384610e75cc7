#pragma once
// One item of the stock page's web information lists, and the text forms
// of the firm's web server that make and show items:
//   list page  "{$" id "^!@" date "&#" title "$}", items joined by "|"
//   item text  "{$" text "$}"
// Item ids are digits only, since an id ends up in an address; a piece
// with any other id is no item. Everything here is plain text work (no
// views), so the parsers can be fuzzed alone.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMBWebInfoData {
public:
    // All four fields empty.
    void InitData();

    const std::string& getInfoTitle() const { return infoTitle; }
    void setInfoTitle(std::string s) { infoTitle = std::move(s); }
    const std::string& getInfoDate() const { return infoDate; }
    void setInfoDate(std::string s) { infoDate = std::move(s); }
    const std::string& getInfoContent() const { return infoContent; }
    void setInfoContent(std::string s) { infoContent = std::move(s); }
    const std::string& getInfoItemID() const { return infoItemID; }
    void setInfoItemID(std::string s) { infoItemID = std::move(s); }

    std::string infoTitle;
    std::string infoDate;
    std::string infoContent;
    std::string infoItemID;
};

// One piece of the list page as an item, or none when it is not wrapped in
// "{$" … "$}", lacks "^!@" or "&#" after it, or its id is not digits.
std::shared_ptr<QMBWebInfoData> QMBParseWebInfoItem(std::string_view piece);
// Every item of a list page, in order; malformed pieces are skipped.
std::vector<std::shared_ptr<QMBWebInfoData>> QMBParseWebInfoList(std::string_view text);
// The text of an item page without its markers; none when it is not
// wrapped in "{$" … "$}".
std::optional<std::string> QMBUnwrapWebInfoText(std::string_view text);
// Whether the text is a non-empty run of ASCII digits.
bool QMBIsWebInfoItemID(std::string_view id);
// The item as the HTML page the lists show: title, date and content go in
// as text (HTML-escaped, then each CR LF a "<BR>"). Empty for no item.
std::string QMBWebInfoHTML(const QMBWebInfoData* item);

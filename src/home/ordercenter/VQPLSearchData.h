#pragma once
// The package search's reply: the result record, the reader's event
// handler that fills one record with the four "|"-separated lists of the
// reply document, and the split of those lists into one record per row.
//
// Reply document (any root, any depth):
//   <dzlx>1|3</dzlx> <pkg_id>A|B</pkg_id> <pkg_name>..|..</pkg_name>
//   <pkg_desc>..|..</pkg_desc>
// A later element of the same name replaces the earlier value; other
// elements are ignored. The reader takes no document type declaration and
// no entity beyond the predefined ones (platform/XmlReader.h).
#include "platform/XmlReader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VQPLSearchData {
public:
    std::optional<std::string> strDZLX;      // package type ("dzlx")
    std::optional<std::string> strPackId;    // "pkg_id"
    std::optional<std::string> strPackName;  // "pkg_name"
    std::optional<std::string> strPackDesc;  // "pkg_desc"

    // All four present and none empty.
    bool isValid() const;
};

using VQPLSearchDataArray = std::vector<std::shared_ptr<VQPLSearchData>>;

// Collects the four elements' texts into a record while a reader runs.
class PackageSearchXmlHandler : public platform::XmlEventHandler {
public:
    explicit PackageSearchXmlHandler(VQPLSearchData& data) : m_data(data) {}
    void xmlElementStarted(const std::string& name) override;
    void xmlCharacters(const std::string& text) override;
    void xmlElementEnded(const std::string& name) override;

private:
    VQPLSearchData& m_data;
    std::string m_strCurResult;
};

// Reads the reply bytes into data; false when they are no well-formed
// document (data is then left empty, whatever came before the error).
bool ReadPackageSearchXml(std::string_view bytes, VQPLSearchData& data);

// Appends one record per position of the package-id list, made of the
// pieces at that position of the four lists, when it is valid. Lists of
// unequal length give positions up to the shortest. -1 for data that is
// absent or not valid, or no array; else the array's length afterwards.
int SplitPackageSearchRows(const VQPLSearchData* data, VQPLSearchDataArray* rows);

// The longest start of the UTF-8 text that ends on a character boundary and
// takes at most limit bytes; with escapedForXml the bytes are counted as
// the request writer escapes them ("&" as "&amp;" and so on). Bytes that
// are no UTF-8 end the text.
std::string CutOnCharacter(std::string_view text, std::size_t limit, bool escapedForXml);

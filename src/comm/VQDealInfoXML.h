#pragma once
// Reads the XML of an extended reply: everything inside the matching element
// ("extinfo" unless set) becomes nested dictionaries keyed by element name
// (lower-cased in key mode 0, as written in key mode 1). A leaf element's
// value is its text as collected, whitespace included; an element with child
// elements holds a dictionary of them; a name repeated at one level collects
// its values in an array, in document order. Text between child elements is
// dropped, and the content reaches the result only when the matching element
// is the document's outermost element.
//
// Each reply handler makes its own reader for each reply; parsing runs
// synchronously on the caller's thread.
#include "platform/XmlReader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct VQXmlDictionary;
struct VQXmlArray;
using VQXmlDictionaryPtr = std::shared_ptr<VQXmlDictionary>;
using VQXmlArrayPtr = std::shared_ptr<VQXmlArray>;
// A text, a dictionary or an array of texts and dictionaries.
using VQXmlValue = std::variant<std::string, VQXmlDictionaryPtr, VQXmlArrayPtr>;
struct VQXmlDictionary : std::map<std::string, VQXmlValue> {};
struct VQXmlArray : std::vector<VQXmlValue> {};

class VQDealInfoXML : private platform::XmlEventHandler {
public:
    // The process-wide shared reader, made at the first call. Reply handlers
    // make their own readers instead.
    static VQDealInfoXML* GetXMLInstance();
    // Drops the shared reader, as a new process has none.
    static void ResetXMLInstance();

    // Key mode 0, matching element "extinfo".
    VQDealInfoXML();
    ~VQDealInfoXML() override;
    VQDealInfoXML(const VQDealInfoXML&) = delete;
    VQDealInfoXML& operator=(const VQDealInfoXML&) = delete;

    bool DealParserXMLData(std::string_view data);
    bool DealParserXMLFile(const std::string& strFileName);
    // Parses the bytes (UTF-8) into dicMapeData, replacing the last result;
    // true when the document was parsed without error. A parse error sets
    // parseErrorSeen, and the caller shows kParseErrorAlert; the values read
    // before it stay in the result.
    bool DealParserXMLData(std::string_view data, std::int32_t nKeyState);
    // Parses the file of that plain name from the data folder ("Setting/"),
    // else from the application bundle. False for an empty name, a name with
    // folder parts, or a file that is missing, empty or unreadable.
    bool DealParserXMLFile(const std::string& strFileName, std::int32_t nKeyState);

    // The text stored under the name's key; empty when there is none or the
    // value is not a text.
    std::string GetValueByName(std::string_view strName) const;
    // The value stored under the name's key, or none.
    std::optional<VQXmlValue> GetObjectByName(std::string_view strName) const;
    // Whether "func_id" is not empty and equals the id, letter case ignored;
    // false for an empty id.
    bool IsFuncID(std::string_view strFuncID) const;

    bool IsFuncGetInfomation() const;  // "20001"
    bool IsFuncSendClicked() const;    // "20002"
    bool IsFuncSendScore() const;      // "20003"
    bool IsVQUnionHQ() const;          // "30001"
    bool IsLoginOA() const;            // "30012"
    bool IsReportRights() const;       // "30013"
    bool IsQueryCondition() const;     // "30015"
    bool IsQueryReportData() const;    // "30016"

    // Takes over the other reader's parser, inside flag, level stack,
    // current text, current element and result (the same objects) and sets
    // the depth to 0. A missing reader leaves them all empty.
    void RetainCopy(const VQDealInfoXML* pOther);
    // Whether the reply reports success, judged by the first of the pairs
    // "err_code"/"err_msg", "errcode"/"errmsg", "errorno"/"errormsg",
    // "messagetype"/"messageinfo" that decides. With pShowMsg it receives
    // the error (or a success message; empty when there is none), which the
    // caller shows in a left-aligned alert that closes after 3 seconds: the
    // connections show nothing themselves. pSender is not read.
    bool IsAnsRight(const void* pSender, std::string* pShowMsg) const;

    // The alert the caller shows when a parse met an error.
    static constexpr const char* kParseErrorAlert = "数据解析异常";

    std::shared_ptr<platform::XmlReader> parserXML;      // the parser of the current parse
    bool canMargenString = false;                        // inside the matching element
    std::int32_t currentLevels = 0;                      // element depth
    std::vector<VQXmlDictionaryPtr> currentMapArray;     // open levels; the first is the result
    std::optional<std::string> currentDealResult;        // text of the current element
    std::string currentDealElement;                      // name of the current element
    VQXmlDictionaryPtr dicMapeData;                      // result of the last parse
    std::int32_t dicKeyState = 0;                        // 0 lower-cased keys, 1 as written
    std::string matchingElement = "extinfo";             // the element whose content is read
    bool parseErrorSeen = false;                         // the last parse met an error

private:
    void xmlDocumentStarted() override;
    void xmlElementStarted(const std::string& name) override;
    void xmlCharacters(const std::string& text) override;
    void xmlElementEnded(const std::string& name) override;
    void xmlDocumentEnded() override;
    void xmlParseError(const std::string& message) override;

    std::string KeyOf(std::string_view name) const;
};

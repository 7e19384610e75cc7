/*
 * Parses an XML reply into nested dictionaries and answers lookups on the result.
 * DealParserXMLFile loads a file and passes its bytes to DealParserXMLData, which resets the state
 * and runs the reader with this object as its handler. The element callbacks build the tree in
 * currentMapArray, a stack with one dictionary per level and dicMapeData at the bottom. Values are
 * stored only while an element named by matchingElement is open. The lookups read dicMapeData
 * alone, so a parse or RetainCopy has to come first.
 */
#include "comm/VQDealInfoXML.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvFile.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"

#include <mutex>

namespace {

constexpr std::uint32_t kReadOnlyExisting = 0x10001;

std::mutex g_instanceLock;
std::unique_ptr<VQDealInfoXML> globleXMLInstance;

// A later value under a key already present joins it in an array.
void StoreValue(VQXmlDictionary& target, const std::string& key, VQXmlValue value) {
    auto it = target.find(key);
    if (it == target.end()) {
        target.emplace(key, std::move(value));
        return;
    }
    if (auto* array = std::get_if<VQXmlArrayPtr>(&it->second)) {
        (*array)->push_back(std::move(value));
        return;
    }
    // The earlier value goes in first, so document order is kept: a, b and c under one key become
    // [a, b, c]. A key seen once keeps its plain value, so readers must expect both forms.
    auto array = std::make_shared<VQXmlArray>();
    array->push_back(std::move(it->second));
    array->push_back(std::move(value));
    it->second = std::move(array);
}

}  // namespace

// The pointer is good until ResetXMLInstance destroys the object. The lock covers making and
// destroying the instance, not the work done through the pointer.
VQDealInfoXML* VQDealInfoXML::GetXMLInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!globleXMLInstance) globleXMLInstance = std::make_unique<VQDealInfoXML>();
    return globleXMLInstance.get();
}

void VQDealInfoXML::ResetXMLInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    globleXMLInstance.reset();
}

VQDealInfoXML::VQDealInfoXML() = default;

VQDealInfoXML::~VQDealInfoXML() = default;

bool VQDealInfoXML::DealParserXMLData(std::string_view data) { return DealParserXMLData(data, 0); }

bool VQDealInfoXML::DealParserXMLFile(const std::string& strFileName) { return DealParserXMLFile(strFileName, 0); }

bool VQDealInfoXML::DealParserXMLData(std::string_view data, std::int32_t nKeyState) {
    // Set before parsing, because KeyOf uses it both when keys are stored and when they are looked
    // up.
    dicKeyState = nKeyState;
    if (dicMapeData)
        dicMapeData->clear();
    else
        dicMapeData = std::make_shared<VQXmlDictionary>();
    currentMapArray.clear();
    // The bottom of the stack is the result itself, so whatever is stored at level 0 can be found
    // by the lookups.
    currentMapArray.push_back(dicMapeData);
    currentLevels = 0;
    currentDealResult.reset();
    parseErrorSeen = false;

    parserXML = std::make_shared<platform::XmlReader>(data);
    canMargenString = false;
    const auto parser = parserXML;  // stays alive even if a callback replaces the field
    // When the parse fails, values stored before the error stay in dicMapeData; callers have to go
    // by the return value.
    const bool ok = parser->parse(*this);
    QMBCMacFilePath::WriteLog(ok ? "读取xml成功" : "读取xml失败");
    return ok;
}

bool VQDealInfoXML::DealParserXMLFile(const std::string& strFileName, std::int32_t nKeyState) {
    // Only a bare file name is taken, as it is joined to the folder below. The data folder is
    // tried first, then the application directory.
    if (!QMBIsPlainFileName(strFileName)) return false;
    const QMBCHqDataBuffer folder = QMBCMacFilePath::GetFileName(FILE_INITINFO, PATH_DATA | PATH_FOLDER_ONLY, 0);
    std::string path = std::string(folder.IsValid() ? folder.data() : "") + strFileName;
    if (!QMBCOrvFileBase::FileExist(path.c_str())) path = std::string(QMBCOrvFileBase::GetAppDirectory()) + strFileName;

    QMBCOrvFile file;
    if (!file.Open(path.c_str(), kReadOnlyExisting)) return false;
    const std::int32_t length = file.GetLength();
    // The length is checked before the buffer is allocated, against the same limit the reader has.
    if (length <= 0 || static_cast<std::size_t>(length) > platform::XmlReader::maxInputBytes()) {
        file.Close();
        return false;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const std::int32_t read = file.Read(bytes.data(), length);
    file.Close();
    // A short read or bytes that are not UTF-8 stop here. As with the earlier returns, the result
    // of a previous parse is still in place, since only DealParserXMLData clears it.
    if (read != length || !platform::isValidUtf8(bytes)) return false;
    return DealParserXMLData(bytes, nKeyState);
}

std::string VQDealInfoXML::KeyOf(std::string_view name) const {
    // State 1 keeps the case of names. With any other state Func_ID is stored as func_id, and a
    // lookup in either spelling finds it.
    return dicKeyState == 1 ? std::string(name) : platform::toLowerText(name);
}

void VQDealInfoXML::xmlDocumentStarted() { QMBCMacFilePath::WriteLog("开始解析"); }

void VQDealInfoXML::xmlDocumentEnded() { QMBCMacFilePath::WriteLog("完成解析"); }

void VQDealInfoXML::xmlParseError(const std::string& message) {
    QMBCMacFilePath::WriteLog("parseError=" + message);
    parseErrorSeen = true;
}

void VQDealInfoXML::xmlElementStarted(const std::string& name) {
    // The matching element only switches storing on. It returns before the level is counted, so
    // when it is the outermost element its direct children land at level 0, in dicMapeData.
    if (!canMargenString && !name.empty() && platform::equalsIgnoringCase(name, matchingElement)) {
        canMargenString = true;
        return;
    }
    if (canMargenString) {
        currentDealElement = name;
        // Each start begins a new text and drops what the parent had gathered, such as the line
        // breaks before its first child.
        currentDealResult = std::string();
    }
    const std::int32_t oldLevel = currentLevels++;
    if (oldLevel < 0) return;
    // Adds a dictionary when an element opens deeper than the stack reaches. For a row inside a
    // grid inside the outermost matching element, grid raises the level to 1 and needs none; row
    // raises it to 2 and gets the second one.
    if (currentMapArray.size() < static_cast<std::size_t>(currentLevels))
        currentMapArray.push_back(std::make_shared<VQXmlDictionary>());
}

void VQDealInfoXML::xmlCharacters(const std::string& text) {
    // After a child closes there is no current text, so characters between or after children are
    // dropped.
    if (canMargenString && currentDealResult) currentDealResult->append(text);
}

void VQDealInfoXML::xmlElementEnded(const std::string& name) {
    if (!name.empty() && platform::equalsIgnoringCase(name, matchingElement)) canMargenString = false;
    // The end of the matching element is counted although its start was not, so as the outermost
    // element it leaves the level at -1.
    const std::int32_t level = --currentLevels;
    if (!canMargenString || name.empty()) return;

    // A negative level would turn into a huge index, so level is tested before each use of it.
    const auto index = static_cast<std::size_t>(level);
    // A text still open means no child started since this element did, so it is a leaf and is
    // stored as a string, empty for an element without content.
    if (currentDealResult) {
        if (level >= 0 && index < currentMapArray.size())
            StoreValue(*currentMapArray[index], KeyOf(name), std::move(*currentDealResult));
        currentDealResult.reset();
        return;
    }
    if (level >= 0 && currentMapArray.size() > index + 1) {
        VQXmlDictionaryPtr child = currentMapArray[index + 1];
        StoreValue(*currentMapArray[index], KeyOf(name), std::move(child));
        // The finished dictionary now belongs to its parent. Taking it off the stack gives the
        // next element with children a new one, so two grids in a row do not mix their rows.
        currentMapArray.pop_back();
    }
}

std::optional<VQXmlValue> VQDealInfoXML::GetObjectByName(std::string_view strName) const {
    if (strName.empty() || !dicMapeData) return std::nullopt;
    auto it = dicMapeData->find(KeyOf(strName));
    if (it == dicMapeData->end()) return std::nullopt;
    return it->second;
}

std::string VQDealInfoXML::GetValueByName(std::string_view strName) const {
    if (strName.empty() || !dicMapeData) return std::string();
    auto it = dicMapeData->find(KeyOf(strName));
    if (it == dicMapeData->end()) return std::string();
    // A repeated name holds an array and a name with children holds a dictionary; both read as
    // empty here, just like a missing name. GetObjectByName tells these cases apart.
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string();
}

bool VQDealInfoXML::IsFuncID(std::string_view strFuncID) const {
    if (strFuncID.empty()) return false;
    const std::string funcId = GetValueByName("func_id");
    // A reply without func_id matches no number, so all the checks below answer false for it.
    return !funcId.empty() && platform::equalsIgnoringCase(funcId, strFuncID);
}

bool VQDealInfoXML::IsFuncGetInfomation() const { return IsFuncID("20001"); }
bool VQDealInfoXML::IsFuncSendClicked() const { return IsFuncID("20002"); }
bool VQDealInfoXML::IsFuncSendScore() const { return IsFuncID("20003"); }
bool VQDealInfoXML::IsVQUnionHQ() const { return IsFuncID("30001"); }
bool VQDealInfoXML::IsLoginOA() const { return IsFuncID("30012"); }
bool VQDealInfoXML::IsReportRights() const { return IsFuncID("30013"); }
bool VQDealInfoXML::IsQueryCondition() const { return IsFuncID("30015"); }
bool VQDealInfoXML::IsQueryReportData() const { return IsFuncID("30016"); }

// Copies the pointers, not the trees: both objects then hold the same dictionaries, and a later
// parse in either one clears and refills the shared dicMapeData. Null empties this object instead.
void VQDealInfoXML::RetainCopy(const VQDealInfoXML* pOther) {
    if (pOther) {
        parserXML = pOther->parserXML;
        canMargenString = pOther->canMargenString;
        currentMapArray = pOther->currentMapArray;
        currentDealResult = pOther->currentDealResult;
        currentDealElement = pOther->currentDealElement;
        dicMapeData = pOther->dicMapeData;
    } else {
        parserXML.reset();
        canMargenString = false;
        currentMapArray.clear();
        currentDealResult.reset();
        currentDealElement.clear();
        dicMapeData.reset();
    }
    currentLevels = 0;
}

// Tests the error fields in a fixed order, and the first failure decides. A reply with none of
// these fields counts as right. On success pShowMsg receives messageinfo, which may be empty.
bool VQDealInfoXML::IsAnsRight(const void* /*pSender*/, std::string* pShowMsg) const {
    if (pShowMsg) pShowMsg->clear();
    auto failure = [&](const std::string& code, const std::string& message) {
        // A failure without a message leaves pShowMsg empty, so callers must test the result and
        // not the text.
        if (pShowMsg && !message.empty()) *pShowMsg = "错误号：" + code + "\r\n错误信息：" + message;
        return false;
    };
    // Any err_code text is a failure, even 0, while errcode and errorno below fail only when their
    // number is not 0.
    if (std::string code = GetValueByName("err_code"); !code.empty()) return failure(code, GetValueByName("err_msg"));
    if (std::string code = GetValueByName("errcode"); QMBTextIntValue(code) != 0) return failure(code, GetValueByName("errmsg"));
    if (std::string code = GetValueByName("errorno"); QMBTextIntValue(code) != 0)
        return failure(code, GetValueByName("errormsg"));

    const std::string type = GetValueByName("messagetype");
    const std::string info = GetValueByName("messageinfo");
    if (!type.empty() && !platform::equalsIgnoringCase(type, "0")) return failure(type, info);
    if (pShowMsg) *pShowMsg = info;
    return true;
}

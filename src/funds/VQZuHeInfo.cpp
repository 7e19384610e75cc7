/*
 * Turns the packed component text of a portfolio into records and answers questions about them. A
 * list text is cut at commas, each item is cut at ampersands by its own record, and records that
 * fail their validity check are dropped. Validity therefore decides both what enters the list and
 * what market a component reports. Absent and empty fields are kept apart throughout, because the
 * checks depend on it.
 */
#include "funds/VQZuHeInfo.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBTextValue.h"

#include <string>

namespace {

constexpr std::size_t kZuHeCodeLength = 6;
constexpr char kZuHeItemSeparator = ',';
constexpr char kZuHePartSeparator = '&';

// Returns at least one part, even for an empty text, and keeps empty parts: "a,,b" gives "a", ""
// and "b". The parts are views into the text, so they must not outlive it.
std::vector<std::string_view> zuHeSplit(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// ---- one component -------------------------------------------------------------

bool VQZuHeCodeInfo::SetCodeInfo(std::string_view text) {
    Empty();
    // front() needs no emptiness check because the split yields at least one part.
    const std::string_view item = zuHeSplit(text, kZuHeItemSeparator).front();
    const std::vector<std::string_view> parts = zuHeSplit(item, kZuHePartSeparator);
    // With fewer than three parts the fields stay absent after Empty(), so IsValid() refuses the
    // record. "1&510300&40&x" gives market "1", code "510300" and weight "40".
    if (parts.size() >= 3) {
        market = std::string(parts[0]);
        code = std::string(parts[1]);
        weight = std::string(parts[2]);
    }
    return IsValid();
}

bool VQZuHeCodeInfo::IsValid() const {
    // The code's length is counted in bytes, and its characters are not checked to be digits. The
    // presence tests come first because the later ones dereference the optionals.
    return market && code && weight && !market->empty() && !weight->empty() && code->size() == kZuHeCodeLength;
}

void VQZuHeCodeInfo::Empty() {
    market.reset();
    code.reset();
    weight.reset();
}

std::uint16_t VQZuHeCodeInfo::GetCodeMarket() const {
    if (!IsValid()) return 0;
    if (*market == "0") return kMarketShenzhenFund;
    if (*market == "1") return kMarketShanghaiFund;
    if (*market == "3") return kMarketShanghaiOther;
    return 0;
}

// ---- one portfolio --------------------------------------------------------------

std::size_t VQZuHeInfo::SetListCode(std::string_view text) {
    // From here on the list is present even if no item is valid: an empty text yields one empty
    // item, which is refused, leaving a list of count 0.
    if (listCodeInfo)
        listCodeInfo->clear();
    else
        listCodeInfo.emplace();
    for (const std::string_view item : zuHeSplit(text, kZuHeItemSeparator)) {
        auto component = std::make_shared<VQZuHeCodeInfo>();
        if (component->SetCodeInfo(item)) listCodeInfo->push_back(std::move(component));
    }
    return GetCodeCount();
}

std::size_t VQZuHeInfo::GetCodeCount() const { return listCodeInfo ? listCodeInfo->size() : 0; }

// Tests presence only, so a field that is set but empty passes, unlike in the component's check.
bool VQZuHeInfo::IsValid() const { return code && name && type && minAmount; }

void VQZuHeInfo::Empty() {
    for (std::optional<std::string>* field :
         {&ID, &name, &code, &type, &leve1Info, &leve2Info, &period, &riskLevel, &initDate, &updateDate, &riskInfo,
          &PloyInfo, &notify, &remind, &initValue, &minAmount, &latestInfo})
        field->reset();
    // Drops the list itself, whereas SetListCode keeps it and clears its contents.
    listCodeInfo.reset();
}

std::string VQZuHeInfo::TypeWords(std::string_view type) {
    switch (QMBTextIntValue(type)) {
    case 1: return kTypeStock;
    case 2: return kTypeOpenFund;
    case 3: return kTypePlanFund;
    default: return std::string();
    }
}

std::string VQZuHeInfo::GetTypeInfo() const { return type ? TypeWords(*type) : std::string(); }

void VQZuHeInfo::print() const {
    const auto text = [](const std::optional<std::string>& field) { return field.value_or(std::string("(null)")); };
    QMBCMacFilePath::WriteLog("[" + text(name) + "==" + text(code) + "==" + text(type) + "==" + text(minAmount) +
                              "==" + text(latestInfo) + "]");
}

/*
 * Turns one entry of the column file into a grid column by splitting the text and converting the
 * pieces by position.
 */
#include "core/QMBColumnConfig.h"

#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"

#include <vector>

namespace {

constexpr std::size_t kFieldCount = 7;

}  // namespace

int QMBColumnConfig::SetNsValue(const std::string& nsValue) {
    std::vector<std::string> fields;
    QMBAnalyzeStrNS(nsValue.c_str(), ";", fields, true);
    // Checked ahead of the first assignment, so a short entry cannot leave the column half filled.
    if (fields.size() < kFieldCount) return 0;
    m_nsDisName = fields[0];
    m_nsName = fields[1];
    m_nWidth = QMBTextIntValue(fields[2]);
    m_ulColor = StrToRGB(fields[3].c_str());
    m_nFontSize = QMBTextIntValue(fields[4]);
    m_cShow = QMBTextIntValue(fields[5]) != 0;
    m_bCanSort = QMBTextIntValue(fields[6]) != 0;
    return 1;
}

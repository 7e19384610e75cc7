#pragma once
// A value of a parsed trade reply as UTF-8 text: GBK as the servers send it;
// empty when missing or not convertible.
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"

#include <string>

inline std::string ServiceReplyText(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    if (!value || !value->IsValid() || value->IsEmpty()) return {};
    const std::string_view raw = QMBBufferText(*value);
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string());
}

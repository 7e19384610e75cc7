#pragma once
// One row of an information list. The information requests read its id;
// the information row cell shows its content and sub-item count.
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <string>

class QMBImforItem {
public:
    QMBCHqDataBuffer m_nIndex;  // the item's id text, copied into a request's article-id list
    std::string m_newscontent;  // the item's content or title
    std::string m_newsSubCount;  // the sub-item count as shown
    std::int32_t m_nIsIndex = 0;  // negative for a plain article
};

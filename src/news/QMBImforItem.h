#pragma once
// One row of an information list. The information requests read only its id.
#include "core/QMBCHqDataBuffer.h"

class QMBImforItem {
public:
    QMBCHqDataBuffer m_nIndex;  // the item's id text, copied into a request's article-id list
};

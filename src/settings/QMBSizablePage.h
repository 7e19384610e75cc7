#pragma once
// An embedded page that can be sized to its host's content area (SetViewSize:).
#include "platform/CGGeometry.h"

class QMBSizablePage {
public:
    virtual ~QMBSizablePage() = default;
    virtual void SetViewSize(CGRect rect) = 0;
};

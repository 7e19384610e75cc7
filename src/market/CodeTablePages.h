#pragma once
// What the code-table loader asks of the pages that receive its answers:
// the stock query page takes network search answers, the fund query page
// hears that a server file has been stored, and the quote list page hears
// that the system block menu has been rebuilt. The loader holds them
// weakly: a page that has gone is never called.
#include "core/QMBCHqDataBuffer.h"
#include "platform/ui/Weak.h"

#include <cstdint>

class QMBCMenuData;

class QMBNetSearchPage : public virtual platform::Trackable {
public:
    ~QMBNetSearchPage() override = default;
    // The requester key the page searches with (the command value of
    // NetSearchCode); answers carrying another key are not offered to it.
    virtual std::int32_t NetSearchKey() const = 0;
    // The whole network search answer: the 16-byte head, a signed 16-bit
    // record count at 16, then 32-byte StockInitInfo records from 20. Read
    // it through QMBCDealInitStock::NetSearchAnswerRecords.
    virtual void NetSearchResult(QMBCHqDataBuffer* pBuffer) = 0;
};

class QMBDownFileDelegate : public virtual platform::Trackable {
public:
    ~QMBDownFileDelegate() override = default;
    // The fund-company file "Fund_Com_Class.ini" has been stored.
    virtual void DownLoadFileSucc() = 0;
};
using QMBDownFileAction = void (QMBDownFileDelegate::*)();

class QMBSysBlockMenuDelegate : public virtual platform::Trackable {
public:
    ~QMBSysBlockMenuDelegate() override = default;
    // The system block menu was rebuilt from a new block file.
    virtual void showSysBlockMenu(QMBCMenuData* pMenu, bool bAuto) = 0;
};

#pragma once
// The root of every view of the system that is more than a plain control:
// the init-data hook, the owned-object list, the page type, and the empty
// hooks through which a page drives whatever view it hosts.
//
// A page uses a hosted view in this order: make it (InitData runs first,
// on the complete object, before the view builds), setPageType, SetStock
// then RequestData with the same stock, viewDidAppear / viewDidDisappear as
// the page is shown and hidden. Callers test GetStock for none.
#include "core/StockRecords.h"
#include "platform/ui/UIView.h"
#include "shell/QMBUIBaseObject.h"

#include <cstdint>
#include <memory>

class QMBUIBaseView : public platform::UIView {
public:
    QMBUIBaseView() = default;
    ~QMBUIBaseView() override;

    // Runs before the view builds: subclasses call the base first, then set
    // their plain fields only (no subviews yet).
    virtual void InitData() {}
    void initData() final { InitData(); }

    // The owned-object list (see QMBUIBaseObject.h).
    void AddObject(std::shared_ptr<void> pObject) { m_ayObject.AddObject(std::move(pObject)); }
    void RemoveObject(const void* pObject) { m_ayObject.RemoveObject(pObject); }

    // Hooks; the base does nothing and holds no stock.
    virtual void RequestData(const StockUserInfo* pStock) { (void)pStock; }
    virtual void SetStock(const StockUserInfo* pStock) { (void)pStock; }
    virtual StockUserInfo* GetStock() { return nullptr; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    std::int32_t pageType() const { return m_pageType; }
    virtual void setPageType(std::int32_t nPageType) { m_pageType = nPageType; }

    QMBOwnedObjectList m_ayObject;

private:
    std::int32_t m_pageType = 0;
};

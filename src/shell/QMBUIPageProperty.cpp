/*
 * Refills a caller's menu for a report type; without a left menu profile it ends up empty.
 */
#include "shell/QMBUIPageProperty.h"

#include "core/QMBCMenuData.h"
#include "shell/VQRmnLeftMenuProfile.h"

void QMBUIPageProperty::GetReportMarket(std::uint32_t nReportType, QMBCMenuData* pMenu) {
    if (!pMenu) return;
    pMenu->ClearMenu();
    if (VQRmnLeftMenuProfile* profile = GetLeftMenuProfile()) profile->GetLeftMenuByType(nReportType, pMenu);
}

/*
 * Gathers the components of several held portfolios into one stock list for a quote grid, which
 * the view makes on its first sizing and keeps at its full size.
 */
#include "portfolio/VQOneKeyUnionViewReport.h"

#include "core/QMBUserDefineBlock.h"

VQOneKeyUnionViewReport::~VQOneKeyUnionViewReport() {
    // The grid is held by a shared pointer and may outlive this view, so its raw delegate pointer
    // is cleared first.
    if (m_grid) m_grid->delegate = nullptr;
}

void VQOneKeyUnionViewReport::setFrame(CGRect frame) {
    QMBUIReportListView::setFrame(frame);
    const CGRect whole = CGRectMake(0, 0, frame.size.width, frame.size.height);
    if (!m_grid) {
        m_grid = platform::New<QMBUIReportGridView>(whole);
        m_grid->delegate = this;
        addSubview(m_grid);
    }
    m_grid->setFrame(whole);
}

int VQOneKeyUnionViewReport::GetStockUserInfoListDetail(StockUserInfoList* ayList, int index) {
    if (index < 0 || index >= static_cast<int>(stockInfoList.size()) || !stockInfoList[static_cast<std::size_t>(index)])
        return 0;
    return stockInfoList[static_cast<std::size_t>(index)]->GetStockUserInfoList(ayList);
}

int VQOneKeyUnionViewReport::GetStockUserInfoList(StockUserInfoList* ayList) {
    if (!ayList) return 0;
    QMBUserDefineBlock::FreeStockUserInfo(ayList);
    int appended = 0;
    for (const auto& info : stockInfoList) {
        if (!info) continue;
        for (const auto& stock : info->GetVQStockListRef()) {
            // The limit runs across portfolios: with stockCount 5 and portfolios of 3 and 4
            // components, the list gets 3 from the first and 2 from the second.
            if (appended >= stockCount) return appended;
            ayList->push_back(
                std::make_unique<StockUserInfo>(VQDealUnionStockInfo::ConvertVQStock2StockUserInfo(stock.get())));
            ++appended;
        }
    }
    return appended;
}

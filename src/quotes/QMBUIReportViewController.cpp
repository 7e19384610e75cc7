#include "quotes/QMBUIReportViewController.h"

void QMBUIReportViewController::SetMainReport(bool bMain, int nPage) {
    m_bMainReport = bMain;
    m_nPageType = static_cast<std::uint32_t>(nPage);
}

#include "charts/QMBCFenshiAnalysis.h"

#include "market/QMBCCommRealUnPack.h"

int QMBCFenshiAnalysis::MemcpyNowData(void* pDest, const void* pSrc, std::uint16_t nMarket) {
    return QMBCopyNowData(pDest, pSrc, nMarket);
}

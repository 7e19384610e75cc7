/*
 * Turns stored display settings into the packed colours, switches and text size that drawing code
 * reads. InitStyle pulls each setting out of the store through getter pointers and puts a built-in
 * default in place of an invalid colour, while CalcFontSize reads the store on its own. The
 * instance behind g_pDefStyle holds the colours, but the text size is a static shared by the whole
 * process.
 */
#include "core/QMBCDisStyleObj.h"

std::unique_ptr<QMBCDisStyleObj> g_pDefStyle;

// Takes a pointer to member, so StyleColour(&QMBCDisStyleObj::m_UpColor) reads that field of the
// current style. The 0 given without a style is also packed black, so callers cannot tell the two
// apart.
std::int32_t StyleColour(std::int32_t QMBCDisStyleObj::*field) { return g_pDefStyle ? g_pDefStyle.get()->*field : 0; }

QMBCOrvSize QMBCDisStyleObj::m_szFont;

// Pointers taken from g_pDefStyle before this call dangle afterwards. m_szFont is static and
// outlives the object, so it has to be cleared separately.
void ResetDisStyleGlobals() {
    g_pDefStyle.reset();
    QMBCDisStyleObj::m_szFont = QMBCOrvSize{};
}

QMBCDisStyleObj::QMBCDisStyleObj() : m_pParam(std::make_unique<QMBCHqDataBufferArray_Kpe>()) {}

std::int32_t QMBCDisStyleObj::OrvRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Masking keeps a part from spilling into its neighbour: 256 becomes 0 and -1 becomes 255.
    // OrvRGB(255, 192, 0) gives 0xFFC000.
    return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

std::int32_t QMBCDisStyleObj::OrvIntToRGB(RGBData rgb, std::int32_t r, std::int32_t g,
                                          std::int32_t b) {
    // The triple is taken or refused as a whole, so stored parts never mix with default parts.
    return IsValidRGBData(&rgb) ? OrvRGB(rgb.red, rgb.green, rgb.blue) : OrvRGB(r, g, b);
}

std::int32_t QMBCDisStyleObj::OrvIntToRGBInt(RGBData rgb, std::int32_t cl) {
    return IsValidRGBData(&rgb) ? OrvRGB(rgb.red, rgb.green, rgb.blue) : cl;
}

void QMBCDisStyleObj::InitStyle() {
    const QMBCHqDataBufferArray_Kpe* p = m_pParam.get();
    // Without a store every setting reads as black.
    auto rgb = [p](RGBData (QMBCHqDataBufferArray_Kpe::*getter)() const) {
        return p ? (p->*getter)() : RGBData{0, 0, 0};
    };
    using K = QMBCHqDataBufferArray_Kpe;
    m_CoordinateColor = OrvIntToRGB(rgb(&K::GetGifCoordinateColor), 255, 0, 0);
    m_TechText = OrvIntToRGB(rgb(&K::GetGifTechText), 255, 255, 0);
    m_FixTextColor = OrvIntToRGB(rgb(&K::GetGifFixTextColor), 244, 244, 244);
    m_UpColor = OrvIntToRGB(rgb(&K::GetGifUpColor), 255, 0, 0);
    m_DownColor = OrvIntToRGB(rgb(&K::GetGifDownColor), 0, 255, 0);
    m_TitleColor = OrvIntToRGB(rgb(&K::GetGifTitleColor), 255, 255, 0);
    m_CompanyColor = OrvIntToRGB(rgb(&K::GetGifCompanyColor), 255, 192, 0);
    m_GridColor = OrvIntToRGB(rgb(&K::GetGifGridColor), 128, 0, 0);
    m_BackColor = OrvIntToRGB(rgb(&K::GetGifBackColor), 0, 0, 0);
    m_InSideBack = OrvIntToRGB(rgb(&K::GetGifInSideBack), 0, 0, 0);
    m_InSideGrid = OrvIntToRGB(rgb(&K::GetGifInSideGrid), 128, 0, 0);
    m_solidPKline = OrvIntToRGB(rgb(&K::GetGifSolidPKline), 0, 255, 255);
    m_ParamBack = OrvIntToRGB(rgb(&K::GetGifParamBack), 0, 0, 0);
    // Needs the m_BackColor set above: run earlier, the fallback would be the value of the
    // previous fill, or 0 on the first one.
    m_ParamBarBack = OrvIntToRGBInt(rgb(&K::GetGifParamBarBack), m_BackColor);
    m_ParamValue = OrvIntToRGB(rgb(&K::GetGifParamValue), 0, 0, 0);
    m_LianBiAxis = OrvIntToRGB(rgb(&K::GetGifLianBiAxis), 192, 192, 192);
    m_LianBi = OrvIntToRGB(rgb(&K::GetGifLianBi), 255, 0, 255);
    m_clWhite = OrvIntToRGB(rgb(&K::GetGifclWhite), 255, 255, 255);
    m_clBuy = OrvIntToRGB(rgb(&K::GetGifclBuy), 255, 255, 255);
    m_clSell = OrvIntToRGB(rgb(&K::GetGifclSell), 255, 255, 0);
    m_clFenshiPrice = OrvIntToRGB(rgb(&K::GetGifclFenshiPrice), 255, 255, 255);
    m_clAvgPrice = OrvIntToRGB(rgb(&K::GetGifclAvgPrice), 255, 255, 0);
    m_clFenshiBottomHor = OrvIntToRGB(rgb(&K::GetGifclFenshiBottomHor), 255, 255, 255);
    m_clFenshiMid = OrvIntToRGB(rgb(&K::GetGifclFenshiMid), 255, 255, 255);
    m_clVolumeAxis = OrvIntToRGB(rgb(&K::GetGifVolumeAxis), 255, 255, 0);
    m_clMacdHor = OrvIntToRGB(rgb(&K::GetGifclMacdHor), 244, 233, 222);
    m_clAvg1 = OrvIntToRGB(rgb(&K::GetGifclAvg1), 255, 255, 255);
    m_clAvg2 = OrvIntToRGB(rgb(&K::GetGifclAvg2), 255, 255, 0);
    m_clAvg3 = OrvIntToRGB(rgb(&K::GetGifclAvg3), 255, 0, 255);
    m_clAvg4 = OrvIntToRGB(rgb(&K::GetGifclAvg4), 0, 255, 128);
    m_clAvg5 = OrvIntToRGB(rgb(&K::GetGifclAvg5), 0, 128, 255);
    m_clJinE = OrvIntToRGB(rgb(&K::GetGifJinE), 255, 0, 0);
    m_clXianShou = OrvIntToRGB(rgb(&K::GetGifXianShou), 255, 255, 0);
    m_clTotalHand = OrvIntToRGB(rgb(&K::GetGifTotalHand), 0, 255, 255);

    // Without a store every number reads as 0.
    auto num = [p](std::int32_t (QMBCHqDataBufferArray_Kpe::*getter)() const) {
        return p ? (p->*getter)() : 0;
    };
    m_nDrawVerScale = num(&K::GetDrawVerScale);
    m_nReportFontSize = num(&K::GetReportFontSize);
    m_nReportRealBack = num(&K::GetReportRealBack);
    m_nReportPreFrame = num(&K::GetReportPreFrame);
    // Both values must be read before this line. A font size of 20 with a frame of 16 gives a
    // frame of 20.
    if (m_nReportPreFrame < m_nReportFontSize) m_nReportPreFrame = m_nReportFontSize;
    m_nReportSelType = num(&K::GetReportSelType);
    m_nReportSelected = num(&K::GetReportSelected);
    m_nReportCode = num(&K::GetReportCode);
    m_nReportName = num(&K::GetReportName);
    m_nReportRaise = num(&K::GetReportRaise);
    m_nReportDown = num(&K::GetReportDown);
    m_nDebugInfo = num(&K::GetDebugInfo);
    m_nAutoPush = num(&K::GetAutoPush);
}

void QMBCDisStyleObj::CalcFontSize() {
    // Reads the store directly, so it does not depend on InitStyle having run. A size of 14 gives
    // 14 by 16, and without a store the result is 0 by 2.
    const std::int32_t size = m_pParam ? m_pParam->GetCommFontSize() : 0;
    m_szFont = QMBCOrvSizeMake(size, size + 2);
}

bool QMBCDisStyleObj::WriteToFile() { return m_pParam && m_pParam->WriteToFile(); }

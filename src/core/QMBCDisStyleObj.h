#pragma once
// The colours and switches the drawing code reads while it paints charts and
// lists, filled from the display settings store by InitStyle. Fields do not
// follow the store between fills: users run InitStyle and CalcFontSize again
// after the settings change.
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCOrvGeometry.h"

#include <cstdint>
#include <memory>

class QMBCDisStyleObj {
public:
    // Creates the display settings store (which loads or copies
    // "SysParam.cfg"); every other field is 0 until InitStyle.
    QMBCDisStyleObj();

    // Fills every field from m_pParam in declaration order. A colour whose
    // setting is missing or has a part outside 0..255 takes its default;
    // m_ParamBarBack defaults to the m_BackColor just read.
    void InitStyle();
    // m_szFont = (GetCommFontSize, GetCommFontSize + 2).
    void CalcFontSize();
    bool WriteToFile();

    // (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF).
    static std::int32_t OrvRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    // The packed triple when valid, else the packed defaults.
    static std::int32_t OrvIntToRGB(RGBData rgb, std::int32_t r, std::int32_t g, std::int32_t b);
    // The packed triple when valid, else cl unchanged.
    static std::int32_t OrvIntToRGBInt(RGBData rgb, std::int32_t cl);

    std::unique_ptr<QMBCHqDataBufferArray_Kpe> m_pParam;

    // Colours (0x00RRGGBB).
    std::int32_t m_CoordinateColor = 0;
    std::int32_t m_TechText = 0;
    std::int32_t m_FixTextColor = 0;
    std::int32_t m_UpColor = 0;
    std::int32_t m_DownColor = 0;
    std::int32_t m_TitleColor = 0;
    std::int32_t m_CompanyColor = 0;
    std::int32_t m_GridColor = 0;
    std::int32_t m_BackColor = 0;
    std::int32_t m_InSideBack = 0;
    std::int32_t m_InSideGrid = 0;
    std::int32_t m_solidPKline = 0;
    std::int32_t m_ParamBack = 0;
    std::int32_t m_ParamBarBack = 0;
    std::int32_t m_ParamValue = 0;
    std::int32_t m_LianBiAxis = 0;
    std::int32_t m_LianBi = 0;
    std::int32_t m_clWhite = 0;
    std::int32_t m_clBuy = 0;
    std::int32_t m_clSell = 0;
    std::int32_t m_clFenshiPrice = 0;
    std::int32_t m_clAvgPrice = 0;
    std::int32_t m_clFenshiBottomHor = 0;
    std::int32_t m_clFenshiMid = 0;
    std::int32_t m_clVolumeAxis = 0;
    std::int32_t m_clMacdHor = 0;
    std::int32_t m_clAvg1 = 0;
    std::int32_t m_clAvg2 = 0;
    std::int32_t m_clAvg3 = 0;
    std::int32_t m_clAvg4 = 0;
    std::int32_t m_clAvg5 = 0;
    std::int32_t m_clJinE = 0;
    std::int32_t m_clXianShou = 0;
    std::int32_t m_clTotalHand = 0;

    // Stock list settings and switches.
    std::int32_t m_nDrawVerScale = 0;
    std::int32_t m_nReportFontSize = 0;
    std::int32_t m_nReportRealBack = 0;
    std::int32_t m_nReportPreFrame = 0;  // row height, at least m_nReportFontSize
    std::int32_t m_nReportSelType = 0;
    std::int32_t m_nReportSelected = 0;
    std::int32_t m_nReportCode = 0;
    std::int32_t m_nReportName = 0;
    std::int32_t m_nReportRaise = 0;
    std::int32_t m_nReportDown = 0;
    std::int32_t m_nDebugInfo = 0;  // the debug log writes only while set
    std::int32_t m_nAutoPush = 0;

    // The text size of the process, set by CalcFontSize.
    static QMBCOrvSize m_szFont;
};

// The display style of the process, created at start-up.
extern std::unique_ptr<QMBCDisStyleObj> g_pDefStyle;

// A colour of the display style; 0 while there is no style.
std::int32_t StyleColour(std::int32_t QMBCDisStyleObj::*field);

// No style and no text size, as in a new process.
void ResetDisStyleGlobals();

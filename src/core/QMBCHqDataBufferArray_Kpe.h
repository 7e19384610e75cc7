#pragma once
// The store of the user's display settings: section [ColorSetting] of
// QmbData/Config/SysParam.cfg, held as a map from upper-cased key to value
// text. Lookups have built-in defaults; every change rewrites the file at
// once. On first start the file is copied from "SysParam.cfg" at the top of
// the bundle when the bundle has one.
//
// Values: numbers are decimal text (leading digits; none read as 0),
// colours "r,g,b" in decimal, names plain text. An empty value is missing.
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBCOrvMapPtrToPtr.h"
#include "core/QMBCProfileManager.h"

#include <cstdint>
#include <memory>

// A colour as three components; valid when each lies in 0..255. A missing
// colour setting reads as (-1, -1, -1).
struct RGBData {
    std::int32_t red = -1;
    std::int32_t green = -1;
    std::int32_t blue = -1;
    bool operator==(const RGBData&) const = default;
};

bool IsValidRGBData(const RGBData* pData);
// The red (bits 16 to 23), green (8 to 15) and blue (0 to 7) bytes.
RGBData MakeRGBDataByInt(std::int32_t nColor);

class QMBCHqDataBufferArray_Kpe {
public:
    QMBCHqDataBufferArray_Kpe();

    // Empties [ColorSetting] in the file and in memory; every lookup then
    // gives its default. The bundle file is not copied again. False when the
    // file could not be written (memory is emptied all the same).
    bool ResetToDefault();
    bool WriteToFile();

    // Generic access; keys compare without regard to case.
    // The stored text, valid until the key changes; none for a none key, a
    // key that is not UTF-8, or a key without a value.
    const char* GetValue(const char* szKey) const;
    std::int32_t GetNumValueDefault(const char* szKey, std::int32_t nDefault) const;
    std::int32_t GetNumValue(const char* szKey) const;
    // The stored "r,g,b" (missing parts 0, later parts ignored); (-1, -1, -1)
    // for a key without a value. Components are not clipped.
    RGBData GetGifRGB(const char* szKey) const;
    // GetGifRGB packed as red << 16 | green << 8 | blue; -1 when a component
    // lies outside 0..255 (so also for a missing key).
    std::int32_t GetGifRGBByWord(const char* szKey) const;
    // Write the file first, then the map. False, changing nothing, when the
    // ini writer refuses the key or value; false too when the file could not
    // be rewritten (the change is then kept in memory).
    bool SetValue(const char* szKey, const char* szValue);
    bool SetValue(const char* szKey, std::int32_t nValue);
    bool SetGifRGB(const char* szKey, std::int32_t r, std::int32_t g, std::int32_t b);
    bool SetGifRGBByWord(const char* szKey, std::int32_t nColor);

    // Numbers.
    std::int32_t GetSrvValue() const;
    std::int32_t GetMarketValue() const;  // "MARKET" × 16
    bool SetReportMarket(std::int32_t n);  // "MARKET"
    std::int32_t GetReportMarket() const;  // "REPORTMARKET"
    std::int32_t GetReportBegin() const;
    bool SetReportBegin(std::int32_t n);
    std::int32_t GetReportTotal() const;
    bool SetReportTotal(std::int32_t n);
    std::int32_t GetXMLOut() const;
    std::int32_t GetTextOut() const;
    std::int32_t GetTextCfgNum() const;
    std::int32_t GetRefreshMode() const;
    bool SetRefreshMode(std::int32_t n);
    std::int32_t GetRefreshtime() const;
    bool SetRefreshtime(std::int32_t n);
    std::int32_t GetReportSort() const;
    bool SetReportSort(std::int32_t n);
    std::int32_t GetReportField() const;
    bool SetReportField(std::int32_t n);
    std::int32_t GetReportAscending() const;
    bool SetReportAscending(std::int32_t n);
    std::int32_t GetReportPositon() const;
    bool SetReportPositon(std::int32_t n);
    std::int32_t GetReportSplit() const;
    bool SetReportSplit(std::int32_t n);
    std::int32_t GetSpacialNumber() const;
    bool SetSpacialNumber(std::int32_t n);
    std::int32_t GetSpacialMinute() const;
    bool SetSpacialMinute(std::int32_t n);
    std::int32_t GetReportFontSize() const;
    bool SetReportFontSize(std::int32_t n);
    std::int32_t GetReportPreFrame() const;
    bool SetReportPreFrame(std::int32_t n);
    std::int32_t GetReportSelType() const;
    bool SetReportSelType(std::int32_t n);
    std::int32_t GetGifKeyboard() const;
    bool SetGifKeyboard(std::int32_t n);
    std::int32_t GetGifWidth() const;  // "W" with "WID"
    bool SetGifWidth(std::int32_t n);
    std::int32_t GetGifHeight() const;
    bool SetGifHeight(std::int32_t n);
    std::int32_t GetGifLeftPrice() const;
    bool SetGifLeftPrice(std::int32_t n);
    std::int32_t GetGifRightRate() const;
    bool SetGifRightRate(std::int32_t n);
    std::int32_t GetGifClock() const;
    bool SetGifClock(std::int32_t n);
    std::int32_t GetGifStyle() const;
    bool SetGifStyle(std::int32_t n);
    std::int32_t GetGifIszs() const;
    bool SetGifIszs(std::int32_t n);
    std::int32_t GetGifWanthead() const;
    bool SetGifWanthead(std::int32_t n);
    std::int32_t GetGifNotWantCode() const;
    bool SetGifNotWantCode(std::int32_t n);
    std::int32_t GetGifLinetype() const;  // stored 1..7 mapped to 0, 5, 6, 1, 2, 3, 4
    bool SetGifLinetype(std::int32_t n);
    std::int32_t GetGifWantana() const;
    bool SetGifWantana(std::int32_t n);
    std::int32_t GetGifVolume() const;
    bool SetGifVolume(std::int32_t n);
    std::int32_t GetGifRightPrice() const;
    bool SetGifRightPrice(std::int32_t n);
    std::int32_t GetGifDAY() const;
    bool SetGifDAY(std::int32_t n);
    std::int32_t GetGifWid() const;
    bool SetGifWid(std::int32_t n);
    std::int32_t GetGifWithnow() const;
    bool SetGifWithnow(std::int32_t n);
    std::int32_t GetGifFontSize() const;
    bool SetGifFontSize(std::int32_t n);
    std::int32_t GetCommFontSize() const;
    bool SetCommFontSize(std::int32_t n);
    std::int32_t GetGifJpep() const;
    bool SetGifJpep(std::int32_t n);
    std::int32_t GetKLineChuQuan() const;
    bool SetKLineChuQuan(std::int32_t n);
    std::int32_t GetDebugInfo() const;
    bool SetDebugInfo(std::int32_t n);
    std::int32_t GetAutoPush() const;
    bool SetAutoPush(std::int32_t n);
    std::int32_t GetDrawVerScale() const;
    bool SetDrawVerScale(std::int32_t n);
    // "ShowInfoView": the single-stock page shows its information panel (1).
    std::int32_t GetShowInfoView() const;
    bool SetShowInfoView(std::int32_t n);

    // Texts; none when missing unless a default is named.
    const char* GetReportBlockName() const;
    bool SetReportBlockName(const char* sz);
    const char* GetGifStkCode() const;
    bool SetGifStkCode(const char* sz);
    const char* GetGifStkName() const;
    bool SetGifStkName(const char* sz);
    const char* GetGifZbkind() const;  // "VOL"
    bool SetGifZbkind(const char* sz);
    const char* GetGifFontName() const;  // "Arial"
    bool SetGifFontName(const char* sz);
    const char* GetCommFontName() const;  // "Arial"
    bool SetCommFontName(const char* sz);

    // Colour ints with defaults.
    std::int32_t GetReportCode() const;
    bool SetReportCode(std::int32_t cl);
    std::int32_t GetReportName() const;
    bool SetReportName(std::int32_t cl);
    std::int32_t GetReportEqual() const;
    bool SetReportEqual(std::int32_t cl);
    std::int32_t GetReportRaise() const;
    bool SetReportRaise(std::int32_t cl);
    std::int32_t GetReportDown() const;
    bool SetReportDown(std::int32_t cl);
    std::int32_t GetReportVolum() const;
    bool SetReportVolum(std::int32_t cl);
    std::int32_t GetReportMoney() const;
    bool SetReportMoney(std::int32_t cl);
    std::int32_t GetReportRealBack() const;
    bool SetReportRealBack(std::int32_t cl);
    std::int32_t GetReportSelected() const;
    bool SetReportSelected(std::int32_t cl);

    // Colour triples without defaults ((-1, -1, -1) when missing).
    RGBData GetGifCoordinateColor() const;
    bool SetGifCoordinateColor(RGBData rgb);
    RGBData GetGifTechText() const;
    bool SetGifTechText(RGBData rgb);
    RGBData GetGifFixTextColor() const;
    bool SetGifFixTextColor(RGBData rgb);
    RGBData GetGifUpColor() const;
    bool SetGifUpColor(RGBData rgb);
    RGBData GetGifDownColor() const;
    bool SetGifDownColor(RGBData rgb);
    RGBData GetGifTitleColor() const;
    bool SetGifTitleColor(RGBData rgb);
    RGBData GetGifCompanyColor() const;
    bool SetGifCompanyColor(RGBData rgb);
    RGBData GetGifGridColor() const;
    bool SetGifGridColor(RGBData rgb);
    RGBData GetGifBackColor() const;
    bool SetGifBackColor(RGBData rgb);
    RGBData GetGifLianBiAxis() const;
    bool SetGifLianBiAxis(RGBData rgb);
    RGBData GetGifLianBi() const;
    bool SetGifLianBi(RGBData rgb);
    RGBData GetGifclWhite() const;
    bool SetGifclWhite(RGBData rgb);
    RGBData GetGifclBuy() const;
    bool SetGifclBuy(RGBData rgb);
    RGBData GetGifclSell() const;
    bool SetGifclSell(RGBData rgb);
    RGBData GetGifclFenshiPrice() const;
    bool SetGifclFenshiPrice(RGBData rgb);
    RGBData GetGifclAvgPrice() const;
    bool SetGifclAvgPrice(RGBData rgb);
    RGBData GetGifclFenshiMid() const;
    bool SetGifclFenshiMid(RGBData rgb);
    RGBData GetGifclFenshiBottomHor() const;
    bool SetGifclFenshiBottomHor(RGBData rgb);
    RGBData GetGifVolumeAxis() const;
    bool SetGifVolumeAxis(RGBData rgb);
    RGBData GetGifclMacdHor() const;
    bool SetGifclMacdHor(RGBData rgb);
    RGBData GetGifclAvg1() const;
    bool SetGifclAvg1(RGBData rgb);
    RGBData GetGifclAvg2() const;
    bool SetGifclAvg2(RGBData rgb);
    RGBData GetGifclAvg3() const;
    bool SetGifclAvg3(RGBData rgb);
    RGBData GetGifclAvg4() const;
    bool SetGifclAvg4(RGBData rgb);
    RGBData GetGifclAvg5() const;
    bool SetGifclAvg5(RGBData rgb);
    RGBData GetGifInSideBack() const;
    bool SetGifInSideBack(RGBData rgb);
    RGBData GetGifInSideGrid() const;
    bool SetGifInSideGrid(RGBData rgb);
    RGBData GetGifSolidPKline() const;
    bool SetGifSolidPKline(RGBData rgb);
    RGBData GetGifParamBack() const;
    bool SetGifParamBack(RGBData rgb);
    RGBData GetGifParamBarBack() const;
    bool SetGifParamBarBack(RGBData rgb);
    RGBData GetGifParamValue() const;
    bool SetGifParamValue(RGBData rgb);
    RGBData GetGifJinE() const;
    bool SetGifJinE(RGBData rgb);
    RGBData GetGifXianShou() const;
    bool SetGifXianShou(RGBData rgb);
    RGBData GetGifTotalHand() const;
    bool SetGifTotalHand(RGBData rgb);

    // The ini manager keeps the file's lines for the life of the store.
    std::unique_ptr<QMBCProfileManager> m_pProfile;
    QMBCOrvMapPtrToPtr<QMBCHqDataBuffer> m_map;
    QMBCHqDataBuffer m_pBuffer;     // not used
    QMBCHqDataBuffer m_pSrcBuffer;  // not used
    std::int32_t m_nIsSend = 0;     // not used

private:
    void LoadSection();
    std::int32_t GetColorInt(const char* szKey, std::int32_t nDefault) const;
    const char* GetText(const char* szKey, const char* szDefault) const;
    bool SetRGB(const char* szKey, RGBData rgb);
};

#pragma once
// The K-line quote view: hosts the K-line page and, on a long press, a
// two-column picker of the lower pane's indicator and the K-line period.
// A changed choice goes to the window by name, the indicator first.
#include "charts/QMBCTechAnalysis.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/VQUIDropPickerView.h"

#include <memory>
#include <string>
#include <vector>

class QMBUIStockTechView : public QMBUIBaseHQView, public QMBKLineHostView, public VQDropPickerExSelect {
public:
    static constexpr int kDayRow = 5;
    static constexpr double kPickerWidth = 270;
    static constexpr double kPickerHeight = 220;

    ~QMBUIStockTechView() override;
    void InitData() override;
    void NewDispObject(CGRect rect, int bRefresh) override;

    // The indicator shown now, else the saved one ("VOL" by default).
    std::string GetZhiBiaoName() const;
    // Its row in ayZhiBiao, or -1.
    int FindSaveZhiBiao() const;
    void OnZoomIn();
    void OnZoomOut();

    bool DealLongPress(CGPoint point) override;
    int DealLongPress(float x, float y) override { return DealLongPress(CGPointMake(x, y)) ? 1 : 0; }
    void setNeedsLayout() override { setNeedsDisplay(); }
    void showZhouqi(CGPoint point);
    void showZhouqiEx(CGPoint point) { showZhouqi(point); }
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText, int nSelEx,
                     const std::string& nsTextEx) override;

    VQUIDropPickerViewEx* picker() const { return m_picker.get(); }

    std::vector<std::string> ayZhouQi;
    std::vector<std::string> ayZhiBiao;
    int Row_zhibiao = -1;
    int Row_zhouqi = kDayRow;
    int m_nNewZhiBiaoIndex = -1;
    int m_nNewZhouQiIndex = kDayRow;
    CGRect showRect = CGRectZero;

private:
    std::shared_ptr<VQUIDropPickerViewEx> m_picker;
};

#pragma once
// The picker: one wheel of rows per component. A finger turns a wheel (or
// taps a row above or below the middle, or the mouse wheel turns it); when
// it comes to rest on another row the delegate hears didSelectRow. Rows are
// asked of the data source and their titles of the delegate. The wheels
// turn on the run loop.
#include "platform/RunLoop.h"
#include "platform/ui/UIView.h"

#include <string>
#include <vector>

namespace platform {

class UIPickerView;

class UIPickerViewDataSource : public virtual Trackable {
public:
    virtual int numberOfComponentsInPickerView(UIPickerView* pickerView) = 0;
    // pickerView:numberOfRowsInComponent:
    virtual int numberOfRowsInComponent(UIPickerView* pickerView, int component) = 0;
};

class UIPickerViewDelegate : public virtual Trackable {
public:
    // pickerView:titleForRow:forComponent:
    virtual std::string titleForRow(UIPickerView* pickerView, int row, int component) {
        (void)pickerView;
        (void)row;
        (void)component;
        return {};
    }
    // pickerView:didSelectRow:inComponent:
    virtual void didSelectRow(UIPickerView* pickerView, int row, int component) {
        (void)pickerView;
        (void)row;
        (void)component;
    }
    // Width of a component; 0 or less shares the width evenly.
    virtual double widthForComponent(UIPickerView* pickerView, int component) {
        (void)pickerView;
        (void)component;
        return 0;
    }
    virtual double rowHeightForComponent(UIPickerView* pickerView, int component) {
        (void)pickerView;
        (void)component;
        return 44;
    }
};

class UIPickerView : public UIView {
public:
    // A zero frame takes the platform's size, 320 x 216.
    void initWithFrame(CGRect frame) override;

    UIPickerViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(UIPickerViewDataSource* dataSource);
    UIPickerViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIPickerViewDelegate* delegate);
    bool showsSelectionIndicator() const { return m_showsIndicator; }
    void setShowsSelectionIndicator(bool shows);

    int numberOfComponents() const { return static_cast<int>(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // Turns a wheel to the row by code; the delegate hears nothing. A row
    // outside the component leaves the wheel where it is.
    void selectRow(int row, int component, bool animated);
    // The wheel's row, or -1 for a component without rows.
    int selectedRowInComponent(int component) const;
    CGRect rectForComponent(int component) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    bool scrollWheel(CGPoint delta) override;
    void paintWidget(QPainter& painter) override;

private:
    struct Wheel {
        int rows = 0;
        double position = 0;  // in rows; the row in the middle when whole
        int selected = 0;
        double from = 0, to = 0, start = 0;
        bool moving = false;
    };
    double rowHeight(int component) const;
    int componentAt(double x) const;
    void turnTo(int component, int row, bool animated, bool report);
    void step();

    Weak<UIPickerViewDataSource> m_dataSource;
    Weak<UIPickerViewDelegate> m_delegate;
    std::vector<Wheel> m_wheels;
    Timer m_timer;
    std::vector<int> m_pendingReport;  // wheels whose choice is told when they stop
    int m_touchedComponent = -1;
    int m_lastComponent = 0;  // the wheel the mouse wheel turns
    double m_touchStartY = 0;
    double m_touchStartPosition = 0;
    double m_touchTravel = 0;
    bool m_showsIndicator = true;
};

}  // namespace platform

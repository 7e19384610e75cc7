#pragma once
// The three table columns of the news centre: the first-level menu, the
// second-level menu and the article list. Their rows are chosen by a hit
// test of transparent row bands rather than by the table's own selection,
// and every touch on them is also handed to the page, whose cards slide
// with sideways drags.
#include "news/QMBImforItem.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIVQPLInfoLeftView;
class QMBUIVQPLInfoCenterView;
class QMBUIVQPLInfoCenterView2;

class QMBUIVQPLInfoLeftViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealLeftSelectRow(QMBUIVQPLInfoLeftView* view, int row) = 0;

protected:
    ~QMBUIVQPLInfoLeftViewDealEvent() override = default;
};

class QMBUIVQPLInfoCenterViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealCenterViewSelectRow(QMBUIVQPLInfoCenterView* view, int row) = 0;

protected:
    ~QMBUIVQPLInfoCenterViewDealEvent() override = default;
};

class QMBUIVQPLInfoCenterView2DealEvent : public virtual platform::Trackable {
public:
    virtual void DealCenterView2SelectRow(QMBUIVQPLInfoCenterView2* view, int row) = 0;

protected:
    ~QMBUIVQPLInfoCenterView2DealEvent() override = default;
};

// What the three columns share: the row bands, their hit test, the touch
// forwarding and the selection by a tap.
class QMBUIVQPLInfoColumnTable : public platform::UITableView,
                                 public platform::UITableViewDataSource,
                                 public platform::UITableViewDelegate {
public:
    static constexpr int kRegionTag = 1000;

    void initWithFrame(CGRect frame) override;

    void setMainViewContrl(QMBUIVQPLInfoDragHost* page) { mainViewContrl = page; }
    // A nil array only writes a debug-log line.
    void setMyarray(const QMBImforItemArray* items, int index);
    const QMBImforItemArray& myarray() const { return m_items; }
    void setM_preSelectRow(int row) { m_preSelectRow = row; }

    // The row whose band holds the point (table coordinates); -1 for none.
    int getSubViewIndex(CGPoint point) const;

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    bool touchesShouldBegin(const platform::UITouchSet&, platform::UIEvent*, platform::UIView*) override {
        return true;
    }
    bool touchesShouldCancelInContentView(platform::UIView*) override { return false; }

    platform::Weak<QMBUIVQPLInfoDragHost> mainViewContrl;
    std::int32_t subviewCount = 0;
    std::int32_t m_selectRow = 0;
    std::int32_t m_preSelectRow = -1;
    CGPoint beginPoint{0, 0};
    CGPoint curPoint{0, 0};
    CGPoint endPoint{0, 0};
    bool isBegin = true;
    bool isEnd = false;
    bool isMove = false;

protected:
    virtual double columnRowHeight() const = 0;
    virtual double regionWidth() const { return bounds().size.width; }
    // The first-level column takes every touch; the others one at a time.
    virtual bool gatesTouches() const { return true; }
    virtual void itemsChanged() {}
    virtual void tellSelection(int row) = 0;

    // A colour from 0xRRGGBB.
    static platform::UIColor columnRGB(unsigned rgb);
    // An image view of the named image (none for ""), for cell backgrounds.
    static std::shared_ptr<platform::UIImageView> columnImage(const std::string& name, CGRect frame);
    // A menu column's thin line down its right edge, added once into line.
    void addMenuEdgeLine(CGRect frame, std::shared_ptr<platform::UIImageView>& line);
    // A menu column's "Cell" with its bottom line and the label's light text.
    std::shared_ptr<platform::UITableViewCell> menuCell(platform::UITableView* tableView);
    // A list row's arrow, lit on the chosen row; the row takes the tap, not the arrow.
    static std::shared_ptr<platform::UIView> rowArrow(bool selected);

    QMBImforItemArray m_items;

private:
    void selectAt(CGPoint point);
    bool isOwnTouch(const platform::UITouchSet& touches) const;

    int m_touchId = 0;
};

class QMBUIVQPLInfoLeftView : public QMBUIVQPLInfoColumnTable {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;

    // The index of the menu title in Images, the last one for any other.
    static int iconIndexOfTitle(const std::string& title);

    platform::Weak<QMBUIVQPLInfoLeftViewDealEvent> leftViewDelegate;
    std::vector<std::string> m_unselectedImages;
    std::vector<std::string> m_selectedImages;
    std::vector<std::string> Images;
    std::shared_ptr<platform::UIImageView> pRightView;

protected:
    double columnRowHeight() const override { return 50; }
    double regionWidth() const override { return 230; }
    bool gatesTouches() const override { return false; }
    void tellSelection(int row) override;
};

class QMBUIVQPLInfoCenterView : public QMBUIVQPLInfoColumnTable {
public:
    void initWithFrame(CGRect frame) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;

    platform::Weak<QMBUIVQPLInfoCenterViewDealEvent> centerViewDelegate;

protected:
    double columnRowHeight() const override { return 55; }
    void tellSelection(int row) override;
};

class QMBUIVQPLInfoCenterView2 : public QMBUIVQPLInfoColumnTable {
public:
    void initWithFrame(CGRect frame) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    // Splits every title written "date)(title)(time" into its two texts.
    void getTitleAndDate();

    platform::Weak<QMBUIVQPLInfoCenterView2DealEvent> centerView2Delegate;
    std::vector<std::string> titleArray;
    std::vector<std::string> dateArray;

protected:
    double columnRowHeight() const override { return 70; }
    void itemsChanged() override { getTitleAndDate(); }
    void tellSelection(int row) override;
};

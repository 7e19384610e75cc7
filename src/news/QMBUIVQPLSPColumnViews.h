#pragma once
// The two table columns of the video page: the video categories and the
// videos of the chosen category. They share the news centre's row bands,
// hit test and touch forwarding; the page's cards slide with their drags.
#include "news/QMBImforItem.h"
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <string>
#include <vector>

class QMBUIVQPLSPLeftView;
class QMBUIVQPLSPCenterView;
class QMBUIVQPLSPRightView;

class QMBUIVQPLSPLeftViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealLeftSelectRow(QMBUIVQPLSPLeftView* view, int row) = 0;

protected:
    ~QMBUIVQPLSPLeftViewDealEvent() override = default;
};

class QMBUIVQPLSPCenterViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealCenterViewSelectRow(QMBUIVQPLSPCenterView* view, int row) = 0;

protected:
    ~QMBUIVQPLSPCenterViewDealEvent() override = default;
};

// The categories: one line of text a row, no icons.
class QMBUIVQPLSPLeftView : public QMBUIVQPLInfoColumnTable {
public:
    static constexpr double kRowHeight = 50;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;

    platform::Weak<QMBUIVQPLSPLeftViewDealEvent> leftViewDelegate;
    // Kept with the column; the category rows show none of them.
    std::vector<std::string> m_unselectedImages;
    std::vector<std::string> m_selectedImages;
    std::vector<std::string> Images;
    std::shared_ptr<platform::UIImageView> pRightView;

protected:
    double columnRowHeight() const override { return kRowHeight; }
    double regionWidth() const override { return 230; }
    bool gatesTouches() const override { return false; }
    void tellSelection(int row) override;
};

// The videos of a category. The chosen row, when shown, writes its title
// into the player pane's caption.
class QMBUIVQPLSPCenterView : public QMBUIVQPLInfoColumnTable {
public:
    static constexpr double kRowHeight = 55;

    void initWithFrame(CGRect frame) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;

    platform::Weak<QMBUIVQPLSPCenterViewDealEvent> centerViewDelegate;
    platform::Weak<QMBUIVQPLSPRightView> captionPane;

protected:
    double columnRowHeight() const override { return kRowHeight; }
    void tellSelection(int row) override;
};

/*
 * Shows a stock search as a table with a search bar for its header. Typed text goes to m_data,
 * whose result list supplies the row count and the content of each cell, so every change of the
 * search string is followed by reloadData. The cell keeps no pointers to its labels but finds them
 * by tag, which ties the tags set at creation to later updates.
 */
#include "quotes/QMBSearchBarController.h"

using platform::UIColor;
using platform::UIFont;
using platform::UILabel;

namespace {

constexpr CGRect kSearchBarFrame {{0, 0}, {320, 44}};
constexpr double kLabelTop = 10;
constexpr double kLabelHeight = 20;
constexpr double kLabelFontSize = 18;
// The platform's flipside background: a dark slate.
constexpr double kFlipsideRed = 0.12, kFlipsideGreen = 0.13, kFlipsideBlue = 0.16;

}  // namespace

// ---- Cell ----

void QMBStockDataViewCell::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    struct Place {
        int tag;
        double x, width;
        UIColor colour;
    };
    // The columns cover 7 to 80, 110 to 185 and 215 to 290, leaving gaps between them within the
    // 320-point row.
    const Place places[] = {{kNameTag, 7, 73, UIColor::yellowColor()},
                            {kCodeTag, 110, 75, UIColor::whiteColor()},
                            {kPlaceTag, 215, 75, UIColor::whiteColor()}};
    for (const Place& p : places) {
        auto l = platform::New<UILabel>(CGRectMake(p.x, kLabelTop, p.width, kLabelHeight));
        l->setTag(p.tag);
        l->setBackgroundColor(UIColor::clearColor());
        l->setFont(UIFont::boldSystemFontOfSize(kLabelFontSize));
        l->setTextAlignment(platform::UITextAlignment::Left);
        // A long name shrinks its font to stay within its 73 points instead of being cut.
        l->setAdjustsFontSizeToFitWidth(true);
        l->setShadowColor(UIColor::clearColor());
        l->setShadowOffset(CGSizeMake(0, -1));
        l->setTextColor(p.colour);
        contentView()->addSubview(l);
    }
}

// Null when there is no such view or it is not a label, so callers test the result before use.
UILabel* QMBStockDataViewCell::label(int tag) const { return dynamic_cast<UILabel*>(contentView()->viewWithTag(tag)); }

void QMBStockDataViewCell::setInfoFromStockDataManage(const QMBStockDataContain& contain) {
    // Keeps its own copy, so the cell does not depend on the manager's entry after a new search
    // replaces the results.
    stockmanage = contain;
    // A missing value writes an empty text; skipping it would leave the previous stock's text in a
    // reused cell.
    if (UILabel* l = label(kNameTag)) l->setText(contain.StockName().value_or(""));
    if (UILabel* l = label(kCodeTag)) l->setText(contain.StockCode().value_or(""));
    if (UILabel* l = label(kPlaceTag)) l->setText(contain.StockPlace().value_or(""));
}

void QMBStockDataViewCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    for (int tag : {kNameTag, kCodeTag, kPlaceTag})
        if (UILabel* l = label(tag)) l->setHighlighted(selected);
}

// ---- Controller ----

QMBSearchBarController::QMBSearchBarController() {
    // No localized string table ships: the key's default value.
    setTitle("");
}

void QMBSearchBarController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    // Replaces the empty title given by the constructor.
    setTitle("股票查询");
    tableView()->setAutoresizesSubviews(true);
    tableView()->setBackgroundColor(UIColor::colorWithRed(kFlipsideRed, kFlipsideGreen, kFlipsideBlue, 1));
    m_searchBar = platform::New<platform::UISearchBar>(kSearchBarFrame);
    m_searchBar->setDelegate(this);
    m_searchBar->setPrompt("");
    m_searchBar->setPlaceholder("搜索股票...");
    m_searchBar->setAutocorrectionType(platform::UITextAutocorrectionTypeNo);
    m_searchBar->setAutocapitalizationType(platform::UITextAutocapitalizationTypeNone);
    m_searchBar->setBarStyle(platform::UIBarStyleBlack);
    m_searchBar->setShowsCancelButton(true);
    m_searchBar->setUserInteractionEnabled(true);
    tableView()->setTableHeaderView(m_searchBar);
    // Until this point m_data is null, which the handlers and table methods below allow for by
    // doing no search and showing no rows.
    m_data = std::make_unique<QMBStockDataManager>();
    m_data->initFromDisk();
}

void QMBSearchBarController::textDidChange(platform::UISearchBar* searchBar, const std::string& text) {
    // An empty text empties the list too.
    if (m_data) m_data->setSearchString(text);
    // Emptying the field also ends the editing, as there is nothing left to search for.
    if (text.empty() && searchBar) searchBar->resignFirstResponder();
    tableView()->reloadData();
}

void QMBSearchBarController::searchBarSearchButtonClicked(platform::UISearchBar* searchBar) {
    if (searchBar) searchBar->resignFirstResponder();
    // The search string was already set while typing, so this button only gives up the focus and
    // redraws.
    tableView()->reloadData();
}

void QMBSearchBarController::searchBarCancelButtonClicked(platform::UISearchBar* searchBar) {
    if (searchBar) {
        searchBar->setText("");
        searchBar->resignFirstResponder();
    }
    // The search is cleared directly, so emptying the list does not depend on setText reporting
    // the change back through textDidChange.
    if (m_data) m_data->setSearchString("");
    tableView()->reloadData();
}

int QMBSearchBarController::numberOfRowsInSection(platform::UITableView*, int) {
    return m_data ? static_cast<int>(m_data->searchResultsArray().size()) : 0;
}

std::shared_ptr<platform::UITableViewCell> QMBSearchBarController::cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                                         platform::NSIndexPath indexPath) {
    static const std::string kCellId = "StocktInformation";
    auto cell = std::dynamic_pointer_cast<QMBStockDataViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellId));
    // Created with the same identifier that the lookup above uses; with a different one no cell
    // would ever be found for reuse.
    if (!cell) cell = platform::New<QMBStockDataViewCell>(CGRectMake(0, 0, 320, 44), platform::UITableViewCellStyleDefault, kCellId);
    // With no entry for the row the cell is returned as it is, without new text.
    if (const QMBStockDataContain* contain = m_data ? m_data->StockInfoFromIndexPath(indexPath.row) : nullptr)
        cell->setInfoFromStockDataManage(*contain);
    return cell;
}

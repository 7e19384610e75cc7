#pragma once
// A layout sample of a one-key trade list: a grid whose data rows all show
// the same fixed sample order; and an empty page controller. Nothing in the
// program creates either.
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "shell/QMBUIBaseGridView.h"

#include <memory>
#include <string>
#include <vector>

class VQUIOneKeyTradeGridCellDataSource {
public:
    virtual ~VQUIOneKeyTradeGridCellDataSource() = default;
    virtual double widthOfViewInTradeGrid(platform::UIView* cell) = 0;
    virtual double heightOfViewInTradeGrid(platform::UIView* cell) = 0;
    virtual double widthOfColInTradeGrid(platform::UIView* cell, int colIndex) = 0;
    virtual std::string titleOfColInTradeGrid(platform::UIView* cell, int colIndex) = 0;
};

class VQUIOneKeyTradeGridCellView : public platform::UIView {
public:
    void createCellView(platform::UITextFieldDelegate* delegate);
    void setColData(const std::string&, int) {}
    platform::UIView* getColDataByIndex(int) { return nullptr; }

    VQUIOneKeyTradeGridCellDataSource* dataSource = nullptr;
    std::vector<std::shared_ptr<platform::UIView>> dataArray;
    char isTitle = 0;
};

class VQUIOneKeyTradeGridView : public QMBUIScrollView,
                                public VQUIOneKeyTradeGridCellDataSource,
                                public platform::UITextFieldDelegate {
public:
    static constexpr int kColumns = 12;
    static constexpr double kRowHeight = 36;

    // Fewer than 1 does nothing; else the title row and count - 1 sample rows.
    void createGridView(int count);
    double widthOfViewInTradeGrid(platform::UIView* cell) override;
    double heightOfViewInTradeGrid(platform::UIView*) override { return kRowHeight; }
    double widthOfColInTradeGrid(platform::UIView* cell, int colIndex) override;
    std::string titleOfColInTradeGrid(platform::UIView* cell, int colIndex) override;
    bool shouldChangeCharactersInRange(platform::UITextField* textField, platform::NSRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::UITextField* textField) override;

    std::vector<std::shared_ptr<VQUIOneKeyTradeGridCellView>> rowArray;
};

class OneKeyHqViewController : public platform::UIViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation) override { return true; }
};

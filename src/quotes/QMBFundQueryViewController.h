#pragma once
// The open-end fund query ("开放式基金查询"): funds of the fund-company file
// "Fund_Com_Class.ini", filtered by fund kind and fund company chosen in two
// drop-down pickers; a tapped fund opens its K-line page. "更新" downloads a
// fresh file through the code-table loader, after which the lists start
// again from the new file.
//
// The file (GBK, CR LF lines): "[" company "]" opens a company section, each
// following line code "=" kind "|" name is a fund of it. Lines are trimmed;
// empty and ";" lines are skipped; a malformed line (and every line of a
// section without a name) is skipped with a debug-log line.
#include "core/StockRecords.h"
#include "market/CodeTablePages.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "shell/QMBMyTimerViewController.h"
#include "shell/VQUIBaseDroplistView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One company of the file with its funds in file order. A fund is a 32-byte
// record: GBK name (16 bytes, cut on a character boundary) at 0, kind
// (i16) at 16, code (up to 6 characters) at 18, the rest zero.
struct QMBFundCompany {
    std::string name;  // UTF-8
    std::vector<StockInitInfo> funds;
};

class QMBFundQueryViewController : public QMBMyTimerViewController,
                                   public QMBDownFileDelegate,
                                   public VQDroplistSelect,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate {
public:
    static constexpr int kCompanyPicker = 0;
    static constexpr int kKindPicker = 1;
    static constexpr int kMaxRows = 101;
    static constexpr double kRowHeight = 40;
    static constexpr const char* kNoCompanies =
        "没有找到匹配的基金公司列表，请尝试点击“更新”来获取列表文件。";

    // The companies of the file, in file order; a repeated company section
    // adds to the company's first one.
    static std::vector<QMBFundCompany> ReadFundComClass(const char* pData, std::int32_t nLen);

    QMBFundQueryViewController();
    ~QMBFundQueryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void OnAddSubViews() override;
    void LoadToolBar();
    void AutoCenterView();
    using QMBUIBaseTitleVC::SetTitleView;
    void SetTitleView(const StockUserInfo* pStock) override { (void)pStock; }

    // Reset: forgets the lists and choices first. 1 when a map is there or was built.
    int InitMapComToCode(bool bReset);
    void OnInitMap();
    void ReleaseMap();
    void RequestFileData();
    void DownLoadFileSucc() override;

    void OnBtnShowCombox(platform::UIButton* sender);
    void ShowComboxView(int nPickerID);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void ReflushTableData();

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    // The fund's code and name as shown.
    static std::string FundCode(const StockInitInfo& fund);
    static std::string FundName(const StockInitInfo& fund);

    std::shared_ptr<platform::UITextField> m_txtFundGSMC, m_txtFundMarket;
    std::shared_ptr<platform::UIButton> m_btnFundGSMC, m_btnFundMarket;
    std::shared_ptr<platform::UITableView> m_TableView;
    std::shared_ptr<platform::UIView> m_container;
    std::shared_ptr<VQUIBaseDroplistView> m_picker;
    std::vector<std::string> m_ayMarketType;
    std::vector<std::string> m_ayCompany;
    std::map<std::string, std::vector<StockInitInfo>> m_mapComToCode;
    std::vector<const StockInitInfo*> m_ayTableData;
    int m_nSelectMarket = -1;
    int m_nSelectCompany = -1;
    int m_TableIndex = -1;

private:
    // In a host wider than the page's 540 points (its own tab), the list and
    // its toolbar stand in the middle, below the navigation bar.
    void PlaceInHost();
};

// Registers the page with the shell's page factory, by its interface file
// and as the tab of pageid::kFundQuery.
void InstallFundQueryPage();

/*
 * Builds the fund menu as a two-level tree from a fixed table and flattens it into the rows to
 * show. InitFundDataArray turns each table entry into a top node holding its sub-nodes;
 * loadLeftTableArray then lists pointers to those nodes, so it has to run second and gives no rows
 * before. Both lists share the same nodes.
 */
#include "home/fundshop/FundSaleData.h"

namespace {

struct FundTopic {
    std::uint32_t index;
    const char* title;
    std::vector<const char*> subs;
};

const std::vector<FundTopic>& fundTopics() {
    static const std::vector<FundTopic> topics = {
        {0x100, "基金精品店", {"基金精品店", "代销基金列表"}},
        {0x200, "基金代销状态", {}},
        {0x300, "基金业务流程", {}},
        {0x400, "基金新闻", {}},
        {0x500, "基金评论", {}},
        {0x600, "朔禾基金资讯", {}},
        {0x700, "基金投资者教育", {}},
        {0x800,
         "基金资料",
         {"基金列表", "基金基本信息", "基金经理", "基金发行", "申购赎回费率", "申购赎回限额", "基金净值", "资产负债表",
          "收益分配表", "主要财务指标", "分红情况", "基金走势"}},
        {0x900, "基金销售人员公示", {}},
        {0xA00, "基金适应性管理", {"基金投资者权益须知", "基金投资者风险评估须知", "基金产品风险评价办法"}},
    };
    return topics;
}

}  // namespace

int FundSaleData::InitFundDataArray() {
    fundDataArray.clear();
    for (const FundTopic& topic : fundTopics()) {
        auto top = std::make_shared<FundSaleInfo>();
        top->nCategoryIndex = topic.index;
        top->strCategoryTitle = topic.title;
        top->strIconName = kIcon;
        top->strHLIconName = kHLIcon;
        // Items count from 1, because a low byte of 0 marks a top node: the second sub-topic of
        // 0x100 becomes 0x100 | 2 = 0x102.
        std::uint32_t item = 1;
        for (const char* title : topic.subs) {
            auto sub = std::make_shared<FundSaleInfo>();
            sub->nCategoryIndex = topic.index | item++;
            sub->strCategoryTitle = title;
            sub->bIsSub = 1;
            sub->nParentIndex = topic.index;
            top->subCategoryArray.push_back(sub);
        }
        fundDataArray.push_back(top);
    }
    return static_cast<int>(fundDataArray.size());
}

int FundSaleData::loadLeftTableArray(std::int64_t nGroup) {
    leftTableArray.clear();
    // With the low byte cleared, 0x803 opens 0x800: its twelve sub-nodes join the ten top nodes,
    // 22 rows. A negative argument becomes -1, which no index equals.
    const std::int64_t open = nGroup < 0 ? -1 : (nGroup & ~std::int64_t{0xFF});
    for (const auto& top : fundDataArray) {
        leftTableArray.push_back(top);
        if (static_cast<std::int64_t>(top->nCategoryIndex) != open) continue;
        for (const auto& sub : top->subCategoryArray) leftTableArray.push_back(sub);
    }
    return static_cast<int>(leftTableArray.size());
}

// The user-stock and recent-browse lists: loaded from and saved to their
// block files, searched, changed and reported to the shown page.
//
// g_ayUserStock holds one user-stock list at a time. Every operation on list
// n first makes sure the array holds list n (g_nUserStockList), reloading it
// from its file otherwise, so a change to list n never writes another list's
// records into list n's file. Block files are replaced atomically.
#include "market/QMBCMsgWnd.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBHostDelegate.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteHost.h"
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

StockUserInfoList g_ayUserStock;
StockUserInfoList g_ayRecentBrowse;
int g_nUserStockList = -1;
int g_bIsUserStockChanged = 0;
QMBHostDelegate* g_hostDelegate = nullptr;

void ResetUserStockLists() {
    QMBUserDefineBlock::FreeStockUserInfo(&g_ayUserStock);
    QMBUserDefineBlock::FreeStockUserInfo(&g_ayRecentBrowse);
    g_nUserStockList = -1;
    g_bIsUserStockChanged = 0;
}

namespace {

constexpr std::size_t kRecentKept = 19;
constexpr std::uint32_t kListNumberBits = 0xFF;
constexpr std::size_t kListCodeChars = 6;
constexpr char kAddHostCode[] = "20003";
constexpr char kAddHostInnerCode[] = "20002";
// The end of the prompt of a change that the list file did not take.
constexpr char kNotSaved[] = "失败：自选股文件无法保存。";

struct FixedIndex {
    const char* code;
    std::uint16_t market;
    const char* name;
};

constexpr FixedIndex kFixedIndexes[] = {
    {"1A0001", 0x1100, "上证指数"}, {"1A0002", 0x1100, "A股指数"}, {"1A0003", 0x1100, "B股指数"},
    {"1B0007", 0x1100, "上证180"},  {"2A01", 0x1200, "深证成指"},  {"2A02", 0x1200, "成分A指"},
    {"2A03", 0x1200, "成分B指"},    {"2C01", 0x1200, "深证综指"},  {"1A0300", 0x1100, "沪深300"},
};

// List numbers name files by their low byte, as the file table does.
int listNumber(int nIdx) { return static_cast<int>(static_cast<std::uint32_t>(nIdx) & kListNumberBits); }

std::string userStockName(int nIdx) { return std::string(QMBBufferText(QMBCMsgWnd::GetUserStockListName(nIdx))); }

std::string recentName() { return std::string(QMBBufferText(QMBCMacFilePath::GetFileName(FILE_RECENT, 0, 0))); }

void loadUserStock(int nIdx) {
    QMBUserDefineBlock::GetStockUserInfo(userStockName(nIdx).c_str(), &g_ayUserStock);
    g_nUserStockList = listNumber(nIdx);
}

// Makes g_ayUserStock hold list n: reloads it when asked, when it is empty
// or when it holds another list.
void holdUserStock(int nIdx, bool bRefresh) {
    if (bRefresh || g_ayUserStock.empty() || g_nUserStockList != listNumber(nIdx)) loadUserStock(nIdx);
}

bool saveList(const std::string& name, const StockUserInfoList& list) {
    bool saved = false;
    QMBUserDefineBlock::SaveStockUserInfo(name.c_str(), &list, &saved);
    if (!saved) {
        QMBCMacFilePath::WriteLog("stock list \"" + name + "\" not saved");
        return false;
    }
    return true;
}

bool saveUserStock(int nIdx) {
    const bool saved = saveList(userStockName(nIdx), g_ayUserStock);
    g_nUserStockList = listNumber(nIdx);
    return saved;
}

StockUserInfoList copyOf(const StockUserInfoList& list) {
    StockUserInfoList copy;
    copy.reserve(list.size());
    for (const auto& record : list) copy.push_back(std::make_unique<StockUserInfo>(*record));
    return copy;
}

// Saves g_ayUserStock as list n. When the file cannot be written (a full
// disk, say) the array goes back to what it held before the change, so the
// screens never show a list that the next start would not find.
bool saveUserStockOrUndo(int nIdx, StockUserInfoList before) {
    if (saveUserStock(nIdx)) return true;
    g_ayUserStock = std::move(before);
    return false;
}

bool isUsable(const StockUserInfo* pStock) { return pStock && pStock->m_ciStockCode.m_cCodeType != 0; }

std::string nameOf(const StockUserInfo& stock) { return std::string(QMBBufferText(GetStockInfoName(stock))); }

void tellShownPage(const StockUserInfo* pStock, int direction, int pos, int group) {
    if (auto* page = dynamic_cast<QMBAddDelStockPage*>(g_pCurrentShowVC.get()))
        page->AddDelStock(pStock, direction, pos, group);
}

}  // namespace

QMBCHqDataBuffer QMBCMsgWnd::GetUserStockListName(int nIdx) {
    return QMBCMacFilePath::GetFileName(FILE_USERSTOCK, PATH_ADD_NONZERO_NUMBER | static_cast<std::uint32_t>(listNumber(nIdx)),
                                        0);
}

int QMBCMsgWnd::FindUserStock(int bRefresh, const StockUserInfo* pStock, int nIdx) {
    if (!isUsable(pStock)) return -2;
    holdUserStock(nIdx, bRefresh == 1);
    return QMBUserDefineBlock::FindCodeInfoInStock(&pStock->m_ciStockCode, &g_ayUserStock);
}

int QMBCMsgWnd::GetUserStock(int nIdx, int bRefresh) {
    if (!bRefresh && !g_ayUserStock.empty() && g_nUserStockList == listNumber(nIdx))
        return static_cast<int>(g_ayUserStock.size());
    loadUserStock(nIdx);
    if (g_ayUserStock.empty()) {
        QMBUserDefineBlock::GetDefaultUserStock(&g_ayUserStock, 0);
        saveUserStock(nIdx);
    }
    return static_cast<int>(g_ayUserStock.size());
}

int QMBCMsgWnd::GetUserStock(int nIdx, StockUserInfoList* ayList) {
    if (!ayList) return -1;
    return QMBUserDefineBlock::GetStockUserInfo(userStockName(nIdx).c_str(), ayList);
}

int QMBCMsgWnd::SetUserStock(int nIdx, const StockUserInfoList* ayList) {
    const StockUserInfoList none;
    saveList(userStockName(nIdx), ayList ? *ayList : none);
    // The file now differs from what the array may hold of it.
    if (ayList != &g_ayUserStock && g_nUserStockList == listNumber(nIdx)) g_nUserStockList = -1;
    return 0;
}

bool QMBCMsgWnd::AddUserStock(int, const StockUserInfo* pStock, int nIdx, int bNoPrompt) {
    if (!isUsable(pStock)) return false;
    const bool added = FindUserStock(0, pStock, nIdx) < 0;
    StockUserInfoList before = copyOf(g_ayUserStock);
    if (added) g_ayUserStock.push_back(std::make_unique<StockUserInfo>(*pStock));
    const bool saved = saveUserStockOrUndo(nIdx, std::move(before));
    if (bNoPrompt) return saved;
    const std::string text = !added ? "自选股：" + nameOf(*pStock) + "已经存在。"
                                    : "添加自选股：" + nameOf(*pStock) + (saved ? "完成。" : kNotSaved);
    ShowMsg(text.c_str());
    return saved;
}

bool QMBCMsgWnd::AddDelUserStock(int nOperation, const StockUserInfo* pStock, int nIdx, int bNoPrompt) {
    if (!isUsable(pStock)) return false;
    const int index = FindUserStock(0, pStock, nIdx);
    const bool found = index >= 0;
    QMBCMacFilePath::WriteLog("bFind" + std::to_string(found ? 1 : 0));
    if (nOperation == -1 && found) {
        QMBCMacFilePath::WriteLog("操作失败！！该股票已经添加过了");
        return false;
    }
    if (nOperation == -2 && !found) {
        QMBCMacFilePath::WriteLog("操作失败！！该股票已经删除过了");
        return false;
    }
    // Saved before the prompt and before the shown page hears of it: a
    // change the file did not take is reported as failed and told to no one,
    // and what the page does when told cannot keep the change from the file.
    StockUserInfoList before = copyOf(g_ayUserStock);
    std::unique_ptr<StockUserInfo> removed;
    if (!found) {
        g_ayUserStock.insert(g_ayUserStock.begin(), std::make_unique<StockUserInfo>(*pStock));
    } else {
        removed = std::move(g_ayUserStock[static_cast<std::size_t>(index)]);
        g_ayUserStock.erase(g_ayUserStock.begin() + index);
    }
    const bool saved = saveUserStockOrUndo(nIdx, std::move(before));
    const std::string verb = found ? "删除自选股：" : "添加自选股：";
    if (!bNoPrompt) ShowMsg((verb + nameOf(*pStock) + (saved ? "完成。" : kNotSaved)).c_str());
    if (saved && !found) {
        QMBCMacFilePath::WriteLog("该股票已经添加成功");
        const StockUserInfo added = *g_ayUserStock.front();
        tellShownPage(&added, 0, static_cast<int>(g_ayUserStock.size()), nIdx);
    } else if (saved) {
        QMBCMacFilePath::WriteLog("该股票已经删除成功");
        tellShownPage(removed.get(), 1, index, nIdx);
    }

    if (nOperation != -1 && nOperation != -2) return saved;
    const char* result = nOperation == -1 ? (saved ? "添加成功" : "添加失败") : (saved ? "删除成功" : "删除失败");
    const QMBHostParams params{{kAddHostCode, {"sessionid", kAddHostInnerCode, result}}};
    if (g_hostDelegate) {
        QMBCMacFilePath::WriteLog("DealUserStock CallBack!");
        g_hostDelegate->callback(QMBHostSender::QuoteWindow, params);
    } else {
        QMBCMacFilePath::WriteLog("DealUserStock CallBack!协议无效！");
    }
    return saved;
}

bool QMBCMsgWnd::MoveUserStockUpAndDown(const StockUserInfo* pStock, int nIdx, bool bUp) {
    if (!isUsable(pStock)) return false;
    const int index = FindUserStock(0, pStock, nIdx);
    if (index < 0) return false;
    const int other = bUp ? index - 1 : index + 1;
    if (other >= 0 && other < static_cast<int>(g_ayUserStock.size()))
        std::swap(g_ayUserStock[static_cast<std::size_t>(index)], g_ayUserStock[static_cast<std::size_t>(other)]);
    if (saveUserStock(nIdx)) return true;
    if (other >= 0 && other < static_cast<int>(g_ayUserStock.size()))
        std::swap(g_ayUserStock[static_cast<std::size_t>(index)], g_ayUserStock[static_cast<std::size_t>(other)]);
    return false;
}

bool QMBCMsgWnd::ClearUserStockList() {
    // List 0 is what gets cleared, whichever list the array held.
    StockUserInfoList before = g_nUserStockList == 0 ? std::move(g_ayUserStock) : StockUserInfoList{};
    const int held = g_nUserStockList;
    QMBUserDefineBlock::FreeStockUserInfo(&g_ayUserStock);
    if (saveUserStock(0)) return true;
    g_ayUserStock = std::move(before);
    g_nUserStockList = held == 0 ? 0 : -1;
    return false;
}

int QMBCMsgWnd::GetUserStockList(std::vector<QMBCHqDataBuffer>* ayList) {
    if (!ayList) return 0;
    ayList->clear();
    GetUserStock(0, 0);
    for (const auto& record : g_ayUserStock) ayList->push_back(GetCodeInfoCode(record->m_ciStockCode));
    return static_cast<int>(ayList->size());
}

int QMBCMsgWnd::GetUserStockArray(std::vector<std::array<std::string, 3>>* ayList) {
    if (!ayList) return 0;
    ayList->clear();
    GetUserStock(0, 0);
    for (const auto& record : g_ayUserStock) {
        ayList->push_back({std::to_string(record->m_ciStockCode.m_cCodeType),
                           std::string(QMBBufferText(GetCodeInfoCode(record->m_ciStockCode))), nameOf(*record)});
    }
    return static_cast<int>(ayList->size());
}

int QMBCMsgWnd::GetRecentBrowseCount(int bRefresh) {
    if (!bRefresh && !g_ayRecentBrowse.empty()) return static_cast<int>(g_ayRecentBrowse.size());
    QMBUserDefineBlock::GetStockUserInfo(recentName().c_str(), &g_ayRecentBrowse);
    return static_cast<int>(g_ayRecentBrowse.size());
}

void QMBCMsgWnd::AddRecentBrowse(const StockUserInfo* pStock, int) {
    if (!isUsable(pStock) || pStock->m_lPrevClose == 0) return;
    if (g_ayRecentBrowse.empty()) QMBUserDefineBlock::GetStockUserInfo(recentName().c_str(), &g_ayRecentBrowse);
    const int index = QMBUserDefineBlock::FindCodeInfoInStock(&pStock->m_ciStockCode, &g_ayRecentBrowse);
    if (index == 0) return;
    if (index < 0) {
        g_ayRecentBrowse.insert(g_ayRecentBrowse.begin(), std::make_unique<StockUserInfo>(*pStock));
        if (g_ayRecentBrowse.size() == kRecentKept + 1) g_ayRecentBrowse.erase(g_ayRecentBrowse.begin() + kRecentKept);
    } else {
        std::rotate(g_ayRecentBrowse.begin(), g_ayRecentBrowse.begin() + index, g_ayRecentBrowse.begin() + index + 1);
    }
    saveList(recentName(), g_ayRecentBrowse);
}

void QMBCMsgWnd::ClearRecentList() {
    QMBUserDefineBlock::FreeStockUserInfo(&g_ayRecentBrowse);
    saveList(recentName(), g_ayRecentBrowse);
}

int QMBCMsgWnd::GetIndexStockInfo(const char* szCode, StockUserInfo* pStock) {
    if (!szCode || !pStock) return 0;
    for (const FixedIndex& index : kFixedIndexes) {
        if (!QMBEqualNoCaseAscii(szCode, index.code)) continue;
        *pStock = StockUserInfo{};
        pStock->m_ciStockCode.m_cCodeType = index.market;
        std::memcpy(pStock->m_ciStockCode.m_cCode, index.code, std::min(std::strlen(index.code), kListCodeChars));
        SetStockInfoName(std::string(index.name), pStock);
        return 1;
    }
    return 0;
}

std::unique_ptr<StockUserInfo> QMBCMsgWnd::GetStockUserInfo(const char* szCode) {
    auto record = std::make_unique<StockUserInfo>();
    if (!GetIndexStockInfo(szCode, record.get())) return nullptr;
    return record;
}

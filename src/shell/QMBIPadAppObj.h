#pragma once
// The start-up object: creates every process-wide object once, in a fixed
// order (InitGlobalData, called by the launch). The numbered steps:
//  1 g_nQMBBlackTitle = 1
//  2 g_pSystermConfig from the bundle's "QMBSystermSetting.ini"
//  3 the remembered system account into the session record
//  4 g_pDefStyle: InitStyle, CalcFontSize
//  5 SetKeyboardType with the display setting "Keyboard"
//  6 g_pRmnTabBarProfile: LoadTabBarItem
//  7 QMBServerListDeal::InitAllState: g_pServerInfo and the login bits
//  8 GetConnectServer: the first server address becomes the current host
//  9 QMBServerListDeal::initGlobalVarable: the fixed server choice
// 10 QMBCConnectionManager::InitAllComm: g_pComm, the trade and information
//    managers and dispatchers, the disk cache
// 11 InitComm: the quote connection starts connecting
// 12 every login bit off
// 13 the remembered system account once more
// 14 g_pStockTypeEx (when absent)
// 15 g_pDealInitStock bound to g_pComm, with the cached code tables (when absent)
// 16 empty user-stock, recent, server and keyboard lists and the chat contact list
// 17 the two bank-transfer models
// 18 debug-log line "数据初始化完成"
// 19 the keyboard shortcut list
// 20 debug-log line "通信初始化完成"
#include <functional>

class QMBIPadAppObj {
public:
    QMBIPadAppObj() = delete;

    static constexpr int kStepCount = 20;

    // Runs the steps above; 1.
    static int InitGlobalData();

    // Tests: called after each step with its number.
    using StepObserver = std::function<void(int nStep)>;
    static void SetStepObserver(StepObserver observer);
};

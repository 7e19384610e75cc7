/*
 * Brings up the process-wide globals in one straight run and reports each finished step to an
 * optional observer. Later steps lean on earlier ones through these globals: the keyboard choice
 * reads g_pDefStyle, and the stock data object borrows g_pComm. No step's return value is tested,
 * so the run ends with 1 unless something throws.
 */
#include "shell/QMBIPadAppObj.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "market/QMBUserStockLists.h"
#include "platform/Paths.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "shell/VQRmnTabBarProfile.h"

#include <utility>

namespace {

constexpr const char* kSettingsFile = "QMBSystermSetting.ini";

// The function-local static is built on first use, so an observer can be installed before
// InitGlobalData runs, whatever the order of static initialisation.
QMBIPadAppObj::StepObserver& stepObserver() {
    static QMBIPadAppObj::StepObserver observer;
    return observer;
}

// Calling an empty std::function throws std::bad_function_call, so a run without an observer
// depends on this test.
void stepDone(int nStep) {
    if (stepObserver()) stepObserver()(nStep);
}

}  // namespace

int QMBIPadAppObj::InitGlobalData() {
    g_nQMBBlackTitle = 1;
    stepDone(1);

    g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    const QMBCHqDataBuffer settingsPath((platform::Paths::bundle() + "/" + kSettingsFile).c_str());
    g_pSystermConfig->InitPath(&settingsPath);
    stepDone(2);

    QMBServerListDeal::SaveAndLoadLogin(1, 0, [](int) {});
    stepDone(3);

    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->InitStyle();
    g_pDefStyle->CalcFontSize();
    stepDone(4);

    // Reads through g_pDefStyle, so it has to stay behind the style set-up.
    SetKeyboardType(g_pDefStyle->m_pParam->GetGifKeyboard());
    stepDone(5);

    g_pRmnTabBarProfile = std::make_unique<VQRmnTabBarProfile>();
    g_pRmnTabBarProfile->LoadTabBarItem();
    stepDone(6);

    QMBServerListDeal::InitAllState(0);
    stepDone(7);

    {
        QMBCHqDataBuffer server;
        QMBServerListDeal::GetConnectServer(JY_LOGIN_ALL, &server);
    }
    stepDone(8);

    QMBServerListDeal::initGlobalVarable();
    stepDone(9);

    QMBCConnectionManager::InitAllComm();
    stepDone(10);

    QMBCConnectionManager::InitComm(nullptr, 0);
    stepDone(11);

    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
    stepDone(12);

    QMBServerListDeal::SaveAndLoadLogin(1, 0, [](int) {});
    stepDone(13);

    if (!g_pStockTypeEx) g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    stepDone(14);

    // An object that already exists is kept and its data is not loaded again. SetCommDataManager
    // gets a raw pointer from g_pComm, so the communication steps must come first.
    if (!g_pDealInitStock) {
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(g_pComm.get());
        g_pDealInitStock->LoadInitData();
    }
    stepDone(15);

    ResetUserStockLists();
    g_ayServerList.clear();
    g_ayKeyboard.clear();
    if (GetShellHooks().createChatContactList) GetShellHooks().createChatContactList();
    stepDone(16);

    if (GetShellHooks().createBankTransferModels) GetShellHooks().createBankTransferModels();
    stepDone(17);

    QMBCMacFilePath::WriteLog("数据初始化完成");
    stepDone(18);

    // Has to follow step 16, whose clear() would otherwise empty the list again.
    QMBUserDefineBlock::WriteDefaultKeyboard(&g_ayKeyboard, 0);
    stepDone(19);

    QMBCMacFilePath::WriteLog("通信初始化完成");
    stepDone(20);
    return 1;
}

// An empty observer turns the reporting off.
void QMBIPadAppObj::SetStepObserver(StepObserver observer) {
    stepObserver() = std::move(observer);
}

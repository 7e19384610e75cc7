#pragma once
// The web home view's local pages: the bundle carries them as one
// enciphered zip archive ("LocalHtml.zip.vqcrypt") whose scripts are
// enciphered once more. Each refresh copies the archive into Documents,
// checks it and its deciphered form against stored SHA-1 digests and
// unpacks it into the page folder "LocalHtml/" beside "QmbData/". The
// scripts stay enciphered on disk; GetDecryptJSFileDataList checks and
// deciphers them into memory when a page needs them.
//
// Unpacking is careful with what the archive names: an entry with an
// absolute name, a ".." step, a drive letter, a backslash or a link, or an
// archive past the size or count limits, fails the unpack. Entries go into
// a new folder that replaces the page folder only once whole; a failed
// unpack keeps the earlier pages and the refresh answers 0. Only the four
// known scripts run, each only with its stored digest.
//
// The digests are those of the archive the build made from the project's
// own pages (tools/localhtml).
//
// As a page view it runs the page scripts in a page that lacks the bridge,
// pushes the customer data, held stocks and waiting chat messages into its
// own pages (never into the overlay's), and answers the home page's bridge
// functions by opening menu sites within the customer's information rights:
// the news centre, firm pages and the branch map in the overlay, the
// ordering centre, the e-statement dialog and the chat pop-up.
//
// The page's information request (TP_FUNCSHOWINFO) is read as key=value
// lines and written anew: only Actions 79, 80 and 81 with the keys of an
// information list request, no value holding CR, LF or "=".
#include "core/QMBCHqDataBuffer.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "home/VQUIInnerShowView.h"
#include "home/webbridge/VQUIWebInnerView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBInfoPrivilegeData;
class QMBJumpToZXMenuSite;
class QMBJumpToZXZhongXin;

class VQUIWebHomeView : public VQUIWebInnerView,
                        public InnerShowViewDelegate,
                        public OrderCenterViewControllerDelegate,
                        public QMBHomepageNoPrivilegeDialogDelegate {
public:
    VQUIWebHomeView();
    ~VQUIWebHomeView() override;

    void LoadViews() override;
    void LayoutViews() override;
    void OnShowView();
    void OnCloseView(platform::UIView* view) override;
    void QuitOrderCenter() override;
    void OnLoadCryptJSFile() override;
    void OnFirstLoadPage() override;
    // The chat engine's count of waiting messages. The page's functions come
    // with the scripts its load runs: a count that comes before the page's
    // set-up is kept, and every page gets the last count once it is set up.
    void onUpdateIMMsgCount(const std::string& count);
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void OnDealOtherRequestData(const std::shared_ptr<VQWebViewCommData>& request) override;
    void DealMenuSite(const QMBJumpToZXMenuSite* site, const std::string& name);
    // The no-rights dialog for a rights record, or for a menu title of the
    // home menu table.
    void PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record);
    void PopDialog(const std::string& menuTitle);
    void GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) override;
    void OpenNewWebView(const std::string& address, const std::string& type);
    void OpenInfoWebView(const std::string& menuID, const std::string& title);

    // The page's information request written anew; none when it is refused.
    static std::optional<std::string> InfoRequestText(const std::string& pageText);
    // The script of a push: "Name('yy:yy', '<value quoted>');".
    static std::string PushScript(const char* function, const std::string& value);

    std::unique_ptr<QMBJumpToZXZhongXin> zxJumper;
    std::shared_ptr<QMBHomepageNoPrivilegeDialog> privilegeDlg;
    std::shared_ptr<VQUIInnerShowView> innerShowView;
    std::string loginInfoString;
    std::string userStockString;

    // The stored digests (lower-case or upper-case hexadecimal).
    struct IntegrityTable {
        std::string archiveCrypt;  // the enciphered archive
        std::string archive;       // the deciphered archive
        std::map<std::string, std::string> scripts;  // enciphered script name -> digest
    };
    static const IntegrityTable& Integrity();
    // Tests stand in other digests; none returns to the built-in ones.
    static void SetIntegrityForTesting(std::optional<IntegrityTable> table);

    // Limits of an archive's content.
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr unsigned long long kMaxTotalBytes = 64ull * 1024 * 1024;

    static QMBCHqDataBuffer GetBundleHomePageFile();
    static QMBCHqDataBuffer GetLocalHomePageFile();
    static QMBCHqDataBuffer GetLocalHomeHtmlPath();
    static QMBCHqDataBuffer GetLocalHomeHtmlName();
    static int LoadJSPageInfo(bool bForce);
    static int WriteData2JSPage(const char* pData, std::int32_t nLength);
    static int DecryptZipFile();
    static int SafeRemoveLocalFile();
    static int checkLocalHomePage();
    static std::vector<std::string> GetDecryptJSFileDataList();

    // Maintenance: they make what the operations above read.
    static int CryptZipFile();
    static int CryptJSFile();
    static int CryptAllFile();
    static int DecryptAllFile();
    static int WriteXML2File(const QMBCHqDataBuffer& buffer, const std::string& fileName);

    // Unpacks the archive into the folder (made anew); false, leaving no
    // folder, when the archive cannot be read or names an entry it may not.
    static bool UnpackArchive(const std::string& zipPath, const std::string& folder);
    // Whether an entry name stays inside the folder it is unpacked into.
    static bool IsSafeEntryName(const std::string& name);

private:
    void OpenOrderCenter(int page, int menuId, const std::string& products);
    void ShowNoPrivilegeDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record);
    void ShowStatementDialog();
    void ShowChatPopup();
    void ShowContentDialogURL(const std::string& address, const std::string& type);
    void ShowContentDialogMenu(const std::string& menuID, const std::string& title);
    void Evaluate(const std::string& script);
    // The page folder's file of a relative page name; none when it leaves the folder.
    static std::optional<std::string> PageFolderPath(const std::string& name);

    std::shared_ptr<VQPLOrderCenterViewController> m_orderCenter;
    std::optional<std::string> m_lastIMCount;
    // The page now shown has had its set-up (OnFirstLoadPage).
    bool m_pageSetUp = false;
};

#pragma once
// The firm's addresses and hotline text, one typed record read from the
// client's settings ("SystemSetting" of the bundled settings file), and the
// one builder of firm addresses that carry customer values.
//
// A site is "http://" or "https://" and a host (with an optional port),
// without user, path or closing "/". A setting that is not such a site
// reads as empty, and nothing is built on an empty site.
//
// Addresses built here carry the customer's code, branch and web token:
// never write one to a log (ForLog cuts the query off).
#include <string>
#include <string_view>
#include <vector>

class QMBCSystermConfig;

// Which of the firm's sites an address is on.
enum class FirmSite { Web, StockSearch, InvestSchool, AssetManage };

struct FirmSites {
    static constexpr const char* kSection = "SystemSetting";
    static constexpr const char* kWebSiteKey = "FirmWebSite";
    static constexpr const char* kStockSearchSiteKey = "StockSearchSite";
    static constexpr const char* kInvestSchoolSiteKey = "InvestSchoolSite";
    static constexpr const char* kAssetManageSiteKey = "AssetManageSite";
    static constexpr const char* kBackOfficeHostKey = "BackOfficeHost";
    static constexpr const char* kHotlineKey = "HotlineText";
    // The back office's service: plain HTTP, this port unless the host
    // setting names one, this path.
    static constexpr int kBackOfficePort = 4080;
    static constexpr const char* kBackOfficePath = "/server/services/KessService";

    std::string webSite;           // the firm's web site
    std::string stockSearchSite;   // stock search and research reports
    std::string investSchoolSite;  // the investment school
    std::string assetManageSite;   // asset management
    std::string backOfficeHost;    // host, or host:port, of the back office
    std::string hotline;           // the hotline text of the home page's top bar

    // The settings of that configuration; all empty without one.
    static FirmSites Read(QMBCSystermConfig* config);
    // The settings of the loaded configuration (g_pSystermConfig).
    static FirmSites Current();

    // The site as scheme and host in lower case, or "" when the text is not
    // a site.
    static std::string CheckedSite(std::string_view text);
    // The host (and port), or "" when the text is not a plain host name or
    // address with an optional port.
    static std::string CheckedHost(std::string_view text);

    const std::string& site(FirmSite which) const;
    // "http://host:4080/server/services/KessService", or "" without a host.
    std::string BackOfficeEndpoint() const;
    // The port of that address (kBackOfficePort unless the host names one),
    // or 0 without a host.
    int BackOfficePort() const;
};

// One value of an address's query, in the order the page expects.
struct FirmQueryValue {
    std::string key;
    std::string value;
    // The customer's web token: added only on the firm's web site.
    bool isToken = false;
};

class FirmAddress {
public:
    // The site's address, the path and the values: each value percent-encoded
    // (UTF-8, everything but letters, digits and "-._~"), keys and values in
    // the given order, joined by "&" after the path's own "?" or "&" (or a
    // "?" added). A token value is left out unless the site is the firm's
    // web site. "" when the site is not set, the path is unsafe (see
    // CheckedPath) or a key is not a plain name.
    static std::string Build(const FirmSites& sites, FirmSite site, std::string_view path,
                             const std::vector<FirmQueryValue>& values);
    // True for a path that starts with "/" and holds no "@", "\", "//",
    // ".." segment, "#", space, control or non-ASCII byte, no encoded slash
    // or backslash and no malformed escape. It may end in a fixed query
    // ("/do/main/mysetting?rType=jsp&").
    static bool CheckedPath(std::string_view path);
    static std::string PercentEncode(std::string_view value);
    // What may be written to a log: the address without its query.
    static std::string ForLog(std::string_view address);
};

#pragma once
// The ordering centre's side of the loopback server: the package search
// (Action 25002, function 10001, on the information listener) and the
// firm's package pages under "/do/main/pad/" on the web side. Test data of
// the loopback server only.
//
// Search by text (search_type "2"): "" answers the whole catalogue, "汀" two
// packages (types 1 and 3, ids A and B), "空" a type list whose middle
// piece is empty, "长短" lists of unequal length, "无" four empty elements,
// any other text no element at all. Search by product id (search_type "1"):
// "1005" one package of type 2; another id four empty elements. A test can
// make the next search fail with an error number and message.
//
// Pages: every page path of the centre, with or without "productid",
// answers a small page naming the page and its customer values (HTML
// escaped); another path under the base answers 404.
#include "TestServer.h"

#include <memory>
#include <string>
#include <vector>

namespace testserver {

namespace ordercenter {

inline constexpr int kPackageSearchFunction = 10001;
inline constexpr char kBasePath[] = "/do/main/pad";
// The page paths the centre opens (after the base).
const std::vector<std::string>& pagePaths();

struct CataloguePackage {
    std::string type, id, name, description;
};
const std::vector<CataloguePackage>& catalogue();

}  // namespace ordercenter

class PackageSearchControls {
public:
    // The next search answers this error.
    void failNext(int errorNo, const std::string& message);

    struct Failure {
        int errorNo = 0;  // 0: none
        std::string message;
    };
    Failure take();

private:
    std::vector<Failure> m_next;
};

// Serves function 10001 before the earlier handler of Action 25002 (which
// keeps every other function), and the pages before the earlier web handler.
std::shared_ptr<PackageSearchControls> installPackageSearchScript(TestServer& server);

}  // namespace testserver

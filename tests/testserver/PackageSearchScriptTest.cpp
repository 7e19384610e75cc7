// The loopback server's ordering-centre pages: every page path answers a
// page with its values escaped, with or without a product id; an unknown
// path under the base answers 404; every other address goes on to the
// pages installed before.
#include "testserver/PackageSearchScript.h"
#include "testserver/TestServer.h"
#include "testserver/WebPages.h"

#include <gtest/gtest.h>

#include <string>

namespace packagesearchscripttest {

testserver::WebAnswer get(testserver::TestServer& server, const std::string& target) {
    testserver::HttpRequest request;
    request.method = "GET";
    request.target = target;
    request.version = "HTTP/1.1";
    return server.webHandler()(request);
}

}  // namespace packagesearchscripttest

using packagesearchscripttest::get;

TEST(PackageSearchScriptTest, EveryPagePathAnswersAPageWithItsValuesEscaped) {
    testserver::TestServer server("27182818");
    testserver::installWebPages(server);
    testserver::installPackageSearchScript(server);
    const std::string query = "custid=1&orgid=8001&token=%3Cb%3E&operway=d&acctype=Z&callid=ZZ";
    for (const std::string& path : testserver::ordercenter::pagePaths()) {
        SCOPED_TRACE(path);
        for (const std::string& product : {std::string(), std::string("productid=<x1>&")}) {
            const testserver::WebAnswer page = get(server, "/do/main/pad" + path + "?" + product + query);
            EXPECT_EQ(page.status, 200);
            EXPECT_NE(page.body.find(path.substr(1)), std::string::npos);
            EXPECT_NE(page.body.find("<td>1</td>"), std::string::npos);
            EXPECT_EQ(page.body.find("<x1>"), std::string::npos) << "values are escaped";
            EXPECT_EQ(page.body.find("&lt;x1&gt;") != std::string::npos, !product.empty());
        }
    }
    EXPECT_EQ(get(server, "/do/main/pad/unknownpage?custid=1").status, 404);
    // The pages installed before still answer.
    EXPECT_EQ(get(server, testserver::web::kAdPage).status, 200);
}

#pragma once
// The firm's web pages as the home page opens them: any GET under the
// firm's page paths ("/do/main/", "/StockInfo/", "/customize/", "/vqzqs/")
// answers a small page naming the path and the query keys that arrived with
// their values, the token only as present. The product description and
// enabling pages answer for a few known products instead. Test data of the
// loopback server only.
#include <optional>
#include <string>

namespace testserver::web {

inline constexpr char kProductDescriptionPath[] = "/do/main/static/productdesc";
inline constexpr char kEnablePath[] = "/do/main/product_status_action";

// The page for that target (path and query), or none outside the firm's paths.
std::optional<std::string> firmPage(const std::string& target);

}  // namespace testserver::web

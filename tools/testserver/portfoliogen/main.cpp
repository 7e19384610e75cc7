// Writes the firm's model portfolios of a short description (PortfolioData.h)
// as the file pair "vq_portfolios.idx" and "vq_portfolios.dat" and as the
// list reply's document with both in Base64 ("vq_portfolios.xml").
//   qmbportfoliogen <description> <output folder>
#include "testserver/PortfolioData.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A failed open leaves the stream in its error state, so the insertion writes nothing and the
// result is false. Binary mode keeps newline bytes as they are, and truncation drops the content
// of an older file.
bool writeOut(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qmbportfoliogen <description> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qmbportfoliogen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    // An empty input inserts no characters and sets only the fail state of text, so the parser
    // then gets an empty string.
    text << in.rdbuf();
    std::string error;
    const auto portfolios = testserver::portfolio::parseDescription(text.str(), &error);
    if (!portfolios) {
        std::fprintf(stderr, "qmbportfoliogen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The folder must already exist, since opening an output stream creates no directories; "out"
    // gives "out/vq_portfolios.idx".
    const std::string folder = std::string(argv[2]) + "/";
    const testserver::portfolio::PortfolioFiles files = testserver::portfolio::writeFiles(*portfolios);
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n<func_id>30001</func_id>" +
                                 testserver::portfolio::base64Elements(*portfolios) + "\r\n</extinfo>\r\n";
    // The first failure ends the chain: if the .dat file fails, the .idx file is already replaced
    // and the .xml file is left untouched.
    if (!writeOut(folder + "vq_portfolios.idx", files.idx) || !writeOut(folder + "vq_portfolios.dat", files.dat) ||
        !writeOut(folder + "vq_portfolios.xml", document)) {
        std::fprintf(stderr, "qmbportfoliogen: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}

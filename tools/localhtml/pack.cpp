// Build step: turns the project's local pages into the bundle's enciphered
// page archive and writes the digests the client checks it against.
//
//   qmblocalhtml <pages> <settings bundle> <work folder> <archive out> <header out>
//
// The four page scripts are enciphered in place (name + ".vqcrypt", the
// plain file left out), the folder is zipped and the zip enciphered, all
// with the file cipher's default password from the settings bundle's
// "QMBSystermSetting.ini".
#include "core/VQCalcCommDigestHash.h"
#include "core/VQCommCrypto.h"
#include "core/VQZipArchive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSHA1 = 1;
const char* const kScripts[] = {"jquery.js", "menu.js", "tab.js", "topic.js"};

int fail(const std::string& what) {
    std::fprintf(stderr, "qmblocalhtml: %s\n", what.c_str());
    return 1;
}

std::string sha1(const std::string& path) {
    return VQCalcCommDigestHash::VQCalcFileCommHash(path, kSHA1).value_or(std::string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return fail("usage: qmblocalhtml <pages> <settings bundle> <work> <archive out> <header out>");
    const fs::path pages = argv[1];
    const std::string settings = argv[2];
    const fs::path work = argv[3];
    const fs::path archiveOut = argv[4];
    const fs::path headerOut = argv[5];
    // The cipher reads its default password from the bundle's settings.
    ::setenv("QMB_BUNDLE", settings.c_str(), 1);

    std::error_code error;
    fs::remove_all(work, error);
    const fs::path staged = work / "LocalHtml";
    fs::create_directories(staged, error);
    fs::copy(pages, staged, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the pages: " + error.message());

    std::vector<std::pair<std::string, std::string>> scriptDigests;
    for (const char* name : kScripts) {
        const fs::path plain = staged / "js" / name;
        const std::string crypt = plain.string() + ".vqcrypt";
        if (!VQCommCrypto::FileCommCryptCreateWithPath(plain.string(), crypt, kVQCryptEncrypt, nullptr, false))
            return fail("cannot encipher " + plain.string());
        fs::remove(plain, error);
        scriptDigests.emplace_back(std::string(name) + ".vqcrypt", sha1(crypt));
    }

    const std::string zipPath = (work / "LocalHtml.zip").string();
    VQZipArchive zip;
    if (!zip.CreateZipFile(zipPath) || !zip.addFolderToZip(staged.string(), staged.string()) || !zip.CloseZipFile())
        return fail("cannot zip the pages");
    fs::create_directories(archiveOut.parent_path(), error);
    if (!VQCommCrypto::FileCommCryptCreateWithPath(zipPath, archiveOut.string(), kVQCryptEncrypt, nullptr, false))
        return fail("cannot encipher the archive");

    std::ostringstream header;
    header << "#pragma once\n// Made by the build (tools/localhtml): the digests of the bundled page archive.\n"
           << "#include <utility>\n\nnamespace localhtml {\n"
           << "inline constexpr const char* kArchiveCryptSHA1 = \"" << sha1(archiveOut.string()) << "\";\n"
           << "inline constexpr const char* kArchiveSHA1 = \"" << sha1(zipPath) << "\";\n"
           << "inline constexpr std::pair<const char*, const char*> kScriptSHA1[] = {\n";
    for (const auto& [name, digest] : scriptDigests) header << "    {\"" << name << "\", \"" << digest << "\"},\n";
    header << "};\n}  // namespace localhtml\n";
    fs::create_directories(headerOut.parent_path(), error);
    std::ofstream out(headerOut, std::ios::trunc);
    out << header.str();
    out.close();
    if (!out) return fail("cannot write " + headerOut.string());
    return 0;
}

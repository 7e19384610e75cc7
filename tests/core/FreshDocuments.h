#pragma once
// A fresh application home for tests of the file and settings classes: a new
// Documents folder, a bundle folder of the test's own (or the shipped one),
// and no kept folder paths or display style from an earlier test.
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class FreshDocuments {
public:
    enum class Bundle { Empty, Shipped };

    explicit FreshDocuments(Bundle bundle = Bundle::Empty) : m_dir(true) {
        if (const char* old = std::getenv("QMB_BUNDLE")) m_oldBundle = old;
        if (bundle == Bundle::Shipped) {
            m_bundle = std::filesystem::weakly_canonical(testsupport::fixturePath("../../bundle"))
                           .string();
        } else {
            m_bundle = m_dir.path() + "/bundle";
            std::filesystem::create_directories(m_bundle);
        }
        setenv("QMB_BUNDLE", m_bundle.c_str(), 1);
        g_pDefStyle.reset();
        QMBCMacFilePath::ResetPathCache();
    }

    ~FreshDocuments() {
        g_pDefStyle.reset();
        QMBCMacFilePath::ResetPathCache();
        if (m_oldBundle) {
            setenv("QMB_BUNDLE", m_oldBundle->c_str(), 1);
        } else {
            unsetenv("QMB_BUNDLE");
        }
    }

    std::string documents() const { return m_dir.path() + "/Documents/"; }
    std::string data() const { return documents() + "QmbData/"; }
    std::string bundle() const { return m_bundle + "/"; }
    std::string root() const { return m_dir.path(); }

private:
    testsupport::TempDir m_dir;
    std::string m_bundle;
    std::optional<std::string> m_oldBundle;
};

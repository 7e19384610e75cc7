/*
 * Checks how the program's folders are derived from environment variables, and that folders made
 * on the way get the right permissions. Each test sets the variables through ScopedEnv, asks
 * Paths, and compares the result with a path inside a temporary directory. The environment belongs
 * to the whole process, so the old values have to be put back before the next case runs.
 */
#include "support/TestSupport.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace Paths = platform::Paths;

namespace {

// Sets (or with none, clears) environment variables for one scope.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            // The old value is copied before the variable changes, because the pointer from getenv
            // may not survive a setenv or unsetenv.
            m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Undoing in reverse means that a name listed twice ends with the value it had before the
        // first change.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Keeps just the permission bits. A failed stat gives 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST(PathsTest, DocumentsComesFromTheEnvironmentInOrderOfPreference) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> documents, xdgDataHome, home;
        std::string expected;
    };
    // Rows run from the strongest setting to the weakest. An empty QMB_DOCUMENTS counts as not
    // set, so that row falls through to XDG_DATA_HOME.
    const Case cases[] = {
        {"QMB_DOCUMENTS", dir.file("docs"), dir.file("xdg"), dir.file("home"), dir.file("docs")},
        {"trailing slashes dropped", dir.file("docs2//"), std::nullopt, dir.file("home"), dir.file("docs2")},
        {"XDG_DATA_HOME", std::nullopt, dir.file("xdg"), dir.file("home"), dir.file("xdg/qmbclient/Documents")},
        {"empty QMB_DOCUMENTS", std::string(), dir.file("xdg"), dir.file("home"), dir.file("xdg/qmbclient/Documents")},
        {"HOME", std::nullopt, std::nullopt, dir.file("home"), dir.file("home/.local/share/qmbclient/Documents")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env{{"QMB_DOCUMENTS", c.documents}, {"XDG_DATA_HOME", c.xdgDataHome}, {"HOME", c.home}};
        EXPECT_EQ(Paths::documents(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "created on first use";
        // Home is the parent of the documents folder, not the HOME variable: for
        // "xdg/qmbclient/Documents" it is "xdg/qmbclient".
        EXPECT_EQ(Paths::home(), std::filesystem::path(c.expected).parent_path().string());
    }
}

TEST(PathsTest, LibraryAndTemporaryFollowTheHomeAndAreOwnerOnly) {
    testsupport::TempDir dir(true);  // QMB_DOCUMENTS=<dir>/Documents, QMB_TMP=<dir>/tmp
    // With no umask the folders show exactly the mode they were created with; a usual umask could
    // hide a mode that was too wide.
    const mode_t old = ::umask(0);
    const std::string library = Paths::library();
    const std::string temporary = Paths::temporary();
    std::string fallbackTemporary;
    {
        // With QMB_TMP cleared the temporary folder follows home, so "other/Documents" leads to
        // "other/tmp".
        ScopedEnv env{{"QMB_TMP", std::nullopt}, {"QMB_DOCUMENTS", dir.file("other/Documents")}};
        fallbackTemporary = Paths::temporary();
    }
    ::umask(old);

    EXPECT_EQ(Paths::home(), dir.path());
    EXPECT_EQ(library, dir.file("Library"));
    EXPECT_EQ(temporary, dir.file("tmp"));
    EXPECT_EQ(fallbackTemporary, dir.file("other/tmp"));
    for (const std::string& p : {library, temporary, fallbackTemporary}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(modeOf(p), 0700u);
    }
}

TEST(PathsTest, AnExistingFolderKeepsItsMode) {
    testsupport::TempDir dir;
    const std::string shared = dir.file("shared");
    // The umask may narrow the mode given to mkdir, so the chmod after it makes sure of 0755.
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ::chmod(shared.c_str(), 0755);
    ScopedEnv env{{"QMB_TMP", shared}};
    EXPECT_EQ(Paths::temporary(), shared);
    EXPECT_EQ(modeOf(shared), 0755u);
}

TEST(PathsTest, BundleIsTheSettingOrTheFolderBesideTheProgram) {
    {
        ScopedEnv env{{"QMB_BUNDLE", std::string("/opt/qmb/bundle/")}};
        EXPECT_EQ(Paths::bundle(), "/opt/qmb/bundle");
    }
    ScopedEnv env{{"QMB_BUNDLE", std::nullopt}};
    // applicationDirPath needs a QCoreApplication object to exist when this test runs.
    const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/bundle";
    EXPECT_EQ(Paths::bundle(), beside);
}

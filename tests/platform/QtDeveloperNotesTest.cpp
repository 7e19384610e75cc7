// Qt's own messages once the program routes them: its debug and info notes
// go to the developer sink with their category, its warnings stay on the
// console, and taking the route back gives Qt all of its handling again.
#include "platform/ConsoleLog.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(QtDeveloperNotesTest, NotesGoToTheSinkAndWarningsStayOnTheConsole) {
    const QLoggingCategory webEngineContext("qt.webenginecontext");
    const QLoggingCategory player("qt.multimedia.player");
    std::vector<std::string> notes;
    platform::RouteQtDeveloperNotes([&notes](std::string_view note) { notes.emplace_back(note); });
    testing::internal::CaptureStderr();
    qCInfo(webEngineContext).noquote() << "GL Type: desktop";
    qCDebug(player).noquote() << "the source changed";
    qCWarning(player).noquote() << "Failed to connect: Connection refused";
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(notes, (std::vector<std::string>{"qt.webenginecontext: GL Type: desktop"}))
        << "a debug note of a category Qt keeps off goes nowhere";
    EXPECT_EQ(console.find("GL Type"), std::string::npos) << console;
    EXPECT_NE(console.find("Failed to connect: Connection refused"), std::string::npos) << console;

    platform::RouteQtDeveloperNotes({});
    notes.clear();
    testing::internal::CaptureStderr();
    qCInfo(webEngineContext).noquote() << "GL Type: desktop";
    console = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(notes.empty());
    EXPECT_NE(console.find("GL Type: desktop"), std::string::npos) << "Qt prints its notes itself again";
}

}  // namespace

#include "platform/ConsoleLog.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

ConsoleSink& sink() {
    static ConsoleSink current;
    return current;
}

}  // namespace

void ConsoleLog(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void SetConsoleSink(ConsoleSink newSink) { sink() = std::move(newSink); }

}  // namespace platform

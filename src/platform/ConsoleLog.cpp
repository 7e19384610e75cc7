/*
 * Writes plain lines to a sink or stderr, and diverts Qt's debug and info messages to a second
 * sink. Both sinks and the displaced Qt handler live in function-local statics, made on first use.
 * Messages not diverted go on to that handler.
 */
#include "platform/ConsoleLog.h"

#include <QtGlobal>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <string>
#include <utility>

namespace platform {
namespace {

ConsoleSink& sink() {
    static ConsoleSink current;
    return current;
}

ConsoleSink& developerNotes() {
    static ConsoleSink current;
    return current;
}

QtMessageHandler& qtHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void routeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtDebugMsg || type == QtInfoMsg) && developerNotes()) {
        const char* category = context.category && *context.category ? context.category : "default";
        developerNotes()(std::string(category) + ": " + message.toStdString());
        return;
    }
    if (QtMessageHandler previous = qtHandler()) previous(type, context, message);
}

}  // namespace

void RouteQtDeveloperNotes(ConsoleSink notes) {
    const bool routed = static_cast<bool>(developerNotes());
    developerNotes() = std::move(notes);
    // Only the change from no sink to a sink installs the handler; installing twice would store
    // routeQtMessage as its own predecessor and recurse.
    if (developerNotes() && !routed) {
        qtHandler() = qInstallMessageHandler(routeQtMessage);
    } else if (!developerNotes() && routed) {
        qInstallMessageHandler(qtHandler());
        qtHandler() = nullptr;
    }
}

void ConsoleLog(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    // A string_view need not end in a null byte, so the precision bounds the read.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void SetConsoleSink(ConsoleSink newSink) { sink() = std::move(newSink); }

}  // namespace platform

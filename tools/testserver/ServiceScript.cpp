/*
 * Answers the login, activation, registration, server list and speed test requests of a test
 * server. The phone handlers compare request fields with fixed constants and remember nothing
 * between requests, so their order does not matter. The server list and speed test handlers read
 * the shared settings instead. Each handler starts a reply, appends its result fields and returns
 * it through compressedAnswer, directly or by way of fail or loggedIn.
 */
#include "ServiceScript.h"

#include "AccountScript.h"
#include "TestServer.h"

namespace testserver {
namespace service {
namespace {

// The two-line requests carry their key as "iphonekey".
ReplyText replyToPlain(const TradeRequest& request) {
    ReplyText reply;
    reply.field("Action", std::to_string(request.action)).field("IphoneKey", request.field("iphonekey"));
    return reply;
}

// Appends to the reply the caller has started, so the error follows the fields already there.
// Callers return the result at once, which keeps a second ErrorNo out of the reply.
std::vector<TradeReply> fail(ReplyText& reply, int error, const char* message) {
    reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", account::gbk(message));
    return compressedAnswer(reply);
}

// The key sent as "password" is one that serviceScriptLogin accepts as CheckKEY, so a client can
// log in once and then automatically.
std::vector<TradeReply> loggedIn(ReplyText& reply) {
    reply.field("ErrorNo", "0").field("ErrorMessage", account::gbk(kLoginMessage)).field("password", kCheckKey);
    return compressedAnswer(reply);
}

std::vector<TradeReply> phoneLogin(const TradeRequest& request) {
    ReplyText reply = replyTo(request);
    const std::string phone = request.field("mobilecode");
    // Tested first because the barred number also differs from kPhone and would otherwise get
    // kLoginError.
    if (phone == kBarredPhone) return fail(reply, kBarredError, kBarredMessage);
    if (phone != kPhone || request.field("CheckKEY") != kPassword)
        return fail(reply, kLoginError, kLoginErrorMessage);
    return loggedIn(reply);
}

std::vector<TradeReply> serviceScriptLogin(const TradeRequest& request) {
    ReplyText reply = replyTo(request);
    const std::string phone = request.field("mobilecode");
    if (phone == kBarredPhone) return fail(reply, kBarredError, kBarredMessage);
    // The presence of the field decides, not its value: an empty ActiveCode is refused as a wrong
    // code and never falls through to the key check.
    if (request.hasField("ActiveCode")) {
        // Only the length of the phone is checked, so an activation works for numbers other than
        // kPhone.
        if (phone.size() != 11 || request.field("ActiveCode") != kActiveCode)
            return fail(reply, kActivationError, kActivationErrorMessage);
        return loggedIn(reply);
    }
    const std::string key = request.field("CheckKEY");
    if (phone != kPhone || (key != kCheckKey && key != kPassword))
        return fail(reply, kAutoLoginError, kAutoLoginErrorMessage);
    return loggedIn(reply);
}

std::vector<TradeReply> activationCode(const TradeRequest& request) {
    ReplyText reply = replyTo(request);
    // No code is stored; a later activation is compared with the constant kActiveCode.
    if (request.field("mobilecode").empty()) return fail(reply, kActivationError, kActivationErrorMessage);
    reply.field("ErrorNo", "0").field("ErrorMessage", account::gbk(kCodeSentMessage));
    return compressedAnswer(reply);
}

std::vector<TradeReply> registration(const TradeRequest& request) {
    ReplyText reply = replyTo(request);
    // Registering changes nothing in the logins, which go on accepting the fixed phone.
    if (request.field("mobilecode").empty() || request.field("CheckKEY").empty())
        return fail(reply, kLoginError, kLoginErrorMessage);
    reply.field("ErrorNo", "0").field("ErrorMessage", account::gbk(kRegisteredMessage));
    return compressedAnswer(reply);
}

}  // namespace
}  // namespace service

void installServiceScript(TestServer& server, std::shared_ptr<ServiceSettings> settings) {
    server.setTradeHandler(204, service::phoneLogin);
    server.setTradeHandler(223, service::serviceScriptLogin);
    server.setTradeHandler(224, service::activationCode);
    server.setTradeHandler(211, service::registration);
    // The captured shared pointer keeps the settings alive as long as the handler.
    server.setTradeHandler(25026, [settings](const TradeRequest& request) {
        ReplyText reply = service::replyToPlain(request);
        reply.field("ErrorNo", "0").field("Server", settings->serverList);
        return compressedAnswer(reply);
    });
    server.setTradeHandler(213, [settings](const TradeRequest& request) {
        ReplyText reply = service::replyToPlain(request);
        // Decided before ErrorNo 0 is written, so a failed test carries -1 and no MaxCount or
        // Volume.
        if (settings->failTest) return service::fail(reply, -1, "");
        reply.field("ErrorNo", "0")
            .field("MaxCount", std::to_string(settings->maxCount))
            .field("Volume", std::to_string(settings->volume));
        return compressedAnswer(reply);
    });
}

}  // namespace testserver

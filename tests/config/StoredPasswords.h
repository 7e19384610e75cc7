/*
 * Turns the callback-style password operations of QMBServerListDeal into plain calls that return
 * their answer. Each helper hands over a lambda that fills a local optional, then lets settleUntil
 * run the loop until the optional has a value. The first two helpers fail the test when no answer
 * comes; the last three return an empty optional, which the caller has to check.
 */
#pragma once
// The stored-password operations of the server list, each run to its answer
// (the credential store answers on a later turn of the loop).
#include "config/ConfigHome.h"
#include "core/QMBServerListDeal.h"
#include "support/CredentialCalls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace storedpw {

using Texts = std::vector<std::string>;

// -99 when no answer came.
inline int saveAndLoadLogin(std::int32_t nFlag) {
    std::optional<int> result;
    QMBServerListDeal::SaveAndLoadLogin(nFlag, 0, [&](int r) { result = r; });
    // Has to be checked before the loop runs, since afterwards an early answer would look the same
    // as a later one.
    EXPECT_FALSE(result.has_value()) << "answered inside the call";
    EXPECT_TRUE(testsupport::settleUntil([&] { return result.has_value(); }));
    return result.value_or(-99);
}

// The count and the list the operation gives back.
inline std::pair<int, Texts> comPassWDList(std::int32_t nFlag, const Texts& list) {
    std::vector<QMBCHqDataBuffer> given;
    for (const std::string& text : list) given.emplace_back(text.c_str());
    std::optional<std::pair<int, Texts>> result;
    // The list comes back as buffers and is turned into texts, so callers can compare it with what
    // they passed in.
    QMBServerListDeal::SaveAddLoadComPassWDList(nFlag, std::move(given), [&](int n, std::vector<QMBCHqDataBuffer> l) {
        Texts back;
        for (const QMBCHqDataBuffer& b : l) back.push_back(textOf(b));
        result.emplace(n, std::move(back));
    });
    EXPECT_TRUE(testsupport::settleUntil([&] { return result.has_value(); }));
    return result.value_or(std::pair<int, Texts>{-99, {}});
}

// An empty result means that no answer came, while false is an answer the operation gave.
inline std::optional<bool> setLoginPWD(const std::optional<std::string>& password) {
    std::optional<bool> result;
    QMBServerListDeal::SetLoginPWD(password, [&](bool ok) { result = ok; });
    testsupport::settleUntil([&] { return result.has_value(); });
    return result;
}

inline std::optional<bool> removePWD() {
    std::optional<bool> result;
    QMBServerListDeal::RemovePWD([&](bool ok) { result = ok; });
    testsupport::settleUntil([&] { return result.has_value(); });
    return result;
}

inline std::optional<platform::CredentialRead> getLoginPWD() {
    std::optional<platform::CredentialRead> result;
    QMBServerListDeal::GetLoginPWD([&](platform::CredentialRead r) { result = std::move(r); });
    testsupport::settleUntil([&] { return result.has_value(); });
    return result;
}

}  // namespace storedpw

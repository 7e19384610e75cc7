// QMBServerListDeal: the passwords, which live in the credential store (the
// system login's, the trade login's and the communication password list).
#include "core/QMBServerListDeal.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCommLink.h"
#include "core/QMBCProfileManager.h"
#include "core/QMBStringFunctions.h"
#include "core/ServerListFiles.h"
#include "platform/CredentialStore.h"
#include "platform/RunLoop.h"

#include <algorithm>
#include <string_view>

using serverlist::bufferOf;
using serverlist::hasEntry;
using serverlist::openConfig;
using serverlist::removeEntry;

// ---- System-login account ----

namespace {

// The remembered system account and its password into the session record; 0
// when there are no connections to hold it or a value would add lines to
// every request (the record is then left empty).
int putSystemAccount(std::string_view account, std::string_view password) {
    QMBCommLink* link = GetCommLink();
    if (!link) return 0;
    if (link->SetSystemAccount(account, password)) return 1;
    link->SetSystemAccount({}, {});
    QMBCMacFilePath::WriteLog("SysAccount or its password holds a line break: not loaded");
    return 0;
}

void forgetOldSysPassword() {
    QMBCProfileManager profile;
    openConfig(profile);
    if (removeEntry(profile, szSysSection, "SysAccountPW")) profile.WriteIniFile();
}

}  // namespace

void QMBServerListDeal::SaveAndLoadLogin(std::int32_t nFlag, std::int32_t /*nType*/, std::function<void(int)> done) {
    auto finish = [done = std::move(done)](int result) {
        if (done) done(result);
    };
    // The session record belongs to the connections; without them there is
    // nothing to load into or save from.
    QMBCommLink* link = GetCommLink();
    if (!link) {
        platform::runLoop().post([finish] { finish(0); });
        return;
    }
    platform::CredentialStore& store = platform::credentialStore();
    QMBCProfileManager profile;
    openConfig(profile);

    if (nFlag == 1) {
        const std::string account(QMBBufferText(
            profile.GetFileString(szSysSection, "SysAccount", static_cast<const char*>(nullptr))));
        store.read(kSysLoginPasswordEntry, [finish, account](platform::CredentialRead stored) {
            if (!stored.ok) {
                QMBCMacFilePath::WriteLog("the stored system-login password could not be read");
                putSystemAccount(account, {});
                finish(0);
                return;
            }
            // Read afresh: the file may have changed while the store answered.
            QMBCProfileManager file;
            openConfig(file);
            const bool hasOld = hasEntry(file, szSysSection, "SysAccountPW");
            const std::string old = hasOld ? std::string(QMBBufferText(file.GetFileString(
                                                 szSysSection, "SysAccountPW", static_cast<const char*>(nullptr))))
                                           : std::string();
            if (stored.secret || old.empty()) {
                if (hasOld) forgetOldSysPassword();
                finish(putSystemAccount(account, stored.secret.value_or(std::string())));
                return;
            }
            // A file of an earlier version: the password moves to the store,
            // and leaves the file only once the store holds it.
            const int loaded = putSystemAccount(account, old);
            platform::credentialStore().store(kSysLoginPasswordEntry, old, [finish, loaded](bool kept) {
                if (kept) forgetOldSysPassword();
                finish(loaded);
            });
        });
        return;
    }

    const auto [account, password] = link->SystemAccount();
    bool saved = profile.WriteFileString(szSysSection, "SysAccount", account.c_str());
    removeEntry(profile, szSysSection, "SysAccountPW");
    saved = profile.WriteIniFile() && saved;
    // A password the store refused is not saved, whatever the file says.
    auto kept = [finish, saved](bool ok) { finish(saved && ok ? 1 : 0); };
    if (password.empty()) {
        store.remove(kSysLoginPasswordEntry, kept);
    } else {
        store.store(kSysLoginPasswordEntry, password, kept);
    }
}

// ---- Stored lists of passwords ----

void QMBServerListDeal::SaveAddLoadComPassWDList(std::int32_t nFlag, std::vector<QMBCHqDataBuffer> ayList,
                                                 ComPassWDListDone done) {
    platform::CredentialStore& store = platform::credentialStore();
    if (nFlag) {
        std::string joined;
        for (const QMBCHqDataBuffer& password : ayList)
            if (!password.IsEmpty()) (joined += QMBBufferText(password)) += '\0';
        auto kept = [list = std::move(ayList), done = std::move(done)](bool ok) mutable {
            const int count = ok ? static_cast<int>(list.size()) : -1;
            if (done) done(count, std::move(list));
        };
        if (joined.empty()) {
            store.remove(kComPassWordListEntry, std::move(kept));
        } else {
            store.store(kComPassWordListEntry, joined, std::move(kept));
        }
        return;
    }
    store.read(kComPassWordListEntry,
               [list = std::move(ayList), done = std::move(done)](platform::CredentialRead stored) mutable {
                   if (!stored.ok) {
                       if (done) done(-1, std::move(list));
                       return;
                   }
                   const std::string joined = stored.secret.value_or(std::string());
                   std::size_t start = 0;
                   while (start < joined.size()) {
                       const std::size_t end = std::min(joined.find('\0', start), joined.size());
                       if (end > start)
                           list.push_back(bufferOf(std::string_view(joined).substr(start, end - start)));
                       start = end + 1;
                   }
                   const int count = static_cast<int>(list.size());
                   if (done) done(count, std::move(list));
               });
}

// ---- Stored passwords ----

void QMBServerListDeal::GetLoginPWD(std::function<void(platform::CredentialRead)> done) {
    platform::credentialStore().read(kLoginPasswordEntry, std::move(done));
}

void QMBServerListDeal::SetLoginPWD(const std::optional<std::string>& nsPassword, std::function<void(bool)> done) {
    if (!nsPassword || nsPassword->empty()) {
        RemovePWD(std::move(done));
        return;
    }
    platform::credentialStore().store(kLoginPasswordEntry, *nsPassword, std::move(done));
}

void QMBServerListDeal::RemovePWD(std::function<void(bool)> done) {
    platform::credentialStore().remove(kLoginPasswordEntry, std::move(done));
}

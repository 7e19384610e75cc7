// libFuzzer target: any reply of the trade server taken by the trade login
// exchange of the launch screen or the login dialog (the branch list with
// the account kinds, the stock and margin logins, the further accounts
// after a login, the SMS password and the registration steps), and read as
// the saved-account and broker lists. The branch list that is stored reads
// back as it was kept (less the blank rows, such as the first that stands
// for "no branch"), the saved accounts hold one entry a row of four
// cells or more, and the brokers one a row of two.
// Input: byte 0 chooses the screen (bit 0: the dialog) and the dialog's
// login type (bit 1: margin); the reply follows, addressed to the exchange.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "comm/QMBLoginData.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBLoginAccounts.h"
#include "login/QMBVQPLLoginExchange.h"
#include "login/QMBVQPLManageAccount.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A form as a user would have filled it: the demo account, its branch and
// a check code typed as shown.
class FilledForm : public QMBVQPLLoginForm {
public:
    std::string AccountKindLabel() const override { return "资金帐号"; }
    std::string BranchLabel() const override { return "上海营业部"; }
    std::string AccountText() const override { return "10880001"; }
    std::string PasswordText() const override { return "123456"; }
    std::string CheckCodeText() const override { return "1234"; }
    std::string ShownCheckCode() const override { return "1234"; }
    std::string LoginModeLabel() const override { return "普通登录"; }
    bool IsRememberAccountOn() const override { return true; }
    void RenewCheckCode() override {}
    void SetCheckCodeLabel(const std::string&) override {}
    void LockInterface(bool) override {}
    void ShowProgress(bool) override {}
    void OnLoginSucc() override {}
};

std::size_t rowsOf(const QMBCJyDataParse& reply, std::size_t cells) {
    std::size_t n = 0;
    for (const QMBJyGridRow& row : reply.m_ayRetGrid) n += row.size() >= cells ? 1 : 0;
    return n;
}

bool blankBranch(const YYBListRow& row) {
    return RecordFieldText(row.m_yybIndex).empty() && RecordFieldText(row.m_yybName).empty() &&
           RecordFieldText(row.m_yybCode).empty();
}

// The stored rows are the kept ones that are not blank, in order.
bool storedAsKept(const QMBYYBList& stored, const QMBYYBList& kept) {
    std::size_t next = 0;
    for (const YYBListRow& row : kept) {
        if (blankBranch(row)) continue;
        if (next == stored.size()) return false;
        const YYBListRow& back = stored[next++];
        if (RecordFieldText(back.m_yybIndex) != RecordFieldText(row.m_yybIndex) ||
            RecordFieldText(back.m_yybName) != RecordFieldText(row.m_yybName) ||
            RecordFieldText(back.m_yybCode) != RecordFieldText(row.m_yybCode))
            return false;
    }
    return next == stored.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    QMBServerListDeal::InitAllState(0);
    ResetLoginData();
    g_LoginSession.Reset(QMBLoginSession::ResetScope::All);
    g_YYBListArray.clear();
    {
        FilledForm form;
        QMBVQPLLoginExchange exchange(form,
                                      (data[0] & 1) ? QMBVQPLLoginExchange::Screen::Dialog
                                                    : QMBVQPLLoginExchange::Screen::Launch,
                                      (data[0] & 2) ? JY_LOGIN_MARGIN : JY_LOGIN_STOCK);
        fuzzscreen::addressTo(reply, exchange.GetRequesterKey());
        exchange.OnCommNotify(platform::MsgParam(&reply), nullptr);
        if (reply.IsGetYYB() && reply.GetErrorNo() >= 0 && !reply.m_ayRetGrid.empty()) {
            QMBYYBList stored;
            QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&stored, false);
            if (!storedAsKept(stored, g_YYBListArray)) std::abort();
        }
        // A login that asks for the further accounts takes the same reply as their answer.
        if (exchange.IsWaitingForMoreAccounts()) {
            reply.m_ayMap.SetAt("ACTION", std::make_shared<QMBCHqDataBuffer>("340"));
            exchange.OnCommNotify(platform::MsgParam(&reply), nullptr);
        }
        h.loop.advance(1);
    }
    if (FillZJAccountList(JY_LOGIN_STOCK, reply) && g_LoginSession.AccountsOfType(JY_LOGIN_STOCK).List().size() != rowsOf(reply, 4))
        std::abort();
    // Whatever the replies did to the list, the choice is in it or none.
    const QMBZJAccountSet& saved = g_LoginSession.AccountsOfType(JY_LOGIN_STOCK);
    if (saved.Chosen() < -1 || saved.Chosen() >= saved.Count()) std::abort();
    if (FillZQGSList(reply) && g_ZQGSListArray.size() != rowsOf(reply, 2)) std::abort();
    h.settle();
    return 0;
}

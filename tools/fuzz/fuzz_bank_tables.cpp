// libFuzzer target: any reply read as the bank-transfer model reads the
// trade login's bank table or the bank-account inquiry (Action 340), then
// each bank, currency and account it lists chosen and written into the
// transfer requests. A listed bank or currency has its code, a listed
// account its bank, and a request is either refused whole or holds each of
// its lines once: nothing a server names adds a line.
// Input: byte 0 chooses the reply (bit 0: the inquiry) and the model (bit 1:
// the margin login's); the reply follows.
#include "FuzzReplySupport.h"
#include "comm/JYServiceLoginData.h"
#include "platform/ConsoleLog.h"
#include "shell/TradeLoginHooks.h"
#include "transfer/QMBCardBankTransform.h"
#include "probes/MoneyRequestProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Enough of each list to meet every kind of row; more only costs time.
constexpr std::size_t kBankFuzzChoices = 3;

std::string_view bankText(const QMBCHqDataBuffer* text) {
    if (!text || !text->IsValid()) return {};
    return std::string_view(text->data(), static_cast<std::size_t>(text->GetLength()));
}

// Empty, or lines that each end in "\r\n", with every key once.
void checkText(std::string_view text) {
    if (text.empty()) return;
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") std::abort();
    std::string keys;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string_view line = text.substr(at, end - at);
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        const std::string key = "\n" + std::string(line.substr(0, line.find('='))) + "=";
        if (keys.find(key) != std::string::npos) std::abort();
        keys += key;
        at = end + 2;
    }
}

void checkRequest(const QMBCHqDataBuffer& request) { checkText(bankText(&request)); }
void checkRequest(const QMBMoneyRequest& request) { checkText(QMBMoneyRequestProbe::Text(request)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1 << 14) return 0;
    static const bool ready = [] {
        platform::SetConsoleSink([](std::string_view) {});
        JYServiceLoginData& login = *g_pJYLoginData;
        JYServiceLoginData::CopyField(login.m_mobilecode, "13800138000");
        JYServiceLoginData::CopyField(login.m_checkKey, "CK9");
        JYServiceLoginData::CopyField(login.m_token, "TRADETOKEN");
        JYServiceLoginData::CopyField(login.m_xyToken, "MARGINTOKEN");
        return true;
    }();
    (void)ready;

    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    QMBBankHandOver dict;
    dict.JYDataParse = &reply;
    dict.LoginAccount = "10086";
    dict.LoginPassword = "trade1";
    dict.LoginType = (data[0] & 2) ? "RZRQ" : "Stock";
    if (data[0] & 1)
        QMBCardBankTransform::SaveMoreBankToDealerInfo(&dict);
    else
        QMBCardBankTransform::SaveBankToDealerInfo(&dict);
    QMBCardBankTransform& model = (data[0] & 2) ? *g_pRZRQBDTranseInfo : *g_pBDTranseInfo;

    const QMBCHqDataBuffer password("bank9");
    model.SetBankPassword(&password);
    model.SetDealerPassword(&password);
    model.SetTransferVolume(100.0);
    const QMBBankTextList banks = model.saBankList(), moneys = model.saMoneyType();
    for (std::size_t b = 0; b < banks.size() && b < kBankFuzzChoices; ++b) {
        const QMBCHqDataBuffer& bank = banks[b];
        model.SetBank(&bank);
        if (bankText(&model.GetBankNo()).empty()) std::abort();
        for (std::size_t m = 0; m < moneys.size() && m < kBankFuzzChoices; ++m) {
            const QMBCHqDataBuffer& money = moneys[m];
            model.SetMoneyType(&money);
            if (bankText(&model.GetMoneyTypeNo()).empty()) std::abort();
            model.setFundAccount(model.getAccountByBank(&bank, &money));
            for (const std::int32_t page : {3809, 3817, 4630}) {
                model.SetTransferType(page);
                checkRequest(model.MakeStrBankToDealer());
                checkRequest(model.MakeStrDealerToBank());
                checkRequest(model.MakeStrQueryBalance());
            }
            checkRequest(model.MakeStrQueryHistroy(false, nullptr));
        }
    }
    const QMBBankTextList& accounts = model.saAccountList();
    for (std::size_t a = 0; a < accounts.size(); ++a) {
        const QMBCHqDataBuffer& account = accounts[a];
        if (!model.GetBankNameByAccount(&account)) std::abort();
        if (a >= kBankFuzzChoices) continue;
        model.SetInFundAccount(&account);
        model.SetOutFundAccount(&account);
        QMBMoneyRequest request;
        model.MakeStrZiJinNeiZhuan(&request);
        checkRequest(request);
    }
    return 0;
}

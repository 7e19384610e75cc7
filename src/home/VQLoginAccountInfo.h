#pragma once
// The customer profile of the web home page: the cells of the rights reply
// (Action 25000, row 1) and three values of the trade login. All "" after
// defaultValue, all absent after clearAccountInfo.
#include <optional>
#include <string>
#include <vector>

class VQLoginAccountInfo {
public:
    // Cells a usable rights row has more than.
    static constexpr std::size_t kMinCells = 12;

    VQLoginAccountInfo() { defaultValue(); }
    ~VQLoginAccountInfo() { clearAccountInfo(); }

    void defaultValue();
    void clearAccountInfo();
    // 1 when the cells were taken; -1 for none, 12 cells or fewer, or the
    // first two both empty (those two are kept then). The index is not used.
    int setPrivelegeDataByArray(const std::vector<std::string>* cells, int index);

    std::optional<std::string> userFundAcc;
    std::optional<std::string> userAccount;
    std::optional<std::string> userServiceAcc;
    std::optional<std::string> userAccountLevel;
    std::optional<std::string> userLanzoBi;
    std::optional<std::string> userManagerPhone;
    std::optional<std::string> userManagerEMail;
    std::optional<std::string> userManagerName;
    std::optional<std::string> userLanMuList;
    std::optional<std::string> userPhone;
    std::optional<std::string> userFenXianLevel;
    std::optional<std::string> userFenXianState;
    std::optional<std::string> userFenXianFlag;
    std::optional<std::string> userServiceInfo;
    std::optional<std::string> userName;
    std::optional<std::string> userLastLoginIP;
    std::optional<std::string> userLastLoginTime;
    std::optional<std::string> userLevel;
    std::optional<std::string> userHoldTime;

private:
    template <class F>
    void eachField(F f);
};

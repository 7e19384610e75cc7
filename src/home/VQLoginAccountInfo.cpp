/*
 * Keeps a customer profile as optional strings, filled by position from one row of cells; both
 * resets share the one walk in eachField, so a new field must join that list to be reset.
 */
#include "home/VQLoginAccountInfo.h"

template <class F>
void VQLoginAccountInfo::eachField(F f) {
    for (std::optional<std::string>* field :
         {&userFundAcc, &userAccount, &userServiceAcc, &userAccountLevel, &userLanzoBi, &userManagerPhone,
          &userManagerEMail, &userManagerName, &userLanMuList, &userPhone, &userFenXianLevel, &userFenXianState,
          &userFenXianFlag, &userServiceInfo, &userName, &userLastLoginIP, &userLastLoginTime, &userLevel,
          &userHoldTime})
        f(*field);
}

void VQLoginAccountInfo::defaultValue() {
    eachField([](std::optional<std::string>& field) { field = std::string(); });
}

void VQLoginAccountInfo::clearAccountInfo() {
    eachField([](std::optional<std::string>& field) { field.reset(); });
}

int VQLoginAccountInfo::setPrivelegeDataByArray(const std::vector<std::string>* cells, int) {
    // The highest index read below is 12, so a row needs at least 13 cells.
    if (!cells || cells->size() <= kMinCells) return -1;
    const std::vector<std::string>& c = *cells;
    userFundAcc = c[0];
    userAccount = c[1];
    if (c[0].empty() && c[1].empty()) return -1;
    userServiceAcc = c[2];
    userAccountLevel = c[3];
    userLanzoBi = c[4];
    userManagerPhone = c[5];
    userManagerEMail = c[6];
    userManagerName = c[7];
    userLanMuList = c[8];
    userPhone = c[9];
    userFenXianLevel = c[10];
    // Cell 11 goes to the flag; userFenXianState has no cell in this row and keeps its value.
    userFenXianFlag = c[11];
    userServiceInfo = c[12];
    return 1;
}

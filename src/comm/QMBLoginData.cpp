/*
 * Keeps the one shared login record; zeroing it makes every text field read as empty.
 */
#include "comm/QMBLoginData.h"

#include <cstring>

QMBLoginDataRecord loginData{};

void ResetLoginData() { std::memset(&loginData, 0, sizeof(loginData)); }

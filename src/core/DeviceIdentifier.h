#pragma once
// The device identifier that every trade and information request carries.
#include <string>

// The identifier saved at launch; the empty text when none was saved.
std::string GetSysUDID();
// Saves the launch's identifier (an empty text stands for none).
void SetSysUDID(std::string strUDID);

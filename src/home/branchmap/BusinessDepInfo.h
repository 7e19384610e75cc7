#pragma once
// The branch office list shipped as "BusinessDepInfo.xml" and the choice of
// the three branches nearest to a fix.
//
// The file's root "infos" holds the elements "department1" … "department57",
// each with its data in the attributes "latitude", "longtitude", "address",
// "simply", "telphone", "postcode" and "conperson" (spelt so). A branch's key
// joins latitude, longitude, short name, telephone, postcode and contact
// person with "|"; the table maps keys to addresses, so two departments with
// the same six texts fall into one entry. A department that is missing, or
// lacks an attribute, is left out and named in the problems; a table of
// fewer than 57 keys never yields an ordering.
#include "platform/Location.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kBusinessDepCount = 57;
inline constexpr const char* kBusinessDepFile = "BusinessDepInfo.xml";

struct BusinessDepTable {
    // Branch key → address (xmlParseResult).
    std::map<std::string, std::string> entries;
    // What was left out and why, one line each.
    std::vector<std::string> problems;
};

// Reads the file's bytes; a document that does not parse gives an empty table.
BusinessDepTable ReadBusinessDepInfo(std::string_view bytes);

// A text's value in degrees as the branch list reads it: the number at its
// start (after spaces), 0 when there is none or it is not finite.
double BusinessDepDegrees(std::string_view text);

// The distance text of a branch: "%011.4f*%d" of kilometres and index.
std::string BusinessDepDistanceText(double kilometres, int index);

// The indexes into xmlKey of the nearest, the nearer and the farther branch
// from the fix, by the text order of their distance texts; empty when xmlKey
// holds fewer than 57 keys.
std::vector<int> BusinessDepNearestThree(const platform::CLLocation& fix, const std::vector<std::string>& xmlKey);

// Splits at every separator; "a||b" gives three parts, "" one empty part.
std::vector<std::string> SplitBusinessDepText(std::string_view text, char separator);

// The branch office list: reading "BusinessDepInfo.xml" (attributes as
// spelt, keys of six texts, the 57-key rule, what is left out), the distance
// texts and their text order, the nearest three, the records that turn a
// branch into a map location and annotation, and a guard on the bundled file.
#include "home/branchmap/BusinessDepInfo.h"
#include "home/branchmap/ZJYYBSubDetailViewData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

// Feeds small generated branch lists to the reader and follows the texts through the steps behind
// it. Attributes become a table whose key joins six texts with '|' and whose value is the address;
// the keys are then measured from a position, turned into sortable distance texts and cut down to
// three indexes. Separate tests cover the number parsing and the records that make map locations
// and annotations. The helpers below produce a full list of 57 departments, which single cases
// then damage in one place. The last test runs the reader over the bundled list itself.
struct Dep {
    std::string latitude, longitude, address, simply, telephone, postcode, person;
};

// Department n of a test list: on a line north of the equator, n / 100
// degrees apart, so department n lies n * 1.112 km from (0, 0).
Dep listDep(int n) {
    // std::to_string writes six decimals, so department 12 has latitude "0.120000", telephone
    // "021-1012" and postcode "20002". Postcodes repeat after ten departments; the latitude, name,
    // telephone and person keep the keys apart.
    return Dep{std::to_string(n / 100.0), "0", "地址" + std::to_string(n), "营业部" + std::to_string(n),
               "021-" + std::to_string(1000 + n), "2000" + std::to_string(n % 10), "联系人" + std::to_string(n)};
}

// The spellings longtitude, telphone and conperson are the ones the reader looks for and must not
// be corrected here. Values are inserted without XML escaping, so they may not contain quotes, '<'
// or '&'.
std::string depElement(int n, const Dep& d) {
    return "<department" + std::to_string(n) + " latitude=\"" + d.latitude + "\" longtitude=\"" + d.longitude +
           "\" address=\"" + d.address + "\" simply=\"" + d.simply + "\" telphone=\"" + d.telephone +
           "\" postcode=\"" + d.postcode + "\" conperson=\"" + d.person + "\"/>";
}

std::string listFile(const std::vector<std::string>& elements) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<infos>\n";
    for (const auto& e : elements) xml += "  " + e + "\n";
    return xml + "</infos>\n";
}

std::vector<std::string> fullList() {
    std::vector<std::string> elements;
    // Numbers start at 1, so department n sits at index n - 1.
    for (int n = 1; n <= 57; ++n) elements.push_back(depElement(n, listDep(n)));
    return elements;
}

// Must join the same texts in the same order as the reader does. The address is left out because
// it is the value stored under the key, so two departments that differ only in address share one
// key.
std::string keyOf(const Dep& d) {
    return d.latitude + "|" + d.longitude + "|" + d.simply + "|" + d.telephone + "|" + d.postcode + "|" + d.person;
}

// Keys come out in the table's own iteration order. A key's position in this list is the index
// that the nearest-three result refers to.
std::vector<std::string> keysOf(const BusinessDepTable& table) {
    std::vector<std::string> keys;
    for (const auto& entry : table.entries) keys.push_back(entry.first);
    return keys;
}

// Length of one degree along a great circle, about 111.195 km. It turns a wanted distance into a
// latitude: 12.1 km is about 0.1088 degrees.
constexpr double kKmPerDegree = 6371.0088 * std::numbers::pi / 180.0;

}  // namespace

TEST(BranchListTest, DepartmentsAreReadFromTheirAttributesIntoSixTextKeys) {
    const BusinessDepTable table = ReadBusinessDepInfo(listFile(fullList()));
    EXPECT_TRUE(table.problems.empty());
    ASSERT_EQ(table.entries.size(), 57u);
    const Dep d = listDep(12);
    // Stops here if the key is absent, since at() on the next line would throw.
    ASSERT_TRUE(table.entries.count(keyOf(d)));
    EXPECT_EQ(table.entries.at(keyOf(d)), "地址12");
    EXPECT_EQ(SplitBusinessDepText(keyOf(d), '|').size(), 6u);
}

TEST(BranchListTest, TheFiftySevenKeyRuleAndWhatIsLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::string> elements;
        std::size_t keys;
        std::size_t problems;
    };
    // Swaps the element of department n, counted from 1, and leaves the list at 57 elements.
    // Differences in the result then come from that one element.
    auto with = [](int n, const std::string& element) {
        auto list = fullList();
        list[static_cast<std::size_t>(n - 1)] = element;
        return list;
    };
    // Shares all six key texts with department 7. Put in the place of department 8, it leaves 57
    // elements but 56 keys, and the reader reports no problem for it.
    Dep twin = listDep(7);
    twin.address = "另一个地址";
    Dep noPostcode = listDep(9);
    std::string noPostcodeElement = depElement(9, noPostcode);
    // The erased length is that of the attribute with its value, so the literal must match what
    // listDep(9) yields: "2000" followed by 9 % 10, thus "20009".
    noPostcodeElement.erase(noPostcodeElement.find(" postcode="), std::string(" postcode=\"20009\"").size());
    auto fiftySix = fullList();
    // Removes department57, the last number the reader asks for, which counts as a problem. The
    // 58th element added below is passed over without one.
    fiftySix.pop_back();
    auto extra = fullList();
    extra.push_back(depElement(58, listDep(58)));
    const Case cases[] = {
        {"all 57", fullList(), 57, 0},
        {"a department like another but for its address", with(8, depElement(8, twin)), 56, 0},
        {"a department without its postcode", with(9, noPostcodeElement), 56, 1},
        {"longitude spelt right is not the attribute", with(3, "<department3 latitude=\"1\" longitude=\"2\" address=\"a\" simply=\"s\" telphone=\"t\" postcode=\"p\" conperson=\"c\"/>"), 56, 1},
        {"department57 missing", fiftySix, 56, 1},
        {"a 58th is not read", extra, 57, 0},
        {"not XML", {"<department1"}, 0, 1},
        {"an empty file", {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen by the case's name, because listFile() with no elements still writes the XML
        // declaration and an empty root. Renaming that case would change its input.
        const std::string bytes = std::string(c.name) == "an empty file" ? std::string() : listFile(c.elements);
        const BusinessDepTable table = ReadBusinessDepInfo(bytes);
        EXPECT_EQ(table.entries.size(), c.keys);
        EXPECT_EQ(table.problems.size(), c.problems);
        // Fewer than 57 keys never yield an ordering.
        EXPECT_EQ(BusinessDepNearestThree(platform::CLLocation(0, 0), keysOf(table)).empty(), c.keys < 57);
    }
}

TEST(BranchListTest, DistanceTextsKeepTheirWidthSoTheTextOrderIsTheDistanceOrder) {
    struct Case {
        double km;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {12.34567, 3, "000012.3457*3"},
        {12.00004, 56, "000012.0000*56"},
        {1234.5, 0, "001234.5000*0"},
        {0, 7, "000000.0000*7"},
        {20015.0868, 12, "020015.0868*12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Kilometres are rounded to four decimals and padded with zeros to six digits before the
        // point, then '*' and the index follow: 12.34567 with index 3 gives "000012.3457*3".
        const std::string text = BusinessDepDistanceText(c.km, c.index);
        EXPECT_EQ(text, c.text);
        // Six digits, the point and four decimals take positions 0 to 10, so the star is at 11.
        // Without the fixed width, "9.0000" would sort after "12.0000".
        EXPECT_EQ(text.find('*'), 11u);
    }
    EXPECT_LT(BusinessDepDistanceText(12.3, 50), BusinessDepDistanceText(1234.5, 1));
    // Equal to four decimals: the index text decides, "12" before "5".
    EXPECT_LT(BusinessDepDistanceText(3.00001, 12), BusinessDepDistanceText(3.00002, 5));
}

TEST(BranchListTest, TheNearestThreeFollowTheTextOrderOfTheirDistances) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> moved;  // index → latitude in degrees
        std::vector<int> nearest;
    };
    // Seen from (0, 0), key i lies at latitude 10 + i / 10 (1112 km and
    // more) unless moved.
    const Case cases[] = {
        {"a little over 12 km, 556 km, a little over 1000 km", {{20, 9.0}, {10, 5.0}, {30, 12.1 / kKmPerDegree}},
         {30, 10, 20}},
        {"equal distances: index 12 before index 5", {{5, 0.2}, {12, 0.2}}, {12, 5, 0}},
        {"none moved", {}, {0, 1, 2}},
    };
    // In the first case index 30 is about 12.1 km away, index 10 at 5 degrees about 556 km and
    // index 20 at 9 degrees about 1001 km, all closer than the unmoved keys. In the second, 5 and
    // 12 tie at 0.2 degrees, "*12" sorts before "*5", and unmoved index 0 takes the third place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys;
        for (int i = 0; i < 57; ++i) {
            double latitude = 10 + i / 10.0;
            for (const auto& [index, moved] : c.moved)
                if (index == i) latitude = moved;
            // The list needs all 57 keys, or no ordering would come back. Only the first two
            // parts, latitude and longitude, vary the distance; the rest are fillers.
            keys.push_back(std::to_string(latitude) + "|0|n|t|p|c");
        }
        EXPECT_EQ(BusinessDepNearestThree(platform::CLLocation(0, 0), keys), c.nearest);
    }
    // A key shorter than two parts is not measured; a text that is no number counts as 0.
    std::vector<std::string> keys(57, "80|0|n|t|p|c");
    // "abc" reads as latitude 0, which puts this key right at the measuring point and therefore
    // first.
    keys[40] = "abc|0|n|t|p|c";
    keys[41] = "x";
    keys[42] = "0.5|zz|n|t|p|c";
    // Key 42 lies at half a degree, about 56 km, with "zz" read as longitude 0. Key 41 is skipped
    // but still counts towards the 57. The others tie at 80 degrees, where index text "0" sorts
    // lowest.
    EXPECT_EQ(BusinessDepNearestThree(platform::CLLocation(0, 0), keys), (std::vector<int>{40, 42, 0}));
}

TEST(BranchListTest, DegreesAreTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        double degrees;
    };
    // Leading blanks and a sign are accepted and text after the number is ignored. Words such as
    // "nan" and "inf", and a number too large for a double, give 0, so these inputs never bring a
    // non-finite value into the distances.
    const Case cases[] = {{"31.2304", 31.2304}, {" -12.5", -12.5}, {"+7", 7}, {"12abc", 12}, {"abc", 0},
                          {"", 0},             {"nan", 0},        {"inf", 0}, {"1e999", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BusinessDepDegrees(c.text), c.degrees);
    }
}

TEST(BranchListTest, DetailRecordsMakeLocationsAndAnnotationsOnlyFromTextsThatAreThere) {
    ZJYYBSubDetailViewData data;
    // Both texts are required. If either is absent nothing is made, and targetLocation stays null.
    EXPECT_EQ(data.setLocation(std::nullopt, "1"), nullptr);
    EXPECT_EQ(data.setLocation("1", std::nullopt), nullptr);
    EXPECT_EQ(data.targetLocation, nullptr);
    struct Case {
        int rank;
        const char* title;
    };
    // Only ranks 1 to 3 have titles of their own; 0 and 4 check that numbers on either side fall
    // back to the title for the current position.
    const Case cases[] = {{1, "最近营业部"}, {2, "较近营业部"}, {3, "较远营业部"}, {0, "当前位置"}, {4, "当前位置"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // A new record for each rank, so that no location set earlier can supply the coordinate
        // expected to be 0, 0 below.
        ZJYYBSubDetailViewData fresh;
        const auto annotation = fresh.setDisLocation("021-1", "岚舟路1号", c.rank);
        ASSERT_NE(annotation, nullptr);
        EXPECT_EQ(annotation->title(), c.title);
        // The telephone is passed first and the address second, but the subtitle shows the address
        // first, then four spaces and the telephone.
        EXPECT_EQ(annotation->subtitle(), "岚舟路1号    电话:021-1");
        EXPECT_EQ(annotation->coordinate(), (platform::CLLocationCoordinate2D{0, 0})) << "no location yet";
        EXPECT_EQ(fresh.tarLocation, annotation);
    }
    // A text that is present but no number still makes a location, with that coordinate as 0. Only
    // an absent text prevents it.
    const auto location = data.setLocation("31.5", "not a number");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->coordinate(), (platform::CLLocationCoordinate2D{31.5, 0}));
    EXPECT_EQ(data.setDisLocation(std::nullopt, "a", 1), nullptr);
    EXPECT_EQ(data.setDisLocation("t", std::nullopt, 1), nullptr);
    // The annotation takes its coordinate from the location stored by the earlier setLocation()
    // call, so that call has to come first.
    const auto placed = data.setDisLocation("t", "a", 2);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->coordinate(), location->coordinate());
}

TEST(BranchListTest, PureFloatsAreWholeTextsOfOneNumber) {
    struct Case {
        const char* text;
        bool pure;
    };
    // Stricter than BusinessDepDegrees(), which reads "12abc" as 12: here anything after the
    // number makes the text fail, while a leading blank is still accepted.
    const Case cases[] = {{"31.2304", true}, {"-0.5", true}, {" 12", true}, {"1e3", true}, {"12a", false},
                          {"", false},       {"abc", false}, {"1 2", false}, {".", false}, {"-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZJYYBSubDetailViewData::isPureFloat(c.text), c.pure);
    }
}

// The file shipped in the bundle: 57 departments of seven attributes, 57
// different keys, coordinates that are numbers near the default position of
// scripts/run, and three offices within two kilometres of it.
TEST(BranchListTest, TheBundledListHoldsFiftySevenOfficesAroundTheDefaultPosition) {
    const std::string bytes = testsupport::readFile(testsupport::fixturePath("../../bundle/BusinessDepInfo.xml"));
    const BusinessDepTable table = ReadBusinessDepInfo(bytes);
    EXPECT_TRUE(table.problems.empty()) << (table.problems.empty() ? "" : table.problems.front());
    ASSERT_EQ(table.entries.size(), 57u) << "every office has a key of its own";
    const std::string run = testsupport::readFile(testsupport::fixturePath("../../scripts/run"));
    // The script gives the position as a shell default, so the marker ends in ":-" and the value
    // runs from there to the next '}'.
    const std::string marker = "QMB_FIXED_POSITION:-";
    const std::size_t at = run.find(marker);
    ASSERT_NE(at, std::string::npos);
    const auto position =
        platform::FixedLocationSource::parsePosition(run.substr(at + marker.size(), run.find('}', at) - at - marker.size()));
    ASSERT_TRUE(position);
    const platform::CLLocation centre(*position);
    std::set<std::string> names;
    int near = 0;
    for (const auto& [key, address] : table.entries) {
        const auto parts = SplitBusinessDepText(key, '|');
        // Guards the accesses to parts 0, 1 and 2 below.
        ASSERT_EQ(parts.size(), 6u);
        // The reader's number parsing would quietly take a damaged coordinate as 0 or cut it
        // short, so the texts are checked as whole numbers here.
        EXPECT_TRUE(ZJYYBSubDetailViewData::isPureFloat(parts[0]) && ZJYYBSubDetailViewData::isPureFloat(parts[1])) << key;
        // Distances come in metres and are divided by 1000 to compare in kilometres.
        const double km = centre.distanceFromLocation(platform::CLLocation(std::stod(parts[0]), std::stod(parts[1]))) / 1000;
        EXPECT_LT(km, 40) << key;
        if (km < 2) ++near;
        EXPECT_FALSE(address.empty());
        names.insert(parts[2]);
    }
    EXPECT_EQ(names.size(), 57u) << "short names differ";
    // Exactly as many offices as the nearest-three selection returns, so from the default position
    // its result lies within two kilometres.
    EXPECT_EQ(near, 3);
}

/*
 * Turns a list of portfolios into the two forms a client can receive, and reads such a list from a
 * text description. In the binary form each portfolio becomes a fixed-size record whose positions
 * and lengths point into one shared blob of texts and enciphered components; records and blob are
 * built together and only fit each other. The XML form carries the same portfolios as nested
 * elements in the encoding of the entries, without the cipher. The description parser fills the
 * same entry type, so its result can go to either writer.
 */
#include "PortfolioData.h"

#include "QuoteMarket.h"
#include "core/CBlowfish.h"
#include "portfolio/PortfolioRecords.h"

#include <QByteArray>

#include <cstring>
#include <sstream>
#include <utility>

namespace testserver::portfolio {

namespace {

// The width counts GBK bytes, not characters. Longer text is cut, and text that fills the field
// leaves no terminating zero. Bytes after a shorter text are not touched, so the record must be
// zeroed beforehand.
void putText(char* field, std::size_t width, const std::string& utf8) {
    const std::string bytes = gbk(utf8);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), width));
}

// The range (position, length) of the text appended to the blob.
std::pair<std::uint32_t, std::uint32_t> append(std::string& blob, const std::string& bytes) {
    // The position is the blob's size before the append. An empty text still gets a valid
    // position, with length 0.
    const auto at = static_cast<std::uint32_t>(blob.size());
    blob += bytes;
    return {at, static_cast<std::uint32_t>(bytes.size())};
}

// Lays the stocks end to end and enciphers them as one run, so cipher blocks cross from one stock
// to the next. The key is derived from the portfolio's id: the id stored in the index record must
// be the one used here, or the components cannot be read back.
std::string componentBytes(const PortfolioEntry& p) {
    std::string bytes;
    for (const StockEntry& s : p.stocks) {
        char stored[kVQStoredStockBytes] = {};
        stored[0] = s.market;
        // At most six characters are copied, at bytes 1 to 6; a shorter code leaves zeros behind
        // it, and the weight starts at byte 7 in any case.
        std::memcpy(stored + 1, s.code.data(), std::min<std::size_t>(s.code.size(), 6));
        std::uint32_t raw = 0;
        std::memcpy(&raw, &s.weight, sizeof raw);
        // The weight's bits are written lowest byte first whatever the host's byte order: 40.0f is
        // 0x42200000 and is stored as 00 00 20 42.
        for (int b = 0; b < 4; ++b) stored[7 + b] = static_cast<char>(raw >> (8 * b));
        bytes.append(stored, sizeof stored);
    }
    const std::string key = VQPortfolioKey(p.id);
    CBlowfish cipher;
    cipher.InitializeBlowfish(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::uint16_t>(key.size()));
    // Only whole blocks of 8 bytes are enciphered and the rest stays plain: of 33 bytes, 32 are
    // enciphered and the last is kept as it is. The length does not change, so no padding has to
    // be removed by the reader.
    cipher.Encrypt(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size() / 8 * 8));
    return bytes;
}

// Works on single characters of the source, so the "&" of an entity it has just written is not
// escaped again. Quotes stay as they are, which suits element content but not attribute values.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + escaped(value) + "</" + name + ">";
}

// "600000" gives '1' and "000001" gives '0'; a code that is not six characters long also gives
// '0'.
char marketLetter(const std::string& code) { return code.size() == 6 && code[0] == '6' ? '1' : '0'; }

StockEntry stockOf(const char* code, float weight) { return {marketLetter(code), code, weight}; }

}  // namespace

// The weights of each portfolio add up to 100. Type, init and pType are left at the defaults of
// PortfolioEntry, and the loop at the end sets what all three share.
std::vector<PortfolioEntry> demoPortfolios() {
    std::vector<PortfolioEntry> list(3);
    list[0].id = 1;
    list[0].name = "稳健蓝筹组合";
    list[0].code = "ZH0012";
    list[0].firstLevel = "股票组合";
    list[0].secondLevel = "价值型";
    list[0].period = 3;
    list[0].level = 3;
    list[0].risk = "本组合仅供参考，不构成投资建议。";
    list[0].ploy = "精选低估值蓝筹股，按月调整。";
    list[0].latest = "本月增持银行板块。";
    list[0].stocks = {stockOf("600000", 40.0f), stockOf("000001", 35.0f), stockOf("000002", 25.0f)};
    list[1].id = 2;
    list[1].name = "科技成长组合";
    list[1].code = "ZH0013";
    list[1].firstLevel = "股票组合";
    list[1].secondLevel = "成长型";
    list[1].period = 1;
    list[1].level = 1;
    list[1].risk = "成长股波动较大，请注意风险。";
    list[1].ploy = "聚焦科技龙头，每周调整。";
    list[1].latest = "新增中华科技。";
    list[1].stocks = {stockOf("600001", 50.0f), stockOf("600002", 50.0f)};
    list[2].id = 3;
    list[2].name = "均衡配置组合";
    list[2].code = "ZH0014";
    list[2].firstLevel = "股票组合";
    list[2].secondLevel = "平衡型";
    list[2].period = 5;
    list[2].level = 2;
    list[2].risk = "请根据自身风险承受能力投资。";
    list[2].ploy = "沪深两市均衡配置，不定期调整。";
    list[2].latest = "维持原有配置。";
    list[2].stocks = {stockOf("600000", 20.0f), stockOf("600001", 20.0f), stockOf("600002", 20.0f),
                      stockOf("000001", 20.0f), stockOf("000002", 20.0f)};
    for (PortfolioEntry& p : list) {
        p.initDate = "2026-01-05";
        p.updateDate = "2026-12-01";
        p.notify = "组合已更新";
        p.remind = "请留意调仓提示";
        p.amount = 50000;
    }
    return list;
}

PortfolioFiles writeFiles(const std::vector<PortfolioEntry>& portfolios) {
    PortfolioFiles files;
    for (const PortfolioEntry& p : portfolios) {
        // Value-initialised, so that the unused ends of the text fields are zero, as putText
        // expects.
        Vq_Portfolios r{};
        r.zh_id = p.id;
        putText(r.zh_name, sizeof r.zh_name, p.name);
        putText(r.zh_code, sizeof r.zh_code, p.code);
        r.zh_type = p.type;
        putText(r.zh_firstLevel, sizeof r.zh_firstLevel, p.firstLevel);
        putText(r.zh_secondaryLevel, sizeof r.zh_secondaryLevel, p.secondLevel);
        r.zh_period = p.period;
        r.zh_level = p.level;
        putText(r.zh_initdate, sizeof r.zh_initdate, p.initDate);
        putText(r.zh_updatedate, sizeof r.zh_updatedate, p.updateDate);
        putText(r.zh_notify, sizeof r.zh_notify, p.notify);
        putText(r.zh_remind, sizeof r.zh_remind, p.remind);
        r.zh_init = p.init;
        r.zh_amount = p.amount;
        // The record is packed: its fields are set by value, never through pointers.
        const auto risk = append(files.dat, gbk(p.risk));
        r.posRisk = risk.first, r.lenRisk = risk.second;
        const auto ploy = append(files.dat, gbk(p.ploy));
        r.posPloy = ploy.first, r.lenPloy = ploy.second;
        const auto stocks = append(files.dat, componentBytes(p));
        r.pos = stocks.first, r.len = stocks.second;
        const auto latest = append(files.dat, gbk(p.latest));
        r.posLatest = latest.first, r.lenLatest = latest.second;
        files.idx.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return files;
}

std::string base64Elements(const std::vector<PortfolioEntry>& portfolios) {
    // Both elements come from a single writeFiles call, because the positions in the index are
    // valid only for the blob made with it.
    const PortfolioFiles files = writeFiles(portfolios);
    const auto b64 = [](const std::string& bytes) {
        // The size is passed explicitly, since the records and the cipher text can hold zero
        // bytes. The Base64 alphabet has none of the characters that element() escapes.
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
    };
    return element("idx", b64(files.idx)) + element("data", b64(files.dat));
}

std::string portfolioElements(const std::vector<PortfolioEntry>& portfolios) {
    std::string text;
    for (const PortfolioEntry& p : portfolios) {
        // Here p_type comes from pType, while the binary record takes zh_type from type; the two
        // fields are independent, and a change to one does not show in the other form.
        text += "<portfolio>" + element("id", std::to_string(p.id)) + element("zh_name", p.name) +
                element("zh_code", p.code) + element("zh_firstLevel", p.firstLevel) +
                element("zh_secondaryLevel", p.secondLevel) + element("zh_period", std::to_string(p.period)) +
                element("zh_level", std::to_string(p.level)) + element("zh_initdate", p.initDate) +
                element("risk", p.risk) + element("ploy", p.ploy) + element("zh_updatedate", p.updateDate) +
                element("zh_notify", p.notify) + element("zh_remind", p.remind) + element("Latest", p.latest) +
                element("zh_init", std::to_string(p.init)) + element("zh_amount", std::to_string(p.amount)) +
                element("p_type", p.pType);
        for (const StockEntry& s : p.stocks) {
            // A stream prints the weight in its short form, "40" for 40.0f, where std::to_string
            // would give "40.000000".
            std::ostringstream weight;
            weight << s.weight;
            text += "<stock>" + element("SecuCode", s.code) + element("MarketId", std::string(1, s.market)) +
                    element("Weight", weight.str()) + "</stock>";
        }
        text += "</portfolio>";
    }
    return text;
}

std::optional<std::vector<PortfolioEntry>> parseDescription(const std::string& text, std::string* error) {
    std::vector<PortfolioEntry> list;
    std::istringstream lines(text);
    std::string line;
    // Tells whether list.back() is still being filled. A portfolio is added by the first key line
    // after a blank one, not by the blank line itself, so several blank lines in a row or at the
    // end add no empty entry.
    bool open = false;
    int number = 0;
    const auto fail = [&](const std::string& why) -> std::optional<std::vector<PortfolioEntry>> {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // The carriage return goes first, so that a blank line of a CRLF text is seen as empty and
        // ends its block.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            open = false;
            continue;
        }
        // A comment line leaves the block open, and "#" counts only in the first column; elsewhere
        // it belongs to the key or value.
        if (line[0] == '#') continue;
        // Splits at the first "=", so a value may contain more of them.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("no '='");
        if (!open) {
            list.emplace_back();
            open = true;
        }
        PortfolioEntry& p = list.back();
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        const auto number16 = [&]() { return static_cast<std::int16_t>(std::stoi(value)); };
        // std::stoi, std::stoul and std::stof throw on text without a number or out of their
        // range; the catch turns this into the same kind of message as the other refusals.
        try {
            if (key == "id") p.id = number16();
            else if (key == "name") p.name = value;
            else if (key == "code") p.code = value;
            else if (key == "type") p.type = number16();
            else if (key == "first") p.firstLevel = value;
            else if (key == "second") p.secondLevel = value;
            else if (key == "period") p.period = number16();
            else if (key == "level") p.level = number16();
            else if (key == "initdate") p.initDate = value;
            else if (key == "updatedate") p.updateDate = value;
            else if (key == "notify") p.notify = value;
            else if (key == "remind") p.remind = value;
            else if (key == "risk") p.risk = value;
            else if (key == "ploy") p.ploy = value;
            else if (key == "latest") p.latest = value;
            else if (key == "init") p.init = number16();
            else if (key == "amount") p.amount = static_cast<std::uint32_t>(std::stoul(value));
            else if (key == "p_type") p.pType = value;
            else if (key == "stock") {
                // For "1,600000,40" the commas are at 1 and 8, the code is the six characters
                // between them and the weight is "40". Without a first comma the second search
                // starts at npos and finds nothing, rather than wrapping round to 0. The position
                // test runs first, so value[0] is read only when it exists.
                const std::size_t a = value.find(','), b = value.find(',', a == std::string::npos ? a : a + 1);
                if (a != 1 || b != 8 || (value[0] != '0' && value[0] != '1')) return fail("stock=<0|1>,<code>,<weight>");
                p.stocks.push_back({value[0], value.substr(2, 6), std::stof(value.substr(9))});
            } else {
                return fail("unknown key " + key);
            }
        } catch (const std::exception&) {
            return fail("not a number: " + value);
        }
    }
    // The id can stand on any line of its block, so it is checked only once everything is read;
    // the line number in this message is then the last line's. A text without key lines gives an
    // empty list, not an error.
    for (const PortfolioEntry& p : list)
        if (p.id <= 0) return fail("a portfolio without a positive id");
    return list;
}

}  // namespace testserver::portfolio

/*
 * Reads the authored tables from a folder, checks each against its rules and hands them over only
 * when all of them pass. JSON text goes through ParseJson, a row limit and EachRow, where a Fields
 * object reads each row; the wave table is split as CSV by its own loop. Inside a row a broken
 * rule is thrown as RowError, and the enclosing loop or parser turns it into a single error line
 * and a false result. Parsers fill local values and move them out at the end, so a failed load
 * leaves the caller's data as it was.
 */
#include "data/content.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/bounded_json.h"
#include "platform/core/safe_file.h"
#include "platform/core/settings.h"

namespace data {

namespace {

using nlohmann::json;

// Authored text inside an error line, quoted; control characters are escaped so that the error
// stays one line whatever the file holds.
std::string Quote(const std::string& text) {
    // By default dump throws on bytes that are not valid UTF-8; the replace handler substitutes
    // them, so quoting a damaged cell cannot itself fail.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A field name as it reads, or quoted when it holds anything but plain printable characters.
std::string Name(const std::string& text) {
    // Read as unsigned, so the bytes of non-ASCII text compare as 0x80 and above and lead to
    // quoting.
    for (unsigned char c : text)
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x7f) return Quote(text);
    return text;
}

// A broken rule of one row; the file loader adds the file and row.
struct RowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the fields of one JSON row, each against its rule, and refuses fields it does not know
// (a misspelt field would otherwise fall back to a default silently).
class Fields {
public:
    // Keeps a reference to the row, so the row must outlive this object. The check here lets the
    // later lookups assume an object.
    explicit Fields(const json& row) : row_(row) {
        if (!row.is_object()) throw RowError("must be an object");
    }

    // Refuses a missing field, a fraction and a value outside min to max, both ends included. A
    // value written 3.0 is refused too, since the parser stores it as a floating-point number.
    int Int(const char* name, int min, int max = std::numeric_limits<int>::max()) {
        const json& v = Need(name);
        if (!v.is_number_integer()) throw RowError(std::string(name) + " must be a whole number");
        // Non-negative numbers parse as unsigned: the lower bound holds for them too.
        if (v.is_number_unsigned()
                ? (v.get<uint64_t>() > static_cast<uint64_t>(max) || static_cast<int64_t>(v.get<uint64_t>()) < min)
                : (v.get<int64_t>() < min || v.get<int64_t>() > max))
            throw RowError(std::string(name) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
        // Narrowing is exact here, because the range test has already held the value between two
        // ints.
        return v.get<int>();
    }
    // Above `min` when exclusive, else at least `min`.
    float Float(const char* name, float min, bool exclusive, std::optional<float> fallback = std::nullopt) {
        // An absent field returns the fallback without testing it against min, so callers must
        // pass one that obeys the rule. A field that is present gets the full check.
        if (fallback && !row_.contains(name)) return Mark(name), *fallback;
        const json& v = Need(name);
        if (!v.is_number()) throw RowError(std::string(name) + " must be a number");
        double d = v.get<double>();
        // Checked as a double before narrowing: a finite double such as 1e39 is beyond what a
        // float can hold.
        if (!std::isfinite(d) || d > std::numeric_limits<float>::max() || (exclusive ? d <= min : d < min))
            throw RowError(std::string(name) + " must be " + (exclusive ? "above " : "at least ") + Show(min));
        return static_cast<float>(d);
    }
    bool Bool(const char* name, bool fallback) {
        if (!row_.contains(name)) return Mark(name), fallback;
        const json& v = Need(name);
        if (!v.is_boolean()) throw RowError(std::string(name) + " must be true or false");
        return v.get<bool>();
    }
    std::string Text(const char* name) {
        const json& v = Need(name);
        if (!v.is_string() || v.get<std::string>().empty())
            throw RowError(std::string(name) + " must be a non-empty text");
        return v.get<std::string>();
    }
    // Returns the position of the text in names, which callers cast to an enum, so the array must
    // list the names in the enum's order. "Beam" in kShootTypes gives 1. The match is exact,
    // including case.
    template <size_t N>
    int OneOf(const char* name, const std::array<const char*, N>& names) {
        std::string text = Text(name);
        for (size_t i = 0; i < N; ++i)
            if (text == names[i]) return static_cast<int>(i);
        std::string list;
        for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
        throw RowError(std::string(name) + " " + Quote(text) + " must be one of " + list);
    }
    // Call this last, once each known field has been asked for: a key not yet marked as seen
    // counts as unknown, even if a later line would have read it.
    void NoOthers() const {
        for (auto it = row_.begin(); it != row_.end(); ++it)
            if (!seen_.count(it.key())) throw RowError("unknown field " + Quote(it.key()));
    }

private:
    // Marks the name before looking it up, so that reading a field is also what makes it known to
    // NoOthers.
    const json& Need(const char* name) {
        Mark(name);
        auto it = row_.find(name);
        if (it == row_.end()) throw RowError(std::string("missing field ") + name);
        return *it;
    }
    void Mark(const char* name) { seen_.insert(name); }
    // A stream prints 0 as "0", where std::to_string would give "0.000000" in the error line.
    static std::string Show(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    const json& row_;
    std::set<std::string> seen_;
};

constexpr std::array<const char*, 2> kShootTypes = {"Bullet", "Beam"};
// The order matters in three places: the index is cast to ZombieType, it fixes the row order of
// the zombie table, and it names the count columns of the wave table.
constexpr std::array<const char*, 8> kKinds = {"Farmer", "Businessman", "Clown", "RoadWorker",
                                               "Police", "Butcher",     "Santa", "Soldier"};
// Upper bound for values stored as int16_t, so that the casts after the check lose nothing.
constexpr int kShortMax = std::numeric_limits<int16_t>::max();

// Start-up reads every table whole; far beyond any authored table, a file or a table this large
// is a mistake, and a million rows would stall start-up.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr size_t kMaxGuns = 100;
constexpr size_t kMaxSkins = 200;
constexpr size_t kMaxWaveRows = 20000;

// Walks a document without building it, to name the row and field of a value the parser refuses
// (a number beyond a double, which the parser reports without a place).
class LocatingSax {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    std::string where;  // "row 3: fireRate", "seven", or empty at the top
    std::string why;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(number_integer_t) { return Value(); }
    bool number_unsigned(number_unsigned_t) { return Value(); }
    bool number_float(number_float_t, const string_t&) { return Value(); }
    bool string(string_t&) { return Value(); }
    bool binary(binary_t&) { return Value(); }
    bool start_object(size_t) { return Open(); }
    bool start_array(size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Keys at depth 1 belong to a single top-level object and those at depth 2 to a row of a list.
    // Deeper keys are ignored, so a bad number nested inside a field is still reported under that
    // row's field.
    bool key(string_t& k) {
        if (depth_ <= 2) key_ = k;
        return true;
    }
    // For the list [{"level":1},{"fireRate":1e999}] the second object sets row_ to 2 and the key
    // to fireRate, which gives "row 2: fireRate 1e999 is out of range". Returning false ends the
    // walk.
    bool parse_error(size_t, const std::string& token, const json::exception& e) {
        std::string place = Place();
        if (e.id == 406)  // number overflow
            why = (place.empty() ? "" : place + ": ") + (key_.empty() ? "number" : Name(key_)) + " " + token +
                  " is out of range";
        else
            why = std::string("not valid JSON: ") + e.what();
        return false;
    }

private:
    // A plain value directly inside the top list takes up a row number too, so the objects after
    // it keep their true position.
    bool Value() { return depth_ == 1 && rowsAtTop_ ? (++row_, true) : true; }
    bool Open() {
        if (depth_ == 0) rowsAtTop_ = true;
        // Clearing the key stops a fault in this row from being reported under a field of the row
        // before.
        if (depth_ == 1 && rowsAtTop_) ++row_, key_.clear();
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    // Empty unless the walk is inside an element of the top level, so a field of a single flat
    // object is named without a row.
    std::string Place() const { return rowsAtTop_ && row_ > 0 && depth_ >= 2 ? "row " + std::to_string(row_) : ""; }

    int depth_ = 0;
    bool rowsAtTop_ = false;
    size_t row_ = 0;
    std::string key_;
};

// Parses the whole text as one JSON value, or says where it breaks.
bool ParseJson(const std::string& text, json& out, std::string& error, const std::string& fileName) {
    if (text.size() > kMaxFileBytes) {
        error = fileName + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    if (engine::JsonNestingDepth(text) < 0) {
        error = fileName + ": nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
        return false;
    }
    LocatingSax sax;
    // The last argument turns strict mode off, so this walk ends after the first value and does
    // not judge what follows it.
    if (!json::sax_parse(text, &sax, json::input_format_t::json, false)) {
        error = fileName + ": " + sax.why;
        return false;
    }
    out = engine::ParseBoundedJson(text);
    if (out.is_discarded()) {
        error = fileName + ": not valid JSON";
        return false;
    }
    return true;
}

// A table past its size limit, named like any other broken rule.
bool WithinLimit(const json& rows, size_t limit, const std::string& fileName, std::string& error) {
    // Anything other than a list passes here, because EachRow refuses it with a message of its
    // own.
    if (!rows.is_array() || rows.size() <= limit) return true;
    error = fileName + ": holds " + std::to_string(rows.size()) + " rows, at most " + std::to_string(limit) +
            " are allowed";
    return false;
}

std::string RowName(const std::string& fileName, size_t row) {
    return fileName + ": row " + std::to_string(row);
}

// Runs `read` on each row of a JSON array, turning the first broken rule into the error line.
template <class Read>
bool EachRow(const json& rows, const std::string& fileName, std::string& error, Read&& read) {
    if (!rows.is_array() || rows.empty()) {
        error = fileName + ": must be a non-empty list of rows";
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            read(rows[i], i);
        } catch (const RowError& e) {
            error = RowName(fileName, i + 1) + ": " + e.what();
            return false;
        }
    }
    return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::string why;
    // A missing file gets its own wording, while a failed read leaves the switch and reports the
    // reason given in why.
    switch (engine::ReadBoundedFile(path, kMaxFileBytes, text, why)) {
        case engine::FileRead::Ok:
            return true;
        case engine::FileRead::Missing:
            error = path.filename().string() + ": cannot be read from " + path.parent_path().string();
            return false;
        case engine::FileRead::Failed:
            break;
    }
    error = path.filename().string() + ": " + why + " (in " + path.parent_path().string() + ")";
    return false;
}

// Splits at each comma and trims spaces and tabs around the cells. Quotes have no special meaning,
// so a comma between quotes still splits.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) {
        while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.pop_back();
        size_t start = cell.find_first_not_of(" \t");
        cells.push_back(start == std::string::npos ? std::string() : cell.substr(start));
    }
    // getline yields nothing after a final comma, so the empty last cell is added here. For "1,
    // 2,," the loop gives "1", "2" and an empty cell, and this line adds the fourth.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Reads one count or id from 0 to 32767. stol stops at the first character it cannot use, so used
// is compared with the cell's length: "12x" uses 2 of 3 characters and is refused.
int16_t ShortCell(const std::string& cell, const char* column) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(cell, &used);
    } catch (const std::exception&) {
        // stol throws when it finds no digits or the number does not fit a long; zero used
        // characters sends both cases to the same error below.
        used = 0;
    }
    if (cell.empty() || used != cell.size())
        throw RowError(std::string(column) + " " + Quote(cell) + " must be a whole number");
    if (value < 0 || value > kShortMax)
        throw RowError(std::string(column) + " must be from 0 to " + std::to_string(kShortMax));
    return static_cast<int16_t>(value);
}

}  // namespace

Content& Content::Get(engine::Engine& e) {
    return e.State<Content>();
}

std::filesystem::path DefaultContentFolder() {
    // The build links content/ into its root and a shipped game carries it beside the program,
    // so the folder is found from the program's own place (tests sit a few folders deeper).
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    // Without a readable link the search starts from the working directory instead.
    if (ec) dir = std::filesystem::current_path(ec);
    // Climbs from the start folder towards the root, and the nearest folder that holds
    // content/waves.csv wins. Testing for that file keeps an unrelated folder named content from
    // ending the search.
    for (std::filesystem::path at = dir; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::is_regular_file(at / "content" / "waves.csv", ec)) return at / "content";
        // The root is its own parent, so without this test the loop would never end there.
        if (at == at.parent_path()) break;
    }
    // Nothing was found on the way up; this relative path is resolved against the working
    // directory.
    return "content";
}

// List order is kept, since it is the gun index. The rows collect in a local list that replaces
// out only after the last check.
bool ParseGuns(const std::string& text, std::vector<GunData>& out, std::string& error, const std::string& fileName) {
    json rows;
    if (!ParseJson(text, rows, error, fileName) || !WithinLimit(rows, kMaxGuns, fileName, error)) return false;
    std::vector<GunData> guns;
    std::set<std::string> names;
    bool ok = EachRow(rows, fileName, error, [&](const json& row, size_t) {
        Fields f(row);
        GunData g;
        g.gunName = f.Text("gunName");
        // insert reports false in second when the name is already in the set, so the later of two
        // equal names is the row blamed.
        if (!names.insert(g.gunName).second) throw RowError("gunName " + Quote(g.gunName) + " is used twice");
        g.level = f.Int("level", 1);
        g.damage = f.Int("damage", 1);
        // Zero is refused for fireRate and range, while fireCountDown may be zero and is zero when
        // left out.
        g.fireRate = f.Float("fireRate", 0.0f, true);
        g.fireCountDown = f.Float("fireCountDown", 0.0f, false, 0.0f);
        g.bulletCount = f.Int("bulletCount", 1);
        g.range = f.Float("range", 0.0f, true);
        g.shootType = static_cast<ShootType>(f.OneOf("shootType", kShootTypes));
        g.price = f.Int("price", 0);
        g.bought = f.Bool("bought", false);
        f.NoOthers();
        guns.push_back(std::move(g));
    });
    if (!ok) return false;
    if (!names.count("Ak-47")) {
        error = fileName + ": no gun is named \"Ak-47\" (the first profile equips it)";
        return false;
    }
    out = std::move(guns);
    return true;
}

bool ParseZombies(const std::string& text, std::vector<ZombieData>& out, std::string& error,
                  const std::string& fileName) {
    json rows;
    if (!ParseJson(text, rows, error, fileName) || !WithinLimit(rows, kKinds.size(), fileName, error)) return false;
    std::vector<ZombieData> zombies;
    bool ok = EachRow(rows, fileName, error, [&](const json& row, size_t i) {
        Fields f(row);
        ZombieData z;
        z.zombieName = f.Text("zombieName");
        z.zombieType = static_cast<ZombieType>(f.OneOf("zombieType", kKinds));
        // Ties each row's type to its position, so a kind's number can serve as its index in the
        // finished table. A "Clown" row, kind 2, is accepted only as the third row.
        if (static_cast<size_t>(z.zombieType) != i)
            throw RowError(std::string("zombieType must be ") + kKinds[i < kKinds.size() ? i : 0] +
                           " here: one row per kind, in kind order");
        z.health = f.Int("health", 1);
        z.dame = f.Int("dame", 0);
        z.speed = f.Float("speed", 0.0f, true);
        f.NoOthers();
        zombies.push_back(std::move(z));
    });
    if (!ok) return false;
    // Too many rows and wrong order are already refused, so this catches a short table; passing it
    // means each kind appears exactly once.
    if (zombies.size() != kKinds.size()) {
        error = fileName + ": must hold 8 rows, one per kind (has " + std::to_string(zombies.size()) + ")";
        return false;
    }
    out = std::move(zombies);
    return true;
}

bool ParseWaves(const std::string& text, std::vector<waveSheet>& out, std::string& error, const std::string& fileName) {
    // The JSON tables get this check from ParseJson, which CSV text does not pass through.
    if (text.size() > kMaxFileBytes) {
        error = fileName + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    static const std::vector<std::string> kHeader = {"waveid", "Farmer",  "Businessman", "Clown",   "RoadWorker",
                                                     "Police", "Butcher", "Santa",       "Soldier", "total"};
    std::istringstream in(text);
    std::string line;
    std::vector<waveSheet> rows;
    bool headerSeen = false;
    size_t row = 0;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line ending, which would otherwise stick
        // to the last cell and fail the header comparison.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped before counting, and the header is not counted either, so a row
        // number in an error counts data rows and not lines of the file.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::vector<std::string> cells = SplitCsv(line);
        if (!headerSeen) {
            // Names and order must match exactly, because the cells below are read by position.
            if (cells != kHeader) {
                error = fileName +
                        ": header: the columns must be waveid,Farmer,Businessman,Clown,RoadWorker,"
                        "Police,Butcher,Santa,Soldier,total";
                return false;
            }
            headerSeen = true;
            continue;
        }
        if (++row > kMaxWaveRows) {
            error = fileName + ": holds more than " + std::to_string(kMaxWaveRows) + " rows";
            return false;
        }
        try {
            if (cells.size() != kHeader.size())
                throw RowError("has " + std::to_string(cells.size()) + " cells, the header has 10");
            waveSheet w;
            w.waveid = ShortCell(cells[0], "waveid");
            // An int holds the largest possible sum, 8 times 32767 or 262136. A sum above 32767
            // can never equal the total cell, so such a row is refused.
            int sum = 0;
            for (int kind = 0; kind < 8; ++kind) {
                int16_t count = ShortCell(cells[static_cast<size_t>(kind) + 1], kKinds[static_cast<size_t>(kind)]);
                // The pointers stand in the order of the header's count columns and of kKinds;
                // changing one list without the others would put counts under the wrong kind.
                int16_t* fields[] = {&w.Farmer, &w.Businessman, &w.Clown, &w.RoadWorker,
                                     &w.Police, &w.Butcher,     &w.Santa, &w.Soldier};
                *fields[kind] = count;
                sum += count;
            }
            w.total = ShortCell(cells[9], "total");
            if (rows.empty() && w.waveid != 1) throw RowError("the first row must open a level (waveid 1)");
            // Within a level the ids rise by one, and a 1 starts the next level. The ids 1, 2, 3,
            // 1, 2 make two levels, while 1, 3 is refused with the expected 2 in the message.
            if (!rows.empty() && w.waveid != 1 && w.waveid != rows.back().waveid + 1)
                throw RowError("waveid " + std::to_string(w.waveid) + " must be 1 (a new level) or " +
                               std::to_string(rows.back().waveid + 1) + " (the next wave)");
            if (w.total != sum)
                throw RowError("total " + std::to_string(w.total) + " is not the sum of the counts (" +
                               std::to_string(sum) + ")");
            // The sum check comes first, so a total of 0 here means that all the counts are 0.
            if (w.total == 0) throw RowError("a wave must hold at least one zombie");
            rows.push_back(w);
        } catch (const RowError& e) {
            error = RowName(fileName, row) + ": " + e.what();
            return false;
        }
    }
    // An empty text and a header with no rows after it both end here.
    if (!headerSeen || rows.empty()) {
        error = fileName + ": must hold the header and at least one level";
        return false;
    }
    out = std::move(rows);
    return true;
}

// Fills two lists in step: prices[i] and models[i] come from the same row, so neither may be
// sorted or filtered alone. Character numbers and model names must each be unique.
bool ParseSkins(const std::string& text, std::vector<skinPriceSheet>& prices, std::vector<std::string>& models,
                std::string& error, const std::string& fileName) {
    json rows;
    if (!ParseJson(text, rows, error, fileName) || !WithinLimit(rows, kMaxSkins, fileName, error)) return false;
    std::vector<skinPriceSheet> sheet;
    std::vector<std::string> names;
    std::set<int> keys;
    std::set<std::string> seenNames;
    bool ok = EachRow(rows, fileName, error, [&](const json& row, size_t) {
        Fields f(row);
        skinPriceSheet s;
        // Int has already limited the value to 32767, so the cast keeps it whole.
        s.character = static_cast<int16_t>(f.Int("character", 0, kShortMax));
        if (!keys.insert(s.character).second)
            throw RowError("character " + std::to_string(s.character) + " is used twice");
        s.price = static_cast<int16_t>(f.Int("price", 0, kShortMax));
        std::string model = f.Text("model");
        if (!seenNames.insert(model).second) throw RowError("model " + Quote(model) + " is used twice");
        f.NoOthers();
        sheet.push_back(s);
        names.push_back(std::move(model));
    });
    if (!ok) return false;
    prices = std::move(sheet);
    models = std::move(names);
    return true;
}

// The table is a single object rather than a list, so errors name the file and field without a
// row, and RowError is caught here instead of in EachRow.
bool ParseDailyGold(const std::string& text, GoldRewardLogin& out, std::string& error, const std::string& fileName) {
    json value;
    if (!ParseJson(text, value, error, fileName)) return false;
    try {
        Fields f(value);
        GoldRewardLogin r;
        int* days[] = {&r.one, &r.two, &r.three, &r.four, &r.five, &r.six, &r.seven};
        const char* names[] = {"one", "two", "three", "four", "five", "six", "seven"};
        // The two arrays run in parallel, pairing each field name with the member it fills; each
        // day is required and may be 0.
        for (int d = 0; d < 7; ++d) *days[d] = f.Int(names[d], 0);
        f.NoOthers();
        out = r;
        return true;
    } catch (const RowError& e) {
        error = fileName + ": " + e.what();
        return false;
    }
}

// Stops at the first file that cannot be read or breaks a rule, with error already set by the
// helper that refused it. out is assigned only after the fifth file passes, so it never holds a
// mix of old and new tables.
bool LoadContent(const std::filesystem::path& folder, Content& out, std::string& error) {
    auto read = [&](const char* name, std::string& text) { return ReadFile(folder / name, text, error); };
    Content c;
    std::string text;
    if (!read("guns.json", text) || !ParseGuns(text, c.guns, error)) return false;
    if (!read("zombies.json", text) || !ParseZombies(text, c.zombies, error)) return false;
    if (!read("waves.csv", text) || !ParseWaves(text, c.tables.waves, error)) return false;
    if (!read("skins.json", text) || !ParseSkins(text, c.tables.skinPrices, c.skinModels, error)) return false;
    if (!read("daily_gold.json", text) || !ParseDailyGold(text, c.dailyGold, error)) return false;
    c.loaded = true;
    out = std::move(c);
    return true;
}

// Checks the tables and then the settings before it changes the engine, so a refused file leaves
// both the engine's content and its setting defaults as they were.
bool LoadContent(engine::Engine& e, const std::filesystem::path& folder, std::string& error) {
    Content c;
    if (!LoadContent(folder, c, error)) return false;
    // The file's keys go in as defaults, so a --settings file read before or after still wins.
    std::string text;
    json settings;
    if (!ReadFile(folder / "settings.json", text, error) || !ParseJson(text, settings, error, "settings.json"))
        return false;
    if (!settings.is_object()) {
        error = "settings.json: must be an object of \"Component.field\" keys";
        return false;
    }
    // The whole key set is checked in a pass of its own; setting defaults in this loop would leave
    // the earlier ones applied when a later key is refused.
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key().find('.') == std::string::npos) {
            error = "settings.json: key " + Quote(it.key()) + " must read \"Component.field\"";
            return false;
        }
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) engine::Settings::Get(e).SetDefault(it.key(), *it);
    // Replaces the engine's content in one move, with loaded already set by the folder form above.
    Content::Get(e) = std::move(c);
    return true;
}

}  // namespace data

// Field reading of the tuning files, with the refusal messages that name file, field and rule.
#include "scenes/data_reader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Follows the parser through the text, so a failure can name the field it stopped in
// ("kinds[0].levels[2].spawn_time"), as the other refusals of the data do.
class FieldTracker : public nlohmann::json_sax<json> {
  public:
    // Stays empty until parse_error runs, and also when the text breaks outside any named field or
    // list entry; fail() then leaves the path out of its message.
    const std::string& failed_at() const { return failed_at_; }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& name) override {
        // The key stays in place after its value is done, until the next key replaces it, so a
        // comma missing after a value is reported at the field just read.
        levels_.back().key = name;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) override {
        // The path has to be taken here, while the levels still describe the spot where the parser
        // stopped.
        failed_at_ = path();
        return false;
    }

  private:
    struct Level {
        bool list = false;
        // Counts the entries already finished, which makes it the zero-based position of the one
        // being read.
        std::size_t index = 0;
        std::string key;
    };

    // A value done moves a list on to its next entry.
    bool value() {
        if (!levels_.empty() && levels_.back().list) {
            ++levels_.back().index;
        }
        return true;
    }
    bool open(bool list) {
        levels_.push_back(Level{list, 0, {}});
        return true;
    }
    bool close() {
        // Popping comes first so that value() counts the closed object or list as one entry of its
        // parent: closing the object at kinds[0] moves the kinds list on to 1.
        levels_.pop_back();
        return value();
    }
    // Joins the open levels from the outside in: key "kinds", entry 0, key "levels" and entry 2
    // give "kinds[0].levels[2]". An object whose first key has not been read adds nothing.
    std::string path() const {
        std::string p;
        for (const Level& level : levels_) {
            if (level.list) {
                p += "[" + std::to_string(level.index) + "]";
            } else if (!level.key.empty()) {
                p = DataReader::path(p, level.key);
            }
        }
        return p;
    }

    std::vector<Level> levels_;
    std::string failed_at_;
};

}  // namespace

json DataReader::parse(const std::string& disk_path) const {
    std::ifstream in(disk_path, std::ios::binary);
    if (!in) {
        fail("", "cannot open " + disk_path);
    }
    // A tuning file is some kilobytes: one past the cap is refused before it is parsed, and no
    // more of it is read.
    std::string text(kMostDataBytes + 1, '\0');
    // The buffer holds one byte more than the cap, so filling it proves the file too large. A
    // shorter file ends the read early, and gcount() tells how much of the buffer is real.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMostDataBytes) {
        fail("", "is larger than " + std::to_string(kMostDataBytes / (1024 * 1024)) +
                     " MiB, far beyond any tuning file");
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Only a failed parse pays for this second pass, which builds no document and serves to
        // find the field for the message.
        FieldTracker tracker;
        json::sax_parse(text, &tracker);
        fail(tracker.failed_at(), "is not valid JSON: " + plain_message(e));
    }
}

std::string DataReader::plain_message(const json::exception& e) {
    const std::string_view what = e.what();
    const auto tag_end = what.starts_with("[json.exception.") ? what.find("] ") : what.npos;
    return std::string(tag_end == what.npos ? what : what.substr(tag_end + 2));
}

// Never returns: it throws DataError with the file, the field path if there is one, and the rule,
// joined by ": ".
void DataReader::fail(std::string_view path, std::string_view rule) const {
    std::string message = file_ + ": ";
    if (!path.empty()) {
        message.append(path).append(": ");
    }
    message.append(rule);
    throw DataError(message);
}

std::string DataReader::path(std::string_view owner, std::string_view key) {
    std::string p(owner);
    if (!p.empty()) {
        p += '.';
    }
    return p.append(key);
}

// Works in both directions, so every name listed is required as well as allowed; an optional field
// cannot be expressed here. Unknown names are checked first, so a misspelled field is reported
// under the spelling found in the file.
void DataReader::only_fields(const json& object, std::string_view owner,
                             std::initializer_list<std::string_view> fields) const {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view field : fields) {
            known = known || key == field;
        }
        require(known, path(owner, key), "is not a known field");
    }
    for (std::string_view field : fields) {
        require(object.contains(field), path(owner, field), "is missing");
    }
}

const json& DataReader::object(const json& value, std::string_view path) const {
    require(value.is_object(), path, "must be an object of fields");
    return value;
}

// The reference returned points into the caller's document and lasts no longer than it. A value
// that is not an object finds no key either, and is refused as missing the field.
const json& DataReader::member(const json& object, std::string_view owner,
                               std::string_view key) const {
    const auto it = object.find(key);
    require(it != object.end(), path(owner, key), "is missing");
    return *it;
}

// An empty list passes, and the entries are not looked at; both are left to the caller.
const json& DataReader::list(const json& object, std::string_view owner,
                             std::string_view key) const {
    const json& value = member(object, owner, key);
    require(value.is_array(), path(owner, key), "must be a list");
    return value;
}

// Takes a value already in hand, such as a list entry, with the path its caller built; the
// overload below looks the field up first.
std::string DataReader::text(const json& value, std::string_view path) const {
    require(value.is_string(), path, "must be text");
    return value.get<std::string>();
}

std::string DataReader::text(const json& object, std::string_view owner,
                             std::string_view key) const {
    return text(member(object, owner, key), path(owner, key));
}

double DataReader::number(const json& object, std::string_view owner, std::string_view key) const {
    const json& value = member(object, owner, key);
    const std::string where = path(owner, key);
    require(value.is_number(), where, "must be a number");
    const double d = value.get<double>();
    require(std::isfinite(d), where, "must be a finite number");
    return d;
}

float DataReader::single(const json& value, std::string_view path) const {
    require(value.is_number(), path, "must be a number");
    const double d = value.get<double>();
    // Checked before the cast, because converting a double beyond float's range is undefined: 1e39
    // is refused, while 0.1 passes and is rounded to the nearest float.
    require(std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(), path,
            "must fit a 32-bit float");
    return static_cast<float>(d);
}

float DataReader::single(const json& object, std::string_view owner, std::string_view key) const {
    return single(member(object, owner, key), path(owner, key));
}

int DataReader::whole(const json& object, std::string_view owner, std::string_view key) const {
    const json& value = member(object, owner, key);
    const std::string where = path(owner, key);
    // Goes by how the number is written: 3 passes, 3.0 is refused.
    require(value.is_number_integer(), where, "must be a whole number");
    // The parser keeps non-negative integers as unsigned, so each sort is compared in its own
    // type. Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                          : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    require(fits, where, "must fit a 32-bit whole number");
    return static_cast<int>(value.get<int64_t>());
}

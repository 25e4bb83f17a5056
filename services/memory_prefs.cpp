// The in-memory preference store used by tests, with a switch that makes writes fail.
#include "services/memory_prefs.h"

#include <sstream>
#include <utility>

// Keeps preferences in one ordered map whose values carry their own kind, and sends the setters
// through write(), which asks admit_write() before it touches the map. The deletes ask the same
// gate, so one counter numbers the writes and one threshold decides where failing starts.
// Transactions change the live map directly, so reads see values from a scope that is still open.
// The outermost begin_transaction() takes a snapshot, and the end_transaction() that matches it
// puts the snapshot back when the scope is doomed.
bool MemoryPrefs::set_int(std::string_view key, int32_t value) {
    return write(key, value);
}

bool MemoryPrefs::set_float(std::string_view key, float value) {
    return write(key, value);
}

bool MemoryPrefs::set_string(std::string_view key, std::string_view value) {
    return write(key, std::string(value));
}

int32_t MemoryPrefs::get_int(std::string_view key) const {
    const int32_t* value = find<int32_t>(key);
    return value ? *value : 0;
}

float MemoryPrefs::get_float(std::string_view key) const {
    const float* value = find<float>(key);
    return value ? *value : 0.0f;
}

std::string MemoryPrefs::get_string(std::string_view key) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string();
}

bool MemoryPrefs::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool MemoryPrefs::holds(std::string_view key, PrefType type) const {
    switch (type) {
        case PrefType::Int:
            return find<int32_t>(key) != nullptr;
        case PrefType::Float:
            return find<float>(key) != nullptr;
        case PrefType::String:
            return find<std::string>(key) != nullptr;
    }
    return false;
}

std::string MemoryPrefs::shown(std::string_view key) const {
    if (const int32_t* value = find<int32_t>(key)) {
        return "int " + std::to_string(*value);
    }
    if (const float* value = find<float>(key)) {
        // A stream gives the short form, so 1.5 shows as "float 1.5", where std::to_string would
        // give 1.500000.
        std::ostringstream text;
        text << "float " << *value;
        return text.str();
    }
    if (const std::string* value = find<std::string>(key)) {
        return "text \"" + *value + "\"";
    }
    return "nothing";
}

bool MemoryPrefs::delete_key(std::string_view key) {
    if (!admit_write()) {
        return false;
    }
    // Deleting an absent key still counts as a write and reports success.
    if (auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
    return true;
}

bool MemoryPrefs::delete_all() {
    if (!admit_write()) {
        return false;
    }
    values_.clear();
    return true;
}

void MemoryPrefs::begin_transaction() {
    if (depth_++ == 0) {
        doomed_ = false;
        before_transaction_ = values_;
    }
}

// An inner end without commit dooms the outer scope as well: begin, begin, end(false), end(true)
// returns false both times and restores the snapshot. With no scope open it returns false and
// changes nothing.
bool MemoryPrefs::end_transaction(bool commit) {
    if (depth_ == 0) {
        return false;
    }
    if (!commit) {
        doomed_ = true;
    }
    if (--depth_ > 0) {
        return !doomed_;
    }
    if (doomed_) {
        values_ = std::move(before_transaction_);
    } else {
        // Cleared only when the whole transaction lands; after a rollback the last problem stays
        // readable.
        problem_ = SaveProblem::None;
    }
    before_transaction_.clear();
    return !std::exchange(doomed_, false);
}

void MemoryPrefs::fail_after_writes(int k) {
    // Counts on from the writes already made: at a count of 5 with k = 2 the threshold is 7, so
    // two more writes pass and the third fails.
    fail_from_write_ = write_count_ + k;
}

void MemoryPrefs::stop_failing() {
    fail_from_write_.reset();
}

bool MemoryPrefs::write(std::string_view key, Value value) {
    if (!admit_write()) {
        return false;
    }
    auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    return true;
}

bool MemoryPrefs::admit_write() {
    const bool fails = fail_from_write_ && write_count_ >= *fail_from_write_;
    ++write_count_;
    if (fails) {
        problem_ = SaveProblem::DiskFull;
        doomed_ = doomed_ || depth_ > 0;
    } else if (depth_ == 0) {
        problem_ = SaveProblem::None;
    }
    // Once a scope is doomed nothing more may land in it, so later writes report failure too.
    return !fails && !(depth_ > 0 && doomed_);
}

// Null for an absent key and for a value of another kind. The pointer looks into the map, so it
// must not be kept across an erase or a rollback.
template <typename T>
const T* MemoryPrefs::find(std::string_view key) const {
    auto found = values_.find(key);
    return found != values_.end() ? std::get_if<T>(&found->second) : nullptr;
}

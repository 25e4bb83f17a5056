// A store in front of an in-memory one whose chosen write throws, to cut a change short.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/prefs.h"
#include "services/memory_prefs.h"

// Reads and writes go to the store behind it. Once armed with throw_at_write(k), the next k
// writes (set_*, delete_key, delete_all) go through and the one after throws instead, as code
// a change calls might throw half way; later writes go through again.
class ThrowingPrefs final : public Prefs {
  public:
    explicit ThrowingPrefs(MemoryPrefs& inner) : inner_(inner) {}

    void throw_at_write(int k) { writes_left_ = k; }
    bool thrown() const { return thrown_; }

    bool set_int(std::string_view key, int32_t value) override {
        admit(key);
        return inner_.set_int(key, value);
    }
    bool set_float(std::string_view key, float value) override {
        admit(key);
        return inner_.set_float(key, value);
    }
    bool set_string(std::string_view key, std::string_view value) override {
        admit(key);
        return inner_.set_string(key, value);
    }
    int32_t get_int(std::string_view key) const override { return inner_.get_int(key); }
    float get_float(std::string_view key) const override { return inner_.get_float(key); }
    std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    bool holds(std::string_view key, PrefType type) const override {
        return inner_.holds(key, type);
    }
    std::string shown(std::string_view key) const override { return inner_.shown(key); }
    bool delete_key(std::string_view key) override {
        admit(key);
        return inner_.delete_key(key);
    }
    bool delete_all() override {
        admit("everything");
        return inner_.delete_all();
    }
    void begin_transaction() override { inner_.begin_transaction(); }
    bool end_transaction(bool commit) override { return inner_.end_transaction(commit); }
    SaveProblem save_problem() const override { return inner_.save_problem(); }

  private:
    void admit(std::string_view key) {
        if (!writes_left_) {
            return;
        }
        if (*writes_left_ == 0) {
            writes_left_.reset();
            thrown_ = true;
            throw std::runtime_error("a change was cut short writing " + std::string(key));
        }
        --*writes_left_;
    }

    MemoryPrefs& inner_;
    std::optional<int> writes_left_;
    bool thrown_ = false;
};

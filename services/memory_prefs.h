// The in-memory preference store used by tests, with a switch that makes writes fail.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs.h"

// Behaves like the file store: a key holding another kind reads as absent, a transaction lands
// all or nothing, nested scopes join the outer one and a failed write dooms the outermost scope.
class MemoryPrefs final : public Prefs {
  public:
    bool set_int(std::string_view key, int32_t value) override;
    bool set_float(std::string_view key, float value) override;
    bool set_string(std::string_view key, std::string_view value) override;
    int32_t get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_string(std::string_view key) const override;
    bool has_key(std::string_view key) const override;
    bool holds(std::string_view key, PrefType type) const override;
    std::string shown(std::string_view key) const override;
    bool delete_key(std::string_view key) override;
    bool delete_all() override;
    void begin_transaction() override;
    bool end_transaction(bool commit) override;
    SaveProblem save_problem() const override { return problem_; }

    // The next k writes (set_*, delete_key and delete_all) succeed and every later one fails, as a
    // full disk would (and says so as its save problem); lets tests check what a save leaves
    // behind when the store gives up half way.
    void fail_after_writes(int k);
    // Writes succeed again from now on.
    void stop_failing();
    // Every write call so far, whether it succeeded or not.
    int write_count() const { return write_count_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    bool write(std::string_view key, Value value);
    // Counts the write and says whether it may go ahead; a refused write inside a scope dooms it.
    bool admit_write();
    template <typename T>
    const T* find(std::string_view key) const;

    Map values_;
    int write_count_ = 0;
    std::optional<int> fail_from_write_;
    int depth_ = 0;
    bool doomed_ = false;
    SaveProblem problem_ = SaveProblem::None;
    // The values as they were when the outermost scope opened, restored on rollback.
    Map before_transaction_;
};

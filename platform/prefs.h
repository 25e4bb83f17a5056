// The persistent key-value preference store that holds the whole saved game.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// Why the store's writes are failing, as far as the store can tell.
enum class SaveProblem {
    None,
    DiskFull,
    ReadOnly,
    // Another game or program holds the file.
    Busy,
    Locked,
    Damaged,
    // Any other failure of the disk or the store.
    Failed,
};

// The cause in the words the player reads after "Progress is not being saved: ".
inline std::string_view save_problem_cause(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "";
        case SaveProblem::DiskFull:
            return "the disk is full";
        case SaveProblem::ReadOnly:
            return "the save file is read-only";
        case SaveProblem::Busy:
            return "another program is using the save file";
        case SaveProblem::Locked:
            return "the save file is locked";
        case SaveProblem::Damaged:
            return "the save file is damaged";
        case SaveProblem::Failed:
            break;
    }
    return "the save file cannot be written";
}

// The three kinds of value the store keeps.
enum class PrefType { Int, Float, String };

// Integer, float and text values under case-sensitive keys. A key that is absent, or that holds
// another kind of value, reads 0, 0 or the empty text; a stored integer beyond the 32-bit range
// reads as the nearest bound. Writes never throw: a store error is logged by the store and the
// write returns false.
class Prefs {
  public:
    virtual ~Prefs() = default;

    virtual bool set_int(std::string_view key, int32_t value) = 0;
    virtual bool set_float(std::string_view key, float value) = 0;
    virtual bool set_string(std::string_view key, std::string_view value) = 0;
    virtual int32_t get_int(std::string_view key) const = 0;
    virtual float get_float(std::string_view key) const = 0;
    virtual std::string get_string(std::string_view key) const = 0;
    virtual bool has_key(std::string_view key) const = 0;
    // Whether the key holds a value of that type as the store writes one, so that reading it
    // gives what was saved: false for an absent key, another type, or what a damaged or
    // hand-edited file put there.
    virtual bool holds(std::string_view key, PrefType /*type*/) const { return has_key(key); }
    // What the key holds, as a log line shows it: its type and value, "nothing" when absent.
    virtual std::string shown(std::string_view key) const {
        return has_key(key) ? "a value" : "nothing";
    }
    // Removes one key; true when the store took the removal (an absent key is no error).
    virtual bool delete_key(std::string_view key) = 0;
    virtual bool delete_all() = 0;

    // Writes between begin and end land together or not at all; nested scopes join the outer.
    // end(true) commits the outermost scope; end(false), or any failed write inside, rolls the
    // whole outermost scope back. Returns whether the outermost scope's writes landed.
    virtual void begin_transaction() = 0;
    virtual bool end_transaction(bool commit) = 0;

    // What keeps the last write or commit from landing; None once one lands again.
    virtual SaveProblem save_problem() const { return SaveProblem::None; }
    // Folds the store's journal back into its file; called when the player leaves the game.
    virtual void checkpoint() {}

    // Keeps several writes together: they land when the outermost scope closes, unless a write
    // inside failed or an exception left the scope, in which case none of them does.
    class Transaction {
      public:
        explicit Transaction(Prefs& prefs)
            : prefs_(prefs), exceptions_(std::uncaught_exceptions()) {
            prefs_.begin_transaction();
        }
        // A scope left by an exception ended half way through its writes: they must not land.
        ~Transaction() {
            if (!closed_) {
                prefs_.end_transaction(std::uncaught_exceptions() == exceptions_);
            }
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Closes the scope now; true when its writes landed (or will, for a nested scope).
        bool commit() {
            closed_ = true;
            return prefs_.end_transaction(true);
        }
        // Closes the scope and drops every write of the outermost scope.
        void rollback() {
            closed_ = true;
            prefs_.end_transaction(false);
        }

      private:
        Prefs& prefs_;
        int exceptions_;
        bool closed_ = false;
    };
};

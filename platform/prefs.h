// The persistent key-value preference store that holds the whole saved game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Integer, float and text values under case-sensitive keys. A key that is absent, or that holds
// another kind of value, reads 0, 0 or the empty text. Writes never throw: a store error is
// logged by the store and the write returns false.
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
    // Removes one key; true when the store took the removal (an absent key is no error).
    virtual bool delete_key(std::string_view key) = 0;
    virtual bool delete_all() = 0;

    // Writes between begin and end land together or not at all; nested scopes join the outer.
    // end(true) commits the outermost scope; end(false), or any failed write inside, rolls the
    // whole outermost scope back. Returns whether the outermost scope's writes landed.
    virtual void begin_transaction() = 0;
    virtual bool end_transaction(bool commit) = 0;

    // Keeps several writes together: they land when the outermost scope closes, unless a write
    // inside failed, in which case none of them does.
    class Transaction {
      public:
        explicit Transaction(Prefs& prefs) : prefs_(prefs) { prefs_.begin_transaction(); }
        ~Transaction() {
            if (!closed_) {
                prefs_.end_transaction(true);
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
        bool closed_ = false;
    };
};

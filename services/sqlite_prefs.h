// The desktop preference store: the SQLite file prefs.sqlite3 in the data directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

// Table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL, checksum INTEGER NOT
// NULL) with type 'int', 'float' or 'string' and each record's check (services/record_check),
// in WAL mode. A write outside a transaction is committed before it returns, so a
// process killed right after it keeps it. Store errors go to the error sink, never to the caller;
// when saves start failing, and when they land again, standard error hears it once too.
class SqlitePrefs final : public Prefs {
  public:
    using ErrorSink = std::function<void(std::string_view)>;

    static constexpr const char* file_name = "prefs.sqlite3";

    // Opens or creates the store in data_dir, creating the directory if needed. Returns null with
    // a message in error when the directory cannot be made or written, or when an existing file
    // is damaged or not a preference store; such a file is left exactly as it was. Store errors
    // later go to on_error (standard error when none is given).
    static std::unique_ptr<SqlitePrefs> open(const std::string& data_dir, std::string& error,
                                             ErrorSink on_error = {});

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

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
    void checkpoint() override;

    // One stored key and the type it was written with: "int", "float", "string", or what a
    // hand-edited file holds instead.
    struct StoredKey {
        std::string key;
        std::string type;
    };
    // Every key in key order; false with the reason when the store cannot be read through.
    bool stored_keys(std::vector<StoredKey>& keys, std::string& error) const;
    // Copies the whole store into dest with SQLite's online backup while the game holds it;
    // dest is either whole or untouched.
    bool backup_to(const std::string& dest, std::string& error);

    // The store's file, for messages.
    const std::string& path() const { return path_; }

  private:
    struct Statements;

    SqlitePrefs(sqlite3* db, std::string path, ErrorSink on_error);
    bool prepare(std::string& error);
    // The upsert with key and type bound, or null when the write may not go ahead.
    sqlite3_stmt* start_write(std::string_view key, const char* type);
    // Binds the record's check, then runs the upsert.
    bool finish_write(std::string_view key, int bind_result, int64_t check);
    // A write or commit failed: dooms an open scope, and says so once while the cause lasts.
    void failed(std::string_view what);
    // A write or commit landed, so saving works (again).
    void landed();
    // Runs a statement that returns no rows; a failure is reported and dooms an open scope.
    bool run(sqlite3_stmt* statement, std::string_view what);
    // Calls read(statement) when key holds a value of the given type.
    template <typename Read>
    void lookup(std::string_view key, const char* type, Read read) const;
    void report(std::string_view message) const;
    // A change in whether saves land, which the player must hear of even with the log unseen.
    void announce(std::string_view message) const;

    sqlite3* db_;
    std::string path_;
    ErrorSink on_error_;
    std::unique_ptr<Statements> statements_;
    int depth_ = 0;
    bool doomed_ = false;
    SaveProblem problem_ = SaveProblem::None;
};

// Small RAII wrappers over SQLite connections and prepared statements for the server's store.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace server {

// A failed SQLite call; the text is SQLite's own message, which never holds bound values.
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    // The extended result code, e.g. SQLITE_CONSTRAINT_UNIQUE.
    int code() const { return code_; }

  private:
    int code_;
};

class Connection {
  public:
    // Opens the database file, creating it when absent; waits up to five seconds on a busy lock.
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    // Runs statements that take no parameters (schema, pragmas, transaction control).
    void exec(const char* sql);
    int64_t user_version();

  private:
    sqlite3* db_ = nullptr;
};

// A statement prepared once and reused; every use goes through a Scope so that the statement is
// reset afterwards and no read transaction outlives the call.
class Statement {
  public:
    Statement(const Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    class Scope {
      public:
        explicit Scope(Statement& statement) : statement_(statement) {}
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // Parameters count from 1.
        Scope& bind(int index, int64_t value);
        Scope& bind(int index, std::string_view text);
        Scope& bind(int index, std::span<const unsigned char> blob);
        Scope& bind_null(int index);
        // True when a row is ready, false when the statement is done.
        bool step();
        int64_t column_int(int index) const;
        std::optional<std::string> column_text(int index) const;

      private:
        Statement& statement_;
    };

    Scope use() { return Scope(*this); }

  private:
    void check(int rc) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// An exclusive lock on a database file for the life of the object, so that one server process
// at a time uses the file. Taken before SQLite opens the file and let go after it closed it.
class FileLock {
  public:
    // Throws std::runtime_error naming the file when another process (or another store in this
    // one) holds the lock.
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

// BEGIN on construction; ROLLBACK unless commit() ran.
class Transaction {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace server

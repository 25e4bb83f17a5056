// One libpq connection with the server's prepared statements, and how a connection string is read.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A statement PostgreSQL refused; the text is the primary message alone, which never holds a
// bound value (the detail line, which may, is left out).
class PgError : public std::runtime_error {
  public:
    PgError(std::string sqlstate, const std::string& what)
        : std::runtime_error(what), sqlstate_(std::move(sqlstate)) {}
    // The five-character SQLSTATE, e.g. "23505" for a unique violation.
    const std::string& sqlstate() const { return sqlstate_; }

  private:
    std::string sqlstate_;
};

// True when `db` names a PostgreSQL database: a postgresql:// or postgres:// URI, or a libpq
// key=value string ("host=... dbname=..."); anything else is a SQLite file.
bool is_postgres_conninfo(std::string_view db);

// The connection string's target as "USER@HOST:PORT/NAME" with what it leaves out omitted; never
// the password.
std::string describe_conninfo(const std::string& conninfo);

// `text` with every occurrence of the connection string's password replaced by "***".
std::string mask_password(std::string text, const std::string& conninfo);

// One value of a statement: text, or raw bytes sent as binary (bytea).
struct PgParam {
    std::string_view value;
    bool binary = false;
};

class PgRows {
  public:
    explicit PgRows(PGresult* result) : result_(result, PQclear) {}
    int size() const { return PQntuples(result_.get()); }
    bool is_null(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    int64_t integer(int row, int column) const;
    std::optional<std::string> text(int row, int column) const;

  private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

struct PgStatement {
    const char* name;
    const char* sql;
};

class PgConnection {
  public:
    // Connects and prepares every statement; throws StoreUnavailable with libpq's message (the
    // password masked) when the database cannot be reached.
    PgConnection(const std::string& conninfo, const std::vector<PgStatement>& statements);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // False once the link to the database is lost; such a connection is thrown away.
    bool usable() const { return PQstatus(connection_) == CONNECTION_OK; }
    // Runs a prepared statement; throws StoreUnavailable when the link is lost or the database
    // is going away, PgError when the statement itself is refused.
    PgRows run(const char* statement, std::initializer_list<PgParam> params);
    // Runs statements without parameters: the schema and its lock; the last one's rows.
    PgRows exec(const char* sql);

  private:
    PgRows checked(PGresult* result);
    PGconn* connection_ = nullptr;
};

}  // namespace server

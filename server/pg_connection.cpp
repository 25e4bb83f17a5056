// libpq calls for the PostgreSQL store: connecting, prepared statements, errors and their texts.
#include "server/pg_connection.h"

#include <cctype>
#include <charconv>

#include "server/server_store.h"

namespace server {

namespace {

// Seconds a connection attempt may take, unless the connection string says otherwise.
constexpr const char* kConnectTimeout = "5";

// Gives one option of a connection string, key=value or URI, as libpq itself parses it. The result
// is empty when the option is not given and also when the string does not parse: PQconninfoParse
// then returns null and the loop never starts.
std::string parsed_option(const std::string& conninfo, std::string_view keyword) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    std::string value;
    for (PQconninfoOption* option = options; option && option->keyword; ++option) {
        if (option->val && keyword == option->keyword) {
            value = option->val;
        }
    }
    PQconninfoFree(options);
    return value;
}

// Classes of SQLSTATE that mean the database, not the statement, is the trouble: a lost
// connection (08), the server shutting down or starting (57P0x), too many connections (53300).
bool means_unavailable(std::string_view sqlstate) {
    // "57P01" matches by its first four characters, while "57014", a cancelled query, does not and
    // stays a PgError.
    return sqlstate.substr(0, 2) == "08" || sqlstate.substr(0, 4) == "57P0" || sqlstate == "53300";
}

}  // namespace

bool is_postgres_conninfo(std::string_view db) {
    if (db.starts_with("postgresql://") || db.starts_with("postgres://")) {
        return true;
    }
    // "keyword=" at the start, as every libpq key=value string begins.
    std::size_t i = 0;
    while (i < db.size() && std::isspace(static_cast<unsigned char>(db[i]))) {
        ++i;
    }
    const std::size_t word = i;
    while (i < db.size() && (std::islower(static_cast<unsigned char>(db[i])) || db[i] == '_')) {
        ++i;
    }
    while (i < db.size() && db[i] == ' ') {
        ++i;
    }
    // For " host = db" the word is "host" and the scan stops on '=', so it is a connection string.
    // "data/players.db" stops on '/' and "=x" has no word, so both are false.
    return i > word && i < db.size() && db[i] == '=';
}

std::string describe_conninfo(const std::string& conninfo) {
    const std::string user = parsed_option(conninfo, "user");
    const std::string host = parsed_option(conninfo, "host");
    const std::string port = parsed_option(conninfo, "port");
    const std::string name = parsed_option(conninfo, "dbname");
    std::string out = user.empty() ? "" : user + "@";
    // A missing host is shown as localhost, so a string with no options at all gives just
    // "localhost".
    out += host.empty() ? "localhost" : host;
    out += port.empty() ? "" : ":" + port;
    out += name.empty() ? "" : "/" + name;
    return out;
}

std::string mask_password(std::string text, const std::string& conninfo) {
    const std::string password = parsed_option(conninfo, "password");
    // An empty password would be found at every position of the text.
    if (password.empty()) {
        return text;
    }
    // The search resumes after the three stars just written; otherwise a password of "*" would
    // match its own mask for ever.
    for (std::size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + 3)) {
        text.replace(at, password.size(), "***");
    }
    return text;
}

// Reads the decimal text of a value, as results are requested in text format. A NULL comes back
// from libpq as an empty string, leaving the result 0, so use is_null() where the difference
// matters.
int64_t PgRows::integer(int row, int column) const {
    const char* text = PQgetvalue(result_.get(), row, column);
    int64_t value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

std::optional<std::string> PgRows::text(int row, int column) const {
    if (is_null(row, column)) {
        return std::nullopt;
    }
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

PgConnection::PgConnection(const std::string& conninfo,
                           const std::vector<PgStatement>& statements) {
    // The connection string comes last, so that what it says wins over these defaults.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {kConnectTimeout, "shopstreet-server", conninfo.c_str(), nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    // PQstatus reports a null connection as bad, so running out of memory also lands here. The
    // message is copied before PQfinish frees the connection that owns it.
    if (PQstatus(connection_) != CONNECTION_OK) {
        std::string message = connection_ ? PQerrorMessage(connection_) : "out of memory";
        while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) {
            message.pop_back();
        }
        PQfinish(connection_);
        throw StoreUnavailable(mask_password(
            "cannot reach the PostgreSQL database " + describe_conninfo(conninfo) + ": " + message,
            conninfo));
    }
    // Notices (such as "relation already exists, skipping") are not the server's log.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    // A constructor that throws gets no destructor call, so the connection must be closed here
    // when a statement cannot be prepared.
    try {
        for (const PgStatement& statement : statements) {
            checked(PQprepare(connection_, statement.name, statement.sql, 0, nullptr));
        }
    } catch (...) {
        PQfinish(connection_);
        throw;
    }
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

// Builds the parallel arrays libpq wants, one entry per parameter in the order of $1, $2 and so
// on. The arrays point into the callers' data, which must stay alive until the call returns.
PgRows PgConnection::run(const char* statement, std::initializer_list<PgParam> params) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PgParam& param : params) {
        values.push_back(param.value.data());
        lengths.push_back(static_cast<int>(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    // Text values go as NUL-terminated copies; libpq reads them up to the terminator.
    std::vector<std::string> texts;
    // The reserve keeps the strings from moving as more are added; a move would leave earlier
    // c_str() pointers in `values` dangling, above all for short strings stored inside the object.
    texts.reserve(values.size());
    std::size_t i = 0;
    for (const PgParam& param : params) {
        if (!param.binary) {
            texts.emplace_back(param.value);
            values[i] = texts.back().c_str();
        }
        ++i;
    }
    // The final 0 asks for results as text, which PgRows::integer() relies on.
    return checked(PQexecPrepared(connection_, statement, static_cast<int>(values.size()),
                                  values.data(), lengths.data(), formats.data(), 0));
}

PgRows PgConnection::exec(const char* sql) {
    return checked(PQexec(connection_, sql));
}

// Turns a libpq result into rows or an exception, for run(), exec() and the constructor alike. A
// null result, as when the link is gone, counts as a fatal error.
PgRows PgConnection::checked(PGresult* result) {
    // Takes ownership first, so that the result is cleared on the throwing paths too.
    PgRows rows(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return rows;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string sqlstate = state ? state : "";
    const std::string message = primary ? primary : "the connection to the database was lost";
    // A failure without an SQLSTATE came from libpq rather than the server, so it counts as an
    // outage. The choice matters to PgPool, which retries after StoreUnavailable but lets PgError
    // through: "23505" on a live link is a PgError.
    if (!usable() || sqlstate.empty() || means_unavailable(sqlstate)) {
        throw StoreUnavailable("the database is unavailable: " + message);
    }
    throw PgError(sqlstate, "the database refused a statement: " + message);
}

}  // namespace server

/*
 * Runs SQL text against SQLite and turns results and error codes into C++ values and exceptions.
 * The static helpers build a statement's text and named parameters and hand them to a command,
 * which prepares and binds one statement and either steps it to its end or passes it to a reader
 * that owns it from then on. A connection must be open before a command runs, because preparing
 * asks it for the raw handle. Transactions are plain BEGIN, COMMIT and ROLLBACK commands on the
 * same connection, with a destructor that undoes unfinished work.
 */
#include "data/Sqlite.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

// The message comes from the connection's most recent error, so call this before another call on
// the same handle can replace it. Without a handle, only the generic text for the code is
// available.
[[noreturn]] void ThrowDb(sqlite3* db, int code) {
    throw SqliteException(db ? sqlite3_errmsg(db) : sqlite3_errstr(code), code);
}

void Bind(sqlite3_stmt* statement, const SqliteParams& params) {
    for (const auto& [name, value] : params) {
        // SQLite numbers parameters from 1, so 0 means the name was not found. The lookup compares
        // the whole name, prefix included: "@id" matches, "id" does not.
        const int index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (index == 0) continue;  // not named by this statement
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(statement, index);
        } else if (const auto* i = std::get_if<int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, index, *d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes. The copy is needed because a reader
            // goes on stepping the statement after the parameter map has been cleared.
            rc = sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else if (const auto* b = std::get_if<std::vector<uint8_t>>(&value)) {
            // An empty vector may have no data pointer, which SQLite would store as NULL.
            rc = b->empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                            : sqlite3_bind_blob64(statement, index, b->data(), b->size(),
                                                  SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) ThrowDb(sqlite3_db_handle(statement), rc);
    }
}

// Accepts letters, digits and underscores, with no leading digit: "item_2" passes, while "2item",
// "a b" and the empty string fail. Characters are handled as unsigned because the ctype functions
// are undefined for negative values.
bool IsPlainIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// Column names are spliced unquoted into the statement and reused after "@" as parameter names, so
// both uses must parse as a single word. The check runs before any SQL is built.
void RequirePlainColumns(const OrderedMap<std::string, SqliteValue>& values) {
    for (const auto& [column, value] : values)
        if (!IsPlainIdentifier(column))
            throw ArgumentException("Not a plain column name: " + column, "values");
}

}  // namespace

// ---- connection

SqliteConnection::SqliteConnection(std::string path, SqliteOpenMode mode)
    : path_(std::move(path)), connectionString_("Data Source=" + path_), mode_(mode) {}

SqliteConnection::~SqliteConnection() { Close(); }

void SqliteConnection::Open() {
    if (db_) return;
    // Read-only mode leaves out SQLITE_OPEN_CREATE, so a missing file is an error there, whereas
    // the other mode creates it. SQLITE_OPEN_FULLMUTEX has SQLite serialize calls on the handle.
    const int flags = mode_ == SqliteOpenMode::ReadOnlyDefensive
                          ? SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX
                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        // The message is copied first because it belongs to that handle; closing a null handle
        // does nothing.
        sqlite3_close_v2(db);
        throw SqliteException(message + " (" + path_ + ")", rc);
    }
    if (mode_ == SqliteOpenMode::ReadOnlyDefensive) {
        // Foreign files may carry schema tricks: no writes to the schema, no untrusted functions.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        // With views off, a query that names a view stored in the file fails, so such databases
        // can be read through their tables only.
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
    // Stored last, so IsOpen answers true only once the switches above have been applied.
    db_ = db;
}

void SqliteConnection::Close() {
    if (!db_) return;
    // The v2 close tolerates statements that are not yet finalized: SQLite keeps the handle alive
    // until the last one goes. A reader may therefore outlive this call and still finalize its
    // statement.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3* SqliteConnection::Handle() const {
    if (!db_) throw InvalidOperationException("The database connection is not open.");
    return db_;
}

// ---- reader

SqliteDataReader::SqliteDataReader(sqlite3_stmt* statement) : statement_(statement) {
    // Stepping here makes execution errors surface from ExecuteReader, and a statement that
    // returns no rows takes effect even if Read is never called.
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        pending_ = true;
    } else if (rc == SQLITE_DONE) {
        done_ = true;
    } else {
        sqlite3* db = sqlite3_db_handle(statement_);
        std::string message = sqlite3_errmsg(db);
        // A destructor does not run when its constructor throws, so the statement has to be
        // released here, after its message has been copied.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw SqliteException(message, rc);
    }
}

SqliteDataReader::~SqliteDataReader() { Close(); }

bool SqliteDataReader::Read() {
    if (!statement_ || done_) return false;
    // The constructor already stands on the first row, so the first call only hands it out. With
    // two rows, call one returns true without stepping, call two steps to the second row, and call
    // three reaches the end and returns false.
    if (pending_) {
        pending_ = false;
        return true;
    }
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    // Set before the possible throw, so later calls return false. Stepping a finished statement
    // again could make SQLite run it from the start.
    done_ = true;
    if (rc != SQLITE_DONE) ThrowDb(sqlite3_db_handle(statement_), rc);
    return false;
}

int SqliteDataReader::FieldCount() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

std::string SqliteDataReader::GetName(int column) const {
    if (!statement_) throw InvalidOperationException("The reader is closed.");
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
}

SqliteValue SqliteDataReader::GetValue(int column) const {
    if (!statement_) throw InvalidOperationException("The reader is closed.");
    // SQLite leaves column access outside the range undefined, hence the check beforehand. Values
    // are copied out, so they stay valid after the next Read or Close.
    if (column < 0 || column >= FieldCount())
        throw IndexOutOfRangeException("Index was out of range.");
    // The type belongs to the value in the current row, not to the column's declaration, so one
    // column can yield different alternatives from row to row.
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(statement_, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, column);
        case SQLITE_TEXT: {
            // The text is fetched before its length, so that the byte count refers to the UTF-8
            // form. Passing the length keeps any embedded zero bytes.
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
            return std::string(text ? text : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
            if (!data) return std::vector<uint8_t>();  // a zero-length blob has no data pointer
            return std::vector<uint8_t>(data, data + size);
        }
        default:
            return nullptr;
    }
}

void SqliteDataReader::Close() {
    if (!statement_) return;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
}

// ---- command

sqlite3_stmt* SqliteCommand::Prepare() {
    // A helper whose open failed still holds a connection; running a command on it ends here with
    // InvalidOperationException, not SqliteException.
    sqlite3* db = connection_->Handle();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, CommandText.c_str(), static_cast<int>(CommandText.size()),
                                      &statement, &tail);
    if (rc != SQLITE_OK) ThrowDb(db, rc);
    // One statement per command: trailing text is refused rather than silently dropped.
    for (const char* p = tail; p && *p; ++p) {
        // The tail starts after the first statement. "SELECT 1; " leaves only a space and passes;
        // "SELECT 1; SELECT 2" leaves " SELECT 2" and is refused before anything has run.
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            sqlite3_finalize(statement);
            throw SqliteException("Only one statement may be run per command.", SQLITE_MISUSE);
        }
    }
    // SQLite reports success with a null statement when the text is empty or holds only blanks or
    // comments.
    if (!statement) throw SqliteException("The command text holds no statement.", SQLITE_MISUSE);
    try {
        Bind(statement, Parameters);
    } catch (...) {
        // No reader owns the statement yet, so a failed binding must release it before the error
        // travels on.
        sqlite3_finalize(statement);
        throw;
    }
    return statement;
}

int32_t SqliteCommand::ExecuteNonQuery() {
    sqlite3_stmt* statement = Prepare();
    // Fetched now because the statement is gone by the time the error or the change count is read.
    sqlite3* db = sqlite3_db_handle(statement);
    int rc;
    // Rows are discarded, but stepping goes on to the end so that a statement that returns rows
    // also completes.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) ThrowDb(db, rc);
    // SQLite counts the most recently completed INSERT, UPDATE or DELETE on this connection, so
    // the number has meaning only after one of those.
    return static_cast<int32_t>(sqlite3_changes(db));
}

std::unique_ptr<SqliteDataReader> SqliteCommand::ExecuteReader() {
    return std::make_unique<SqliteDataReader>(Prepare());
}

// ---- transaction

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    // A plain BEGIN takes its locks at the first read or write, not here. SQLite refuses a BEGIN
    // inside an open transaction; the constructor then throws, and no destructor runs to roll back
    // the outer one.
    SqliteCommand begin(connection_);
    begin.CommandText = "BEGIN";
    begin.ExecuteNonQuery();
}

SqliteTransaction::~SqliteTransaction() {
    if (finished_) return;
    try {
        // A closed connection took the transaction with it, and some errors make SQLite roll
        // back on its own: nothing is left to undo then.
        if (!connection_.IsOpen() || sqlite3_get_autocommit(connection_.Handle())) return;
        Rollback();
    } catch (...) {
        // An exception leaving a destructor would end the program, so a failed rollback is only
        // logged.
        XLogger::LogException(std::current_exception(), "SqliteTransaction");
    }
}

// Finished only once the statement went through: a COMMIT refused as busy leaves the
// transaction open, and the destructor must still roll it back.
void SqliteTransaction::Commit() {
    if (finished_) throw InvalidOperationException("The transaction has completed.");
    SqliteCommand commit(connection_);
    commit.CommandText = "COMMIT";
    commit.ExecuteNonQuery();
    finished_ = true;
}

void SqliteTransaction::Rollback() {
    if (finished_) throw InvalidOperationException("The transaction has completed.");
    SqliteCommand rollback(connection_);
    rollback.CommandText = "ROLLBACK";
    rollback.ExecuteNonQuery();
    // Marked only after the statement succeeded, as in Commit, so the destructor tries again if
    // ROLLBACK threw.
    finished_ = true;
}

// ---- helper

SqliteHelper::SqliteHelper(const std::string& path, SqliteOpenMode mode) : mode_(mode) {
    Open(path);
}

SqliteHelper::~SqliteHelper() { Close(); }

void SqliteHelper::Open(const std::string& path) {
    // Replaces and thereby closes any earlier connection. Commands hold a plain pointer to their
    // connection, so those created on the old one must not be used afterwards.
    connection_ = std::make_unique<SqliteConnection>(path, mode_);
    try {
        connection_->Open();
        engine::Debug::Log("SqliteHelper: Connected to database " + path);
    } catch (const SqliteException& e) {
        engine::Debug::LogWarning(std::string("SqliteHelper: ") + e.what());
    }
}

void SqliteHelper::Close() {
    if (!connection_) return;
    connection_->Close();
    // From here Connection returns null until Open is called again, and a second Close returns
    // early without logging.
    connection_.reset();
    engine::Debug::Log("SqliteHelper: Disconnected from database.");
}

std::string SqliteHelper::DefaultPathForDb(const std::string& name) {
    const std::string folder = engine::Application::persistentDataPath() + "/.data/db";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

std::unique_ptr<SqliteHelper> SqliteHelper::DbInDefaultPath(const std::string& name) {
    return std::make_unique<SqliteHelper>(DefaultPathForDb(name));
}

// Identifiers cannot be bound as parameters, so table names go into the text through this
// function: a"b becomes "a""b", which SQLite reads back as one name.
std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- statement helpers

namespace {
// Runs `run` with the command set to `sql` and `params`; the parameters are cleared again on every
// way out, so the next statement on the command starts bare.
template <class Run>
auto RunWith(SqliteCommand& command, const std::string& sql, const SqliteParams* params,
             Run&& run) {
    // The command's own map is emptied first, so params must point to a different map.
    command.Parameters.clear();
    if (params) command.Parameters = *params;
    command.CommandText = sql;
    struct Clear {
        SqliteCommand& c;
        ~Clear() { c.Parameters.clear(); }
    } clear{command};
    // The clearing object is destroyed after the result has been produced, also when run throws. A
    // returned reader keeps its bindings, since they live in the statement.
    return run();
}
}  // namespace

int32_t SqliteCommandExtensionBase::ExecuteSqlNonQuery(SqliteCommand& command,
                                                       const std::string& sql,
                                                       const SqliteParams* params) {
    if (sql.empty()) return 0;
    return RunWith(command, sql, params, [&] { return command.ExecuteNonQuery(); });
}

std::unique_ptr<SqliteDataReader> SqliteCommandExtensionBase::ExecuteSql(
    SqliteCommand& command, const std::string& sql, const SqliteParams* params) {
    if (sql.empty()) return nullptr;
    return RunWith(command, sql, params, [&] { return command.ExecuteReader(); });
}

// Tests whether a statement prepares and gets through its first step; further rows are not
// visited. Only SqliteException turns into false, so the error for an unopened connection still
// reaches the caller.
bool SqliteCommandExtensionBase::ExecuteSqlWithBool(SqliteCommand& command,
                                                    const std::string& sql) {
    try {
        auto reader = ExecuteSql(command, sql);
        if (!reader) return false;
        reader->Close();
        return true;
    } catch (const SqliteException&) {
        return false;
    }
}

void SqliteConnectionExtensionBase::Transaction(SqliteConnection& connection,
                                                const SqliteTransactionWork& work) {
    SqliteTransaction transaction(connection);
    // If the work throws, neither branch runs and the transaction's destructor rolls back. The
    // work must not finish the transaction itself, because the second Commit or Rollback would
    // throw.
    if (work(connection, transaction))
        transaction.Rollback();
    else
        transaction.Commit();
}

bool SqliteCommandExtensionCommon::TableExists(SqliteCommand& command, const std::string& table) {
    // Here the table name is compared as data, so it travels as a parameter and needs no quoting.
    // The comparison is exact, including case.
    const SqliteParams params{{"@name", table}};
    auto reader = SqliteCommandExtensionBase::ExecuteSql(
        command, "SELECT COUNT(*) AS cnt FROM sqlite_master WHERE type = 'table' AND name = @name",
        &params);
    if (!reader || !reader->Read()) return false;
    const auto value = reader->GetValue(0);
    return std::holds_alternative<int64_t>(value) && std::get<int64_t>(value) > 0;
}

void SqliteCommandExtensionCommon::DropTable(SqliteCommand& command, const std::string& table) {
    SqliteCommandExtensionBase::ExecuteSqlNonQuery(
        command, "DROP TABLE IF EXISTS " + QuoteIdentifier(table));
}

// An empty table gives 0, whereas a missing one raises SqliteException when the statement is
// prepared.
int32_t SqliteCommandExtensionCommon::RowsOfTable(SqliteCommand& command,
                                                  const std::string& table) {
    auto reader = SqliteCommandExtensionBase::ExecuteSql(
        command, "SELECT COUNT(*) AS cnt FROM " + QuoteIdentifier(table));
    if (!reader || !reader->Read()) return 0;
    const auto value = reader->GetValue(0);
    return std::holds_alternative<int64_t>(value) ? static_cast<int32_t>(std::get<int64_t>(value))
                                                  : 0;
}

// For table "t" with id = 7 and name = "a", the text is INSERT INTO "t" (id,name) VALUES
// (@id,@name), with 7 and "a" bound to it. The map needs at least one column. A violated
// constraint throws rather than returning false.
bool SqliteCommandExtensionCommon::Insert(SqliteCommand& command, const std::string& table,
                                          const OrderedMap<std::string, SqliteValue>& values) {
    RequirePlainColumns(values);
    std::string columns, names;
    SqliteParams params;
    for (const auto& [column, value] : values) {
        if (!columns.empty()) {
            columns += ",";
            names += ",";
        }
        columns += column;
        names += "@" + column;
        params.emplace("@" + column, value);
    }
    const std::string sql =
        "INSERT INTO " + QuoteIdentifier(table) + " (" + columns + ") VALUES (" + names + ")";
    return SqliteCommandExtensionBase::ExecuteSqlNonQuery(command, sql, &params) > 0;
}

int32_t SqliteCommandExtensionCommon::Delete(SqliteCommand& command, const std::string& table,
                                             const std::string& condition) {
    std::string sql = "DELETE FROM " + QuoteIdentifier(table);
    // An empty condition leaves out the WHERE clause, so every row of the table is deleted.
    if (!condition.empty()) sql += " WHERE " + condition;
    return SqliteCommandExtensionBase::ExecuteSqlNonQuery(command, sql);
}

std::string SqliteCommandExtensionCommon::SelectText(const std::string& table,
                                                     const std::vector<std::string>* columns,
                                                     const std::string& condition) {
    std::string list = "*";
    // A null or empty list, or one that starts with "*", selects all columns. Otherwise the names
    // are joined as given: {"id", "name"} gives "id, name".
    if (columns && !columns->empty() && (*columns)[0] != "*") {
        list.clear();
        for (const auto& c : *columns) list += (list.empty() ? "" : ", ") + c;
    }
    std::string sql = "SELECT " + list + " FROM " + QuoteIdentifier(table);
    if (!condition.empty()) sql += " WHERE " + condition;
    return sql;
}

std::unique_ptr<SqliteDataReader> SqliteCommandExtensionCommon::Select(
    SqliteCommand& command, const std::string& table, const std::vector<std::string>* columns,
    const std::string& condition) {
    return SqliteCommandExtensionBase::ExecuteSql(command, SelectText(table, columns, condition));
}

std::vector<SqliteRow> SqliteCommandExtensionCommon::SelectDictionaries(
    SqliteCommand& command, const std::string& table, const std::vector<std::string>* columns,
    const std::string& condition) {
    auto reader = Select(command, table, columns, condition);
    if (!reader) return {};
    auto rows = SqliteDataReaderExtensionCommon::ResultsInDictionaries(*reader);
    reader->Close();
    return rows;
}

// With level = 3 and condition "id = 7", the assignment part is "level = @level" and the new value
// is bound. Unlike in Delete, WHERE is always written, so an empty condition is a syntax error and
// throws instead of updating all rows.
int32_t SqliteCommandExtensionCommon::Update(SqliteCommand& command, const std::string& table,
                                             const OrderedMap<std::string, SqliteValue>& values,
                                             const std::string& condition) {
    RequirePlainColumns(values);
    std::string assignments;
    SqliteParams params;
    for (const auto& [column, value] : values) {
        if (!assignments.empty()) assignments += ",";
        assignments += column + " = @" + column;
        params.emplace("@" + column, value);
    }
    const std::string sql =
        "UPDATE " + QuoteIdentifier(table) + " SET " + assignments + " WHERE " + condition;
    return SqliteCommandExtensionBase::ExecuteSqlNonQuery(command, sql, &params);
}

void SqliteCommandExtensionCommon::Transaction(SqliteCommand& command,
                                               const SqliteTransactionWork& work) {
    SqliteConnectionExtensionBase::Transaction(command.Connection(), work);
}

void SqliteCommandExtensionCommon::Transaction(SqliteCommand& command,
                                               const SqliteCommandTransactionWork& work) {
    // Passes the caller's own command on to the work, so its statements run on the connection that
    // holds the transaction.
    SqliteConnectionExtensionBase::Transaction(
        command.Connection(), [&](SqliteConnection&, SqliteTransaction& transaction) {
            return work(command, transaction);
        });
}

// Reads from the reader's current position to the end, leaving it used up but not closed. When two
// result columns share a name, the later value replaces the earlier one, so joins need distinct
// aliases.
std::vector<SqliteRow> SqliteDataReaderExtensionCommon::ResultsInDictionaries(
    SqliteDataReader& reader) {
    std::vector<SqliteRow> rows;
    while (reader.Read()) {
        SqliteRow row;
        for (int i = 0; i < reader.FieldCount(); ++i)
            row.insert_or_assign(reader.GetName(i), reader.GetValue(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qx

#pragma once
// A thin layer over SQLite: connections, commands with named parameters, readers and
// transactions, plus the static statement helpers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/Exception.h"
#include "base/OrderedMap.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qx {

// A failure reported by the database.
class SqliteException : public Exception {
  public:
    SqliteException(std::string message, int code) : Exception(std::move(message)), code_(code) {}
    int Code() const { return code_; }
    const char* TypeName() const override { return "SqliteException"; }

  private:
    int code_;
};

using SqliteValue =
    std::variant<std::nullptr_t, int64_t, double, std::string, std::vector<uint8_t>>;
// Names are used as they stand in the statement, prefix included ("@name").
using SqliteParams = std::unordered_map<std::string, SqliteValue>;
using SqliteRow = OrderedMap<std::string, SqliteValue>;

enum class SqliteOpenMode {
    ReadWriteCreate,
    // For databases that come from outside: read-only, with the defensive switches on.
    ReadOnlyDefensive,
};

class SqliteConnection {
  public:
    SqliteConnection(std::string path, SqliteOpenMode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    const std::string& ConnectionString() const { return connectionString_; }
    void Open();
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The open handle, or an error when the connection is not open.
    sqlite3* Handle() const;

  private:
    std::string path_;
    std::string connectionString_;
    SqliteOpenMode mode_;
    sqlite3* db_ = nullptr;
};

class SqliteDataReader {
  public:
    explicit SqliteDataReader(sqlite3_stmt* statement);  // takes ownership; the first step done
    ~SqliteDataReader();
    SqliteDataReader(const SqliteDataReader&) = delete;
    SqliteDataReader& operator=(const SqliteDataReader&) = delete;

    // Moves to the next row; false after the last.
    bool Read();
    int FieldCount() const;
    std::string GetName(int column) const;
    SqliteValue GetValue(int column) const;
    void Close();
    bool IsClosed() const { return statement_ == nullptr; }

  private:
    sqlite3_stmt* statement_;
    bool pending_ = false;  // the first row stepped to but not yet handed out
    bool done_ = false;
};

class SqliteCommand {
  public:
    explicit SqliteCommand(SqliteConnection& connection) : connection_(&connection) {}
    SqliteConnection& Connection() const { return *connection_; }
    std::string CommandText;
    SqliteParams Parameters;
    // The number of rows changed.
    int32_t ExecuteNonQuery();
    std::unique_ptr<SqliteDataReader> ExecuteReader();

  private:
    sqlite3_stmt* Prepare();
    SqliteConnection* connection_;
};

class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteConnection& connection);
    // Rolls back when neither committed nor rolled back.
    ~SqliteTransaction();
    void Commit();
    void Rollback();

  private:
    SqliteConnection& connection_;
    bool finished_ = false;
};

// One connection to one database file.
class SqliteHelper {
  public:
    explicit SqliteHelper(const std::string& path,
                          SqliteOpenMode mode = SqliteOpenMode::ReadWriteCreate);
    ~SqliteHelper();
    // A database error while opening is logged as a warning; the unopened connection stays.
    void Open(const std::string& path);
    void Close();
    SqliteConnection* Connection() const { return connection_.get(); }

    // "/.data/db" under the persistent data folder (created when missing), then "/" + name.
    static std::string DefaultPathForDb(const std::string& name);
    static std::unique_ptr<SqliteHelper> DbInDefaultPath(const std::string& name);

  private:
    SqliteOpenMode mode_;
    std::unique_ptr<SqliteConnection> connection_;
};

// A double-quoted identifier, inner quotes doubled.
std::string QuoteIdentifier(std::string_view name);

struct SqliteCommandExtensionBase {
    // Empty sql: 0, the command untouched.
    static int32_t ExecuteSqlNonQuery(SqliteCommand& command, const std::string& sql,
                                      const SqliteParams* params = nullptr);
    // Empty sql: no reader. The caller closes the reader.
    static std::unique_ptr<SqliteDataReader> ExecuteSql(SqliteCommand& command,
                                                        const std::string& sql,
                                                        const SqliteParams* params = nullptr);
    // False when no reader came back or the database raised an error.
    static bool ExecuteSqlWithBool(SqliteCommand& command, const std::string& sql);
};

using SqliteTransactionWork = std::function<bool(SqliteConnection&, SqliteTransaction&)>;
using SqliteCommandTransactionWork = std::function<bool(SqliteCommand&, SqliteTransaction&)>;

struct SqliteConnectionExtensionBase {
    // The work answers true to roll back, false to commit.
    static void Transaction(SqliteConnection& connection, const SqliteTransactionWork& work);
};

// Table names are quoted as identifiers; columns of Insert and Update double as parameter names
// and must be plain identifiers; other column lists and conditions are statement text of the
// calling code. Values always travel as parameters.
struct SqliteCommandExtensionCommon {
    static bool TableExists(SqliteCommand& command, const std::string& table);
    static void DropTable(SqliteCommand& command, const std::string& table);
    static int32_t RowsOfTable(SqliteCommand& command, const std::string& table);
    static bool Insert(SqliteCommand& command, const std::string& table,
                       const OrderedMap<std::string, SqliteValue>& values);
    static int32_t Delete(SqliteCommand& command, const std::string& table,
                          const std::string& condition);
    static std::unique_ptr<SqliteDataReader> Select(SqliteCommand& command,
                                                    const std::string& table,
                                                    const std::vector<std::string>* columns,
                                                    const std::string& condition);
    static std::vector<SqliteRow> SelectDictionaries(SqliteCommand& command,
                                                     const std::string& table,
                                                     const std::vector<std::string>* columns,
                                                     const std::string& condition);
    static int32_t Update(SqliteCommand& command, const std::string& table,
                          const OrderedMap<std::string, SqliteValue>& values,
                          const std::string& condition);
    static void Transaction(SqliteCommand& command, const SqliteTransactionWork& work);
    static void Transaction(SqliteCommand& command, const SqliteCommandTransactionWork& work);
    // The statement text that Select runs.
    static std::string SelectText(const std::string& table, const std::vector<std::string>* columns,
                                  const std::string& condition);
};

struct SqliteDataReaderExtensionCommon {
    static std::vector<SqliteRow> ResultsInDictionaries(SqliteDataReader& reader);
};

}  // namespace qx

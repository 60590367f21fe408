#pragma once
// A database connection bound to the serial queue of its path: all work on one file runs one
// item at a time.
#include <functional>
#include <memory>
#include <string>

#include "data/Sqlite.h"
#include "data/TaskQueue.h"

namespace qx {

class SqliteHelperQueue {
  public:
    using Work = std::function<void(SqliteConnection*)>;

    explicit SqliteHelperQueue(const std::string& path,
                               SqliteOpenMode mode = SqliteOpenMode::ReadWriteCreate);
    // Work queued earlier runs to its end first: the connection ends on the queue.
    ~SqliteHelperQueue();
    SqliteHelperQueue(const SqliteHelperQueue&) = delete;
    SqliteHelperQueue& operator=(const SqliteHelperQueue&) = delete;
    static std::unique_ptr<SqliteHelperQueue> DbInDefaultPath(const std::string& name);

    // Reopens only when a connection is held; from then on the new path's queue serves it.
    void Open(const std::string& path);
    // Ends the connection, on the queue behind the work already queued; the queue stays.
    void Close();
    const std::string& DBPath() const { return path_; }
    SqliteConnection* Connection() const;
    const std::shared_ptr<TaskQueue>& Queue() const { return queue_; }

    // Errors of the work do not reach the caller; they are logged.
    void Execute(Work work);
    void ExecuteAsync(Work work);
    void ExecuteSqlNonQuery(const std::string& sql, const SqliteParams* params = nullptr);
    // None when the statement failed or the text was empty; the caller reads and closes it.
    std::unique_ptr<SqliteDataReader> ExecuteSql(const std::string& sql,
                                                 const SqliteParams* params = nullptr);
    void Transaction(const SqliteTransactionWork& work);

  private:
    // Runs on the queue and waits; its errors reach the caller.
    void OnQueue(const std::function<void()>& step);

    std::string path_;
    SqliteOpenMode mode_;
    std::shared_ptr<TaskQueue> queue_;
    std::unique_ptr<SqliteHelper> helper_;
};

}  // namespace qx

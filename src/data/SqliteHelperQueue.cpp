/*
 * Puts the work on one SQLite file behind a serial queue looked up by the file's path, so
 * statements, transactions, reopening and closing take turns. Execute and ExecuteAsync wrap their
 * work in Logged, and the SQL helpers build on Execute, so their failures end in the log. Open and
 * Close go through OnQueue instead, which hands a failure back to the caller.
 */
#include "data/SqliteHelperQueue.h"

#include "framework/XLogger.h"

namespace qx {
namespace {

// Queued work reports its failures to the logger instead of leaving them in a dropped task.
std::function<void()> Logged(std::function<void()> work) {
    return [work = std::move(work)] {
        try {
            work();
        } catch (...) {
            XLogger::LogException(std::current_exception(), "SqliteHelperQueue");
        }
    };
}

}  // namespace

// The path is also the queue's tag, so an empty path throws in the queue look-up, before a helper
// is made.
SqliteHelperQueue::SqliteHelperQueue(const std::string& path, SqliteOpenMode mode)
    : path_(path),
      mode_(mode),
      queue_(TaskQueue::CreateGlobalSerialQueue(path)),
      helper_(std::make_unique<SqliteHelper>(path, mode)) {}

std::unique_ptr<SqliteHelperQueue> SqliteHelperQueue::DbInDefaultPath(const std::string& name) {
    return std::make_unique<SqliteHelperQueue>(SqliteHelper::DefaultPathForDb(name));
}

SqliteHelperQueue::~SqliteHelperQueue() {
    // An exception leaving a destructor would end the process, so a failed close is only logged.
    try {
        Close();
    } catch (...) {
        XLogger::LogException(std::current_exception(), "SqliteHelperQueue");
    }
}

void SqliteHelperQueue::OnQueue(const std::function<void()>& step) {
    // RunSync keeps an error in the task. The step is not wrapped in Logged, which would swallow
    // the error and leave nothing to rethrow here.
    auto task = queue_->RunSync(step);
    if (auto error = task->Exception()) std::rethrow_exception(error);
}

// The connection changes only on the queue, so no queued work meets it half closed or freed.
void SqliteHelperQueue::Open(const std::string& path) {
    OnQueue([&] {
        if (helper_ && helper_->Connection()) {
            helper_->Close();
            helper_->Open(path);
        }
    });
    // Reached only when the step did not throw: a failed reopen keeps the old path and queue.
    path_ = path;
    // One file, one queue: helpers that open the file later meet this one's work there.
    queue_ = TaskQueue::CreateGlobalSerialQueue(path);
}

void SqliteHelperQueue::Close() {
    OnQueue([this] {
        if (helper_) helper_->Close();
    });
}

SqliteConnection* SqliteHelperQueue::Connection() const {
    return helper_ ? helper_->Connection() : nullptr;
}

void SqliteHelperQueue::Execute(Work work) {
    // Connection() is read when the work runs, not when it is queued, so work behind a Close
    // receives null.
    queue_->RunSync(Logged([this, work = std::move(work)] { work(Connection()); }));
}

void SqliteHelperQueue::ExecuteAsync(Work work) {
    // The call can return before the work runs, so the work must own what it uses or refer to
    // things that live longer.
    queue_->RunAsync(Logged([this, work = std::move(work)] { work(Connection()); }));
}

// Turns a null connection into an exception, which Logged then writes to the log.
static SqliteConnection& Require(SqliteConnection* connection) {
    if (!connection) throw InvalidOperationException("The database connection is closed.");
    return *connection;
}

void SqliteHelperQueue::ExecuteSqlNonQuery(const std::string& sql, const SqliteParams* params) {
    // Capturing by reference works because Execute blocks until the lambda has run.
    Execute([&](SqliteConnection* connection) {
        SqliteCommand command(Require(connection));
        SqliteCommandExtensionBase::ExecuteSqlNonQuery(command, sql, params);
    });
}

std::unique_ptr<SqliteDataReader> SqliteHelperQueue::ExecuteSql(const std::string& sql,
                                                                const SqliteParams* params) {
    // Stays null when the lambda throws, since Execute does not pass the failure on.
    std::unique_ptr<SqliteDataReader> reader;
    Execute([&](SqliteConnection* connection) {
        SqliteCommand command(Require(connection));
        reader = SqliteCommandExtensionBase::ExecuteSql(command, sql, params);
    });
    return reader;
}

void SqliteHelperQueue::Transaction(const SqliteTransactionWork& work) {
    Execute([&](SqliteConnection* connection) {
        SqliteConnectionExtensionBase::Transaction(Require(connection), work);
    });
}

}  // namespace qx

/*
 * Runs the SQLite wrappers and the task queues against real database files and real threads,
 * without mocks. Statement tests share one connection and one command from the fixture; where
 * stored bytes or file locks matter, a second helper opens the same path. Queue tests count how
 * many pieces of work are inside at once and hold work at semaphores or condition variables, so an
 * overlap or an early end shows up as a wrong count. Work captures the test's locals by reference,
 * so each test has to wait for its tasks or join its threads before it reads results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "data/Sqlite.h"
#include "data/SqliteHelperQueue.h"
#include "data/TaskQueue.h"
#include "framework/XLogger.h"
#include "rx/MainThreadScheduler.h"
#include "testing/Waits.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Gives each call a directory of its own, named from the process id and a counter: in process 4711
// the first call for "t.db" gives qx_data_sql_4711_0/t.db. Only the directory is created, not the
// database. Callers remove parent_path(), which also takes the side files SQLite may put beside
// the database.
fs::path TempDb(const std::string& name) {
    static std::atomic<int> counter{0};
    auto dir = fs::temp_directory_path() /
               ("qx_data_sql_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir);
    return dir / name;
}

// Collects log texts so that a test can check errors that are logged instead of thrown.
struct Lines : IXLogger {
    // Guards texts while messages are added, since HandleMessage may be called from more than one
    // thread.
    std::mutex m;
    std::vector<std::string> texts;
    bool HandleMessage(XLogger::Message msg) override {
        std::lock_guard g(m);
        texts.push_back(msg.text);
        return true;
    }
};

class SqliteTest : public ::testing::Test {
  protected:
    // The order matters: the command is built on the helper's connection, and the table is then
    // created through that command.
    void SetUp() override {
        path_ = TempDb("t.db");
        helper_ = std::make_unique<SqliteHelper>(path_.string());
        command_ = std::make_unique<SqliteCommand>(*helper_->Connection());
        SqliteCommandExtensionBase::ExecuteSqlNonQuery(*command_,
                                                       "CREATE TABLE t (a INTEGER, b TEXT)");
    }
    // Releases in the reverse order of SetUp: first the command that uses the connection, then the
    // helper that provides it, and the directory last, when this connection no longer holds the
    // file.
    void TearDown() override {
        command_.reset();
        helper_.reset();
        fs::remove_all(path_.parent_path());
    }
    // A null column list selects every column and an empty condition adds no WHERE, so this
    // returns the whole table.
    std::vector<SqliteRow> All() {
        return SqliteCommandExtensionCommon::SelectDictionaries(*command_, "t", nullptr, "");
    }

    fs::path path_;
    std::unique_ptr<SqliteHelper> helper_;
    std::unique_ptr<SqliteCommand> command_;
};

TEST_F(SqliteTest, StatementHelpers) {
    using C = SqliteCommandExtensionCommon;
    EXPECT_TRUE(C::TableExists(*command_, "t"));
    EXPECT_FALSE(C::TableExists(*command_, "t' OR '1'='1"));  // the name is a bound value

    // Values travel as parameters, so quotes in them are plain text.
    EXPECT_TRUE(C::Insert(*command_, "t", {{"a", int64_t{1}}, {"b", std::string("it's")}}));
    EXPECT_TRUE(C::Insert(*command_, "t", {{"a", int64_t{2}}, {"b", std::string("two")}}));
    EXPECT_EQ(C::RowsOfTable(*command_, "t"), 2);
    auto rows = All();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(rows[0].at("b")), "it's");
    EXPECT_EQ(std::get<int64_t>(rows[1].at("a")), 2);
    // Column names become part of the statement text and cannot be bound like values. One that
    // carries SQL is refused with ArgumentException, and the calls below still find the table with
    // both rows.
    EXPECT_THROW(C::Insert(*command_, "t", {{"a); DROP TABLE t; --", int64_t{1}}}),
                 ArgumentException);

    // The condition is plain SQL text and the result is the number of rows changed: of the rows 1
    // and 2 only the second matches, so 1.
    EXPECT_EQ(C::Update(*command_, "t", {{"b", std::string("TWO")}}, "a = 2"), 1);
    // An empty condition is not taken to mean every row. SQLite rejects the incomplete statement,
    // so a forgotten condition cannot change the whole table.
    EXPECT_THROW(C::Update(*command_, "t", {{"b", std::string("x")}}, ""),
                 SqliteException);  // ends in " WHERE "
    EXPECT_EQ(C::Delete(*command_, "t", "a = 1"), 1);
    EXPECT_EQ(C::RowsOfTable(*command_, "t"), 1);

    struct SelectCase {
        std::vector<std::string> columns;
        std::string text;
    };
    // An empty list and a list holding "*" both become SELECT *, and the "name" next to the star
    // is dropped. Plain names are joined with commas and stay unquoted, while the table name is
    // quoted.
    const SelectCase cases[] = {
        {{}, "SELECT * FROM \"t\""},
        {{"*", "name"}, "SELECT * FROM \"t\""},
        {{"id", "name"}, "SELECT id, name FROM \"t\""},
    };
    for (const auto& c : cases) EXPECT_EQ(C::SelectText("t", &c.columns, ""), c.text);
    // A double quote inside a table name is doubled, as SQL identifiers require, so it cannot
    // close the quoting early. A non-empty condition follows after WHERE.
    EXPECT_EQ(C::SelectText("we\"ird", nullptr, "a = 1"),
              "SELECT * FROM \"we\"\"ird\" WHERE a = 1");

    C::DropTable(*command_, "t");
    EXPECT_FALSE(C::TableExists(*command_, "t"));
}

TEST_F(SqliteTest, CommandsAndTransactions) {
    command_->Parameters["@x"] = int64_t{5};
    // An empty text is a no-op and not an error: this form reports 0 rows and the reader form
    // below gives null.
    EXPECT_EQ(SqliteCommandExtensionBase::ExecuteSqlNonQuery(*command_, ""), 0);
    EXPECT_EQ(command_->Parameters.size(), 1u);  // untouched by an empty text
    EXPECT_EQ(SqliteCommandExtensionBase::ExecuteSql(*command_, ""), nullptr);
    EXPECT_TRUE(SqliteCommandExtensionBase::ExecuteSqlWithBool(*command_, "SELECT 1"));
    // A statement that does not parse is reported as false here instead of throwing.
    EXPECT_FALSE(SqliteCommandExtensionBase::ExecuteSqlWithBool(*command_, "SELEKT"));

    // The flag a work returns means "roll back": true undoes the work and false commits it.
    // Swapping the two would silently lose or keep data.
    auto insert = [](SqliteCommand& c, SqliteTransaction&) {
        SqliteCommandExtensionCommon::Insert(c, "t", {{"a", int64_t{9}}});
        return true;  // roll back
    };
    SqliteCommandExtensionCommon::Transaction(*command_, SqliteCommandTransactionWork(insert));
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(*command_, "t"), 0);
    // The connection form hands the work no command, so it uses command_. That command sits on the
    // same connection, which makes its insert part of this transaction.
    SqliteConnectionExtensionBase::Transaction(
        *helper_->Connection(), [&](SqliteConnection&, SqliteTransaction&) {
            SqliteCommandExtensionCommon::Insert(*command_, "t", {{"a", int64_t{9}}});
            return false;  // commit
        });
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(*command_, "t"), 1);
    // A failing work is undone by the transaction's disposal, and the error passes on.
    EXPECT_THROW(SqliteConnectionExtensionBase::Transaction(
                     *helper_->Connection(),
                     [&](SqliteConnection&, SqliteTransaction&) -> bool {
                         // This insert succeeds before the throw, so a count of 1 afterwards, and
                         // not 2, proves that it was undone.
                         SqliteCommandExtensionCommon::Insert(*command_, "t", {{"a", int64_t{10}}});
                         throw InvalidOperationException("boom");
                     }),
                 InvalidOperationException);
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(*command_, "t"), 1);
}

TEST_F(SqliteTest, ValuesAreStoredWithTheirOwnTypeAndLength) {
    struct Case {
        const char* what;
        SqliteValue value;
        const char* type;
        // A SqliteValue rather than a number, because SQLite's length(NULL) is itself NULL and has
        // to compare equal to nullptr.
        SqliteValue length;
    } cases[] = {
        {"empty blob", std::vector<uint8_t>{}, "blob", int64_t{0}},
        {"blob", std::vector<uint8_t>{0, 1, 2}, "blob", int64_t{3}},
        {"empty text", std::string(), "text", int64_t{0}},
        {"null", nullptr, "null", nullptr},
    };
    // Column c has no declared type, so SQLite applies no conversion and typeof(c) reports the
    // type that was really bound.
    SqliteCommandExtensionBase::ExecuteSqlNonQuery(*command_, "CREATE TABLE v (k TEXT, c)");
    for (const auto& c : cases)
        SqliteCommandExtensionCommon::Insert(*command_, "v",
                                             {{"k", std::string(c.what)}, {"c", c.value}});
    // Read back through a second connection, so the file itself is what is checked.
    SqliteHelper reopened(path_.string());
    SqliteCommand check(*reopened.Connection());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SqliteParams key{{"@k", std::string(c.what)}};
        auto reader = SqliteCommandExtensionBase::ExecuteSql(
            check, "SELECT typeof(c), length(c), c FROM v WHERE k = @k", &key);
        ASSERT_TRUE(reader && reader->Read());
        EXPECT_EQ(std::get<std::string>(reader->GetValue(0)), c.type);
        EXPECT_EQ(reader->GetValue(1), c.length);
        // The comparison covers the held type as well as the content, so an empty blob that came
        // back as null or as empty text would fail here.
        EXPECT_EQ(reader->GetValue(2), c.value);
    }
}

TEST_F(SqliteTest, ACommitRefusedAsBusyIsRolledBack) {
    SqliteCommandExtensionCommon::Insert(*command_, "t", {{"a", int64_t{1}}});
    // Another connection keeps reading the file, so this one cannot commit.
    SqliteHelper other(path_.string());
    SqliteCommand otherCommand(*other.Connection());
    // The reader is stepped once and left open, which keeps SQLite's shared lock on the file. The
    // writer can still insert inside its transaction, but its commit needs the file to itself.
    auto reading = SqliteCommandExtensionBase::ExecuteSql(otherCommand, "SELECT a FROM t");
    ASSERT_TRUE(reading && reading->Read());
    auto insert = [&](SqliteConnection&, SqliteTransaction&) {
        SqliteCommandExtensionCommon::Insert(*command_, "t", {{"a", int64_t{2}}});
        return false;  // commit
    };
    EXPECT_THROW(SqliteConnectionExtensionBase::Transaction(*helper_->Connection(), insert),
                 SqliteException);
    // Ends the read and so gives up the lock. Without this the second attempt below would be
    // refused like the first.
    reading.reset();
    // The refused transaction did not stay open: the next one starts and commits.
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(*command_, "t"), 1);
    // Runs the same work again. The count goes from 1 to 2, not 3, because the refused insert left
    // nothing behind.
    SqliteConnectionExtensionBase::Transaction(*helper_->Connection(), insert);
    // Counts through the other connection, which can see only what was really committed to the
    // file.
    SqliteCommand fresh(*other.Connection());
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(fresh, "t"), 2);
}

TEST(SqliteOpenTest, ReadOnlyDefensiveRefusesWritesAndMissingFilesWarn) {
    auto path = TempDb("ro.db");
    {
        // The table has to exist before the read-only open, which can create nothing. The block
        // closes this writing connection first.
        SqliteHelper rw(path.string());
        SqliteCommand c(*rw.Connection());
        SqliteCommandExtensionBase::ExecuteSqlNonQuery(c, "CREATE TABLE t (a)");
    }
    SqliteHelper ro(path.string(), SqliteOpenMode::ReadOnlyDefensive);
    SqliteCommand c(*ro.Connection());
    EXPECT_EQ(SqliteCommandExtensionCommon::RowsOfTable(c, "t"), 0);
    EXPECT_THROW(SqliteCommandExtensionCommon::Insert(c, "t", {{"a", int64_t{1}}}),
                 SqliteException);

    // The directory exists but none.db does not. The constructor does not throw for this; callers
    // have to ask IsOpen() before they use the connection.
    SqliteHelper missing((path.parent_path() / "none.db").string(),
                         SqliteOpenMode::ReadOnlyDefensive);
    ASSERT_NE(missing.Connection(), nullptr);  // kept, unopened
    EXPECT_FALSE(missing.Connection()->IsOpen());
    fs::remove_all(path.parent_path());
}

// ---- queues

TEST(TaskQueueTest, SharedQueuesAndConcurrency) {
    // The name alone identifies a shared queue and the first caller fixes its concurrency: the
    // request for 32 below gets the existing queue, which still runs one at a time.
    auto serial = TaskQueue::CreateGlobalQueue("tq-shared", 1);
    EXPECT_EQ(TaskQueue::CreateGlobalQueue("tq-shared", 32), serial);
    EXPECT_EQ(serial->Concurrency(), 1);
    EXPECT_EQ(TaskQueue::DefaultSerailQueue(), TaskQueue::DefaultSerailQueue());
    EXPECT_THROW(TaskQueue::CreateGlobalQueue("", 1), ArgumentNullException);
    // Zero is refused, while a negative number gives a serial queue: -5 reports a concurrency of
    // 1.
    EXPECT_THROW(TaskQueue(0), ArgumentOutOfRangeException);
    EXPECT_EQ(TaskQueue(-5).Concurrency(), 1);

    // A queue of concurrency 1 never runs two at once, and keeps the order.
    for (auto queue : {TaskQueue::CreateSerialQueue(), std::make_shared<TaskQueue>(-5)}) {
        std::atomic<int> inside{0}, most{0};
        // Has no lock of its own and relies on the tasks not overlapping, which is the property
        // under test.
        std::vector<int> order;
        std::vector<QueueTaskPtr> tasks;
        for (int i = 0; i < 20; ++i)
            tasks.push_back(queue->RunAsync([&, i] {
                const int now = ++inside;
                most = std::max(most.load(), now);
                // Keeps each task inside long enough for an overlap to be noticed.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                order.push_back(i);
                --inside;
            }));
        for (auto& t : tasks) t->Wait();
        EXPECT_EQ(most.load(), 1);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
    }
}

TEST(TaskQueueTest, ConcurrentQueuesRunUpToTheirConcurrencyAtOnce) {
    for (auto queue : {std::make_shared<TaskQueue>(3), TaskQueue::CreateConcurrentQueue()}) {
        // Taken from the queue itself, so the same check fits the fixed 3 and whatever
        // CreateConcurrentQueue chooses.
        const int n = queue->Concurrency();
        std::mutex m;
        std::condition_variable cv;
        int inside = 0, most = 0;
        // Stays true once set, so tasks that start after the first n have met pass straight
        // through.
        bool allIn = false;
        // Only a guard: the first n meet however long the queue takes to start them here.
        const auto deadline = std::chrono::steady_clock::now() + qx::testing::kWaitLimit;
        // The first n wait for one another; one more must not join them.
        std::vector<QueueTaskPtr> tasks;
        // With n = 3, the first three tasks each wait until inside reaches 3. The fourth may start
        // only after one has left, so most stays 3. A queue that ran fewer at once would reach the
        // deadline with allIn still false.
        for (int i = 0; i < n + 1; ++i)
            tasks.push_back(queue->RunAsync([&] {
                std::unique_lock g(m);
                most = std::max(most, ++inside);
                if (inside == n) allIn = true;
                cv.notify_all();
                // Waiting gives up the mutex, which is what lets the other tasks enter and be
                // counted.
                cv.wait_until(g, deadline, [&] { return allIn; });
                --inside;
            }));
        for (auto& t : tasks) t->Wait();
        EXPECT_TRUE(allIn) << n;
        EXPECT_EQ(most, n);
    }
}

TEST(TaskQueueTest, SyncRunsWaitErrorsStayInTheTaskAndNestedRunsGoInline) {
    auto queue = TaskQueue::CreateSerialQueue();
    int value = 0;
    auto task = queue->RunSync([&] {
        // The outer run already holds the queue's only slot, so queueing this one and waiting for
        // it would never end. Running it in place sets value to 1 before the next line makes it 2.
        queue->RunSync([&] { value = 1; });  // inline, no self-wait
        value += 1;
    });
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(value, 2);
    // The exception does not reach the caller. Code that ignores the returned task will not notice
    // the failure.
    auto failed = queue->RunSync([] { throw InvalidOperationException("kept"); });
    EXPECT_TRUE(failed->IsFaulted());

    // With a delay there are two tasks to wait for: the returned one, after which Queued() is set,
    // and the queued one, after which value is checked. A delay of -1 still runs the work.
    auto delayed = queue->RunAsync([&] { value = 7; }, -1);
    delayed->Wait();
    ASSERT_NE(delayed->Queued(), nullptr);
    delayed->Queued()->Wait();
    EXPECT_EQ(value, 7);

    bool ran = false;
    TaskQueue::RunSyncOnMainThread([&] { ran = true; });  // the test runs on the main thread
    EXPECT_TRUE(ran);
}

TEST(TaskQueueTest, OtherThreadsWaitForTheMainThread) {
    std::atomic<int> reported{0};
    rx::MainThreadScheduler::SetErrorHandler([&](std::exception_ptr) { ++reported; });
    // A failing action still lets the waiting thread go on; its error goes to the scheduler.
    for (bool fails : {false, true}) {
        std::atomic<bool> ran{false}, back{false};
        std::thread worker([&] {
            EXPECT_FALSE(TaskQueue::IsMainThread());
            TaskQueue::RunSyncOnMainThread([&] {
                EXPECT_TRUE(TaskQueue::IsMainThread());
                ran = true;
                if (fails) throw InvalidOperationException("on the main thread");
            });
            back = true;
        });
        // The main thread's frames run the queued item; only then does the worker resume.
        EXPECT_TRUE(qx::testing::WaitUntil([&] {
            // The main thread has to pump while it waits. Joining the worker first would hang,
            // since the worker is blocked until its action has run on this thread.
            rx::MainThreadScheduler::Pump(rx::FramePoint::UpdatePass);
            return back.load();
        })) << "the worker back from the main thread's run, failing "
            << fails;
        worker.join();
        EXPECT_TRUE(ran);
        // The counter is not cleared between the passes: it is 0 after the first and 1 after the
        // failing second.
        EXPECT_EQ(reported.load(), fails ? 1 : 0);
    }
}

TEST(SqliteHelperQueueTest, OneFileOneStatementAtATimeAcrossHelpers) {
    auto path = TempDb("q.db");
    // Both helpers name the same path, and the queue is shared by path, so their work is
    // serialised even though the objects are separate.
    SqliteHelperQueue first(path.string());
    SqliteHelperQueue second(path.string());
    EXPECT_EQ(first.Queue(), second.Queue());
    first.ExecuteSqlNonQuery("CREATE TABLE n (v INTEGER)");

    std::atomic<int> inside{0}, most{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 8; ++t) {
        callers.emplace_back([&, t] {
            // Odd callers use first and even ones second, four each, so an overlap between the two
            // helpers would raise most above 1.
            auto& helper = t % 2 ? first : second;
            for (int i = 0; i < 10; ++i) {
                // The work captures i and the counters by reference, so it relies on Execute
                // returning only after the work has run.
                helper.Execute([&](SqliteConnection* connection) {
                    const int now = ++inside;
                    most = std::max(most.load(), now);
                    SqliteCommand c(*connection);
                    SqliteCommandExtensionCommon::Insert(c, "n", {{"v", int64_t{i}}});
                    --inside;
                });
            }
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_EQ(most.load(), 1);
    auto reader = first.ExecuteSql("SELECT COUNT(*) FROM n");
    ASSERT_TRUE(reader && reader->Read());
    // Eight callers with ten inserts each give 80, so no insert was lost or refused as busy.
    EXPECT_EQ(std::get<int64_t>(reader->GetValue(0)), 80);
    // Ends the open read before more statements and the later Close use this database.
    reader.reset();

    // Failing work is logged, not thrown; a bad statement gives no reader.
    auto lines = std::make_shared<Lines>();
    // Registered just around the two failing calls, so that exactly their two messages are
    // collected.
    XLogger::Regist(lines);
    first.ExecuteSqlNonQuery("INSERT INTO missing VALUES (1)");
    EXPECT_EQ(first.ExecuteSql("SELEKT"), nullptr);
    XLogger::Unregist(lines);
    ASSERT_EQ(lines->texts.size(), 2u);
    EXPECT_NE(lines->texts[0].find("no such table"), std::string::npos);

    first.Close();
    first.Open(path.string());
    EXPECT_EQ(first.Connection(), nullptr);  // closed stays closed
    second.Close();
    fs::remove_all(path.parent_path());
}

TEST(SqliteHelperQueueTest, CloseAndDestructionWaitForTheWorkInside) {
    using namespace std::chrono_literals;
    auto path = TempDb("w.db");
    // The two ways to end a helper. They take the unique_ptr by reference so that the second can
    // destroy the object and leave the pointer null.
    const std::function<void(std::unique_ptr<SqliteHelperQueue>&)> ends[] = {
        [](auto& helper) { helper->Close(); },
        [](auto& helper) { helper.reset(); },
    };
    for (const auto& end : ends) {
        auto helper = std::make_unique<SqliteHelperQueue>(path.string());
        // The work signals entered once it is running and then blocks on release; ended tells that
        // Close or the destructor has returned.
        std::binary_semaphore entered{0}, release{0}, ended{0};
        bool queried = false;
        helper->ExecuteAsync([&](SqliteConnection* connection) {
            entered.release();
            release.acquire();
            SqliteCommand command(*connection);
            queried = SqliteCommandExtensionBase::ExecuteSqlWithBool(command, "SELECT 1");
        });
        // The ender may start only when the work is known to be inside; otherwise the end could
        // come first and there would be nothing to wait for.
        ASSERT_TRUE(entered.try_acquire_for(qx::testing::kWaitLimit)) << "the work started";
        std::thread ender([&] {
            end(helper);
            ended.release();
        });
        // The connection must not end under the work that is using it. The pause only gives the
        // ender time to reach the end: a slow machine can make it miss a fault, never invent one.
        EXPECT_FALSE(ended.try_acquire_for(200ms));
        release.release();
        ender.join();
        // Set by a query that runs after the end was requested, so true means the connection was
        // still usable then.
        EXPECT_TRUE(queried);
        // Only the Close pass leaves an object to ask; after reset the pointer is null.
        if (helper) {
            EXPECT_EQ(helper->Connection(), nullptr);
        }
    }
    fs::remove_all(path.parent_path());
}

TEST(SqliteHelperQueueTest, ReopeningOnAnotherFileMovesToThatFilesQueue) {
    auto one = TempDb("one.db"), two = TempDb("two.db");
    SqliteHelperQueue moving(one.string());
    SqliteHelperQueue staying(two.string());
    // Open on a live helper changes both the path and the queue. Keeping the old queue would let
    // its work run alongside that of staying on the same database.
    moving.Open(two.string());
    EXPECT_EQ(moving.DBPath(), two.string());
    EXPECT_EQ(moving.Queue(), staying.Queue());
    // A path's queue is the global serial queue of that name, so asking for the old path's queue
    // shows that moving has left it.
    EXPECT_NE(moving.Queue(), TaskQueue::CreateGlobalSerialQueue(one.string()));
    // Created through one helper and looked up through the other, which shows that both really
    // work on two.db.
    moving.ExecuteSqlNonQuery("CREATE TABLE moved (v)");
    auto reader = staying.ExecuteSql("SELECT COUNT(*) FROM sqlite_master WHERE name = 'moved'");
    ASSERT_TRUE(reader && reader->Read());
    EXPECT_EQ(std::get<int64_t>(reader->GetValue(0)), 1);
    reader.reset();
    moving.Close();
    staying.Close();
    fs::remove_all(one.parent_path());
    fs::remove_all(two.parent_path());
}

}  // namespace
}  // namespace qx

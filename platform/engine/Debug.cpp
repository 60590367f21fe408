/*
 * Keeps the console log in one process-wide state and passes new entries on to listeners. The
 * logging calls all end in Write, which stores the entry and echoes it under the mutex, then calls
 * a copy of the listener list with the mutex released. The alive flag of a listener links that
 * copy to removal: taking a listener off the list also clears its flag, so a dispatch already
 * under way skips it. A static reset empties the log, drops the listeners and reads the echo
 * setting from the environment again.
 */
#include "engine/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/StaticReset.h"

namespace engine {
namespace {
constexpr size_t kKeep = 10000;

struct Listener {
    uint64_t id;
    std::function<void(const LogEntry&)> fn;
    // Atomic because Write reads it without holding the mutex, while another thread may be
    // removing the listener.
    std::atomic<bool> alive{true};
};

struct ConsoleState {
    // Recursive, so a thread that already holds it can enter the console again, for example when
    // destroying a listener's captured data logs something.
    std::recursive_mutex mutex;
    std::vector<LogEntry> entries;
    bool echo = std::getenv("QX_CONSOLE_ECHO") != nullptr;
    std::vector<std::shared_ptr<Listener>> listeners;
    uint64_t nextId = 1;
};
ConsoleState& C() {
    static ConsoleState* c = new ConsoleState;  // usable by destructors at exit
    return *c;
}
// nextId is not reset, so an id handed out before the reset can never remove a listener added
// after it.
qx::StaticResetRegistration resetConsole([] {
    auto& c = C();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
    // Clearing the list alone would not stop a Write that has already copied it; the flag does.
    for (auto& l : c.listeners) l->alive = false;
    c.listeners.clear();
    c.echo = std::getenv("QX_CONSOLE_ECHO") != nullptr;
});

const char* Label(LogType t) {
    switch (t) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only for a value outside the enum, since the switch covers the named ones.
    return "Log";
}

void Write(LogType type, std::string message, const Object* context, std::string tag = {}) {
    auto& c = C();
    std::vector<std::shared_ptr<Listener>> listeners;
    // Tag "net" and message "down" become "net: down". The tag is also stored on its own, so it
    // may be moved only after this line.
    if (!tag.empty()) message = tag + ": " + message;
    // Only the instance id of the context is kept, so a stored entry never points at an object
    // that has since been destroyed.
    LogEntry entry{type, std::move(message), context ? context->GetInstanceID() : 0,
                   std::move(tag)};
    {
        // The lock ends with this block, before the listeners run, so a slow listener does not
        // block other threads that log.
        std::lock_guard lock(c.mutex);
        // Dropping half at once keeps the costly shift of the vector rare: at 10000 entries the
        // oldest 5000 go, and the new one makes 5001.
        if (c.entries.size() >= kKeep)
            c.entries.erase(c.entries.begin(), c.entries.begin() + kKeep / 2);
        c.entries.push_back(entry);
        if (c.echo) std::fprintf(stderr, "[%s] %s\n", Label(type), entry.message.c_str());
        // The copied shared pointers keep the listeners alive during the calls below, even if they
        // are removed meanwhile. A listener added during the dispatch does not get this entry.
        listeners = c.listeners;
    }
    for (auto& l : listeners) {
        // One removed by an earlier listener of this entry is not called any more.
        if (!l->alive) continue;
        // A failing listener must not reach the code that logged (often a hook's error handler,
        // which would then stop the frame); its failure is kept, not sent to listeners again.
        try {
            l->fn(entry);
        } catch (...) {
            LogEntry failure{
                LogType::Exception,
                "A console listener failed: " + qx::DescribeException(std::current_exception()),
                0,
                {}};
            std::lock_guard lock(c.mutex);
            c.entries.push_back(failure);
            if (c.echo) std::fprintf(stderr, "[Exception] %s\n", failure.message.c_str());
        }
    }
}
}  // namespace

void Debug::Log(const std::string& message, const Object* context) {
    Write(LogType::Log, message, context);
}
void Debug::LogWarning(const std::string& message, const Object* context) {
    Write(LogType::Warning, message, context);
}
void Debug::LogError(const std::string& message, const Object* context) {
    Write(LogType::Error, message, context);
}
void Debug::LogWithTag(LogType type, const std::string& tag, const std::string& message,
                       const Object* context) {
    Write(type, message, context, tag);
}
void Debug::LogException(const std::exception_ptr& error, const Object* context) {
    Write(LogType::Exception, qx::DescribeException(error), context);
}
void Debug::LogException(const std::exception& error, const Object* context) {
    Write(LogType::Exception, qx::DescribeException(error), context);
}

std::vector<LogEntry> Debug::Entries() {
    std::lock_guard lock(C().mutex);
    // The copy is made before the lock is released, as the return value is built before local
    // variables are destroyed.
    return C().entries;
}

// Matches the exact level, so asking for Error does not return Exception entries. The texts
// include the tag prefix.
std::vector<std::string> Debug::Messages(LogType type) {
    auto& c = C();
    std::lock_guard lock(c.mutex);
    std::vector<std::string> out;
    for (auto& e : c.entries)
        if (e.type == type) out.push_back(e.message);
    return out;
}

void Debug::ClearEntries() {
    std::lock_guard lock(C().mutex);
    C().entries.clear();
}

void Debug::SetEcho(bool echo) {
    std::lock_guard lock(C().mutex);
    C().echo = echo;
}

// Neither stores an entry nor calls listeners; a caller that wants the line in the log has to log
// it as well.
void Debug::Show(LogType type, const std::string& message) {
    std::lock_guard lock(C().mutex);
    if (!C().echo) std::fprintf(stderr, "[%s] %s\n", Label(type), message.c_str());
}

uint64_t Debug::AddListener(std::function<void(const LogEntry&)> listener) {
    auto& c = C();
    std::lock_guard lock(c.mutex);
    // Ids start at 1 and only grow, so 0 is never a valid id and a caller can use it for "no
    // listener".
    uint64_t id = c.nextId++;
    auto entry = std::make_shared<Listener>();
    entry->id = id;
    entry->fn = std::move(listener);
    c.listeners.push_back(std::move(entry));
    return id;
}

// An unknown id changes nothing, so removing twice is harmless. The call does not wait for a
// listener that is already running on another thread.
void Debug::RemoveListener(uint64_t id) {
    auto& c = C();
    std::lock_guard lock(c.mutex);
    std::erase_if(c.listeners, [id](const auto& l) {
        if (l->id != id) return false;
        l->alive = false;
        return true;
    });
}

}  // namespace engine

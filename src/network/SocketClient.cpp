#include "network/SocketClient.h"

#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <asio.hpp>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <thread>
#include <utility>

#include "base/StaticReset.h"
#include "framework/EngineConsole.h"
#include "framework/XLogger.h"
#include "netrecords/QXAddress.h"
#include "netrecords/QXURL.h"
#include "network/NetHost.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "utility/QXRegex.h"

namespace qx {

using asio::ip::tcp;

namespace {

constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::min() / 4;
// Bytes that reads may take one after another in one strand pass while each fills what it was
// given: other work on the strand (sends, the heartbeat) still gets its turn during a large frame.
constexpr size_t kBytesInARow = size_t(1) << 20;
// Connections a request may go out on without an answer before the player is told.
constexpr int32_t kMostSends = 3;

bool Ready(tcp::socket& socket, short events) {
    pollfd fd{socket.native_handle(), events, 0};
    const int rc = ::poll(&fd, 1, 0);
    if (rc < 0) throw std::system_error(errno, std::generic_category(), "poll");
    return rc > 0 && (fd.revents & (events | POLLHUP | POLLERR)) != 0;
}

void LogFailure(const std::exception& e) { XLogger::LogException(e); }

// A failure that says the connection is gone (reset, broken, closed under a send): the operations
// that follow on it fail the same way.
bool IsConnectionGone(const std::exception& e) {
    const auto* failure = dynamic_cast<const std::system_error*>(&e);
    if (!failure) return false;
    const auto& code = failure->code();
    return code == asio::error::connection_reset || code == asio::error::broken_pipe ||
           code == asio::error::connection_aborted || code == asio::error::not_connected ||
           code == asio::error::eof || code == asio::error::shut_down;
}

// The texts of a large response (up to the frame limit, 32 MiB) are blocks above glibc's default
// mmap threshold: each was mapped, faulted in page by page while it was copied out of the frame
// and unmapped when the answer went, which cost more than the receive itself. A thread's own arena
// does no better: a block that does not fit its first heap gets a heap of its own, which is
// unmapped as soon as the block is freed. So, once per process, before the first connection: blocks
// up to the frame limit come from the heap (32 MiB is the most glibc takes), every thread allocates
// from the one main heap, and up to twice the frame limit may stay free at its top for the next
// large answer.
void KeepLargeBlocksInTheHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_ARENA_MAX, 1);
    });
}

}  // namespace

struct SocketClient::Impl {
    asio::io_context io;
    asio::strand<asio::io_context::executor_type> strand{io.get_executor()};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread ioThread;

    // Socket state: touched only on the strand.
    std::shared_ptr<tcp::socket> socket;
    std::shared_ptr<tcp::resolver> resolver;
    uint64_t generation = 0;
    std::shared_ptr<const QXURL> url;
    std::shared_ptr<NetMgr> net;
    // The caller's side: the manager the last check bound, so a check asks the strand (a thread
    // round trip every frame) only when the manager changed.
    std::weak_ptr<NetMgr> checkedNet;
    FrameBytes lastSendData;
    std::vector<uint8_t> receiveBuffer = std::vector<uint8_t>(16384);
    int64_t lastestConnectTime = kLongAgo, lastestSendTime = kLongAgo,
            lastestReceiveTime = kLongAgo;
    int64_t lastestSendHeartBeatTime = kLongAgo, lastestSRTime = kLongAgo;
    int32_t retry_count_connect = 0, retry_count_send = 0, retry_count_receive = 0,
            retry_count_error = 0;
    int32_t addressIndex = 0, nullPackageCount = 0;
    int32_t errorRetryConnectDelayTime = NetSetting::delay_reconnect_base;
    // When a frame that stopped arriving was last given up on.
    int64_t lastStallTime = kLongAgo;

    // On the login road every request is answered: a frame sent there waits for its answer, and
    // one whose connection is lost first goes out again, first, on the next connection.
    struct SentFrame {
        FrameBytes bytes;
        int32_t sends = 0;
        bool wantsAnswer = false;
        int64_t sentAt = 0;
    };
    std::deque<SentFrame> unanswered, resend;
    // Of lastSendData: connections it went out on before, and whether it wants an answer.
    int32_t pendingSends = 0;
    bool pendingWantsAnswer = false;
    // The manager's counts of frames heard and answered, as last looked at.
    uint64_t heardSeen = 0, answersSeen = 0;
    // When the last answer given up on was awaited from.
    int64_t lastAnswerWait = kLongAgo;
    // Connections lost one after another without a word from the server, and the time before
    // which the next attempt waits.
    int32_t lostConnections = 0;
    int64_t reconnectAt = kLongAgo;
    // A close or a reset has been logged: the failures after it on the dead connection, and the
    // same on the next ones, are not logged again until the server has been heard.
    bool lossLogged = false;

    // Flags read from other threads as whole values.
    std::atomic<bool> mIsConnected{false}, mIsSending{false}, mIsReceiving{false},
        mIsReseting{false};
    std::atomic<bool> isRunning{false}, isQuit{false};
    // An operation is really outstanding on the socket (never two writes or two reads at once).
    bool sendInFlight = false, receiveInFlight = false;
    // A wait for the socket to become readable is outstanding.
    bool readWaitArmed = false;

    // Workers: the current one and those asked to stop (joined later, never from themselves).
    std::mutex workerLock;
    std::shared_ptr<std::jthread> worker;
    std::shared_ptr<std::atomic<bool>> workerAlive;
    std::vector<std::shared_ptr<std::jthread>> retired;

    std::atomic<uint64_t> passes{0};

    // The observer and the calls of it in progress: replacing it waits for them to end.
    std::mutex observerLock;
    std::condition_variable observerIdle;
    std::shared_ptr<const Observer> observer;
    int observerCalls = 0;
    std::thread::id observerThread;

    Impl() {
        KeepLargeBlocksInTheHeap();
        ioThread = std::thread([this] { io.run(); });
    }

    ~Impl() {
        isQuit = true;
        isRunning = false;
        std::vector<std::shared_ptr<std::jthread>> all;
        {
            std::lock_guard lock(workerLock);
            if (worker) all.push_back(worker);
            for (auto& r : retired) all.push_back(r);
            worker.reset();
            retired.clear();
        }
        for (auto& w : all) {
            w->request_stop();
            if (w->joinable() && w->get_id() != std::this_thread::get_id()) w->join();
        }
        OnStrand([this] { DisconnectNow(); });
        work.reset();
        io.stop();
        if (ioThread.joinable()) ioThread.join();
    }

    template <class F>
    void OnStrand(F&& fn) {
        if (strand.running_in_this_thread()) {
            fn();
            return;
        }
        std::promise<void> done;
        auto future = done.get_future();
        asio::post(strand, [&] {
            try {
                fn();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        future.get();
    }

    void Notify(const std::string& event, const uint8_t* data, size_t size) {
        std::shared_ptr<const Observer> fn;
        {
            std::lock_guard lock(observerLock);
            if (!observer) return;
            fn = observer;
            ++observerCalls;
            observerThread = std::this_thread::get_id();
        }
        auto finish = [&] {
            fn.reset();
            std::lock_guard lock(observerLock);
            --observerCalls;
            observerIdle.notify_all();
        };
        try {
            (*fn)(event, data, size);
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }

    void ReplaceObserver(Observer next) {
        auto fn = next ? std::make_shared<const Observer>(std::move(next)) : nullptr;
        std::unique_lock lock(observerLock);
        observer = std::move(fn);
        // From inside a call the caller is that call: it cannot wait for itself.
        if (observerCalls > 0 && observerThread == std::this_thread::get_id()) return;
        observerIdle.wait(lock, [&] { return observerCalls == 0; });
    }

    // ----- worker -----

    void StartWorker() {
        std::vector<std::shared_ptr<std::jthread>> ended;
        {
            std::lock_guard lock(workerLock);
            isRunning = true;
            if (worker && workerAlive && *workerAlive) return;
            if (worker) retired.push_back(std::move(worker));
            TakeRetiredLocked(ended);
            auto alive = std::make_shared<std::atomic<bool>>(true);
            workerAlive = alive;
            worker = std::make_shared<std::jthread>(
                [this, alive](std::stop_token stop) { WorkerLoop(stop, alive); });
        }
        // Joined outside the lock: a worker takes it on its way out.
        for (auto& w : ended)
            if (w->joinable()) w->join();
    }

    void TakeRetiredLocked(std::vector<std::shared_ptr<std::jthread>>& out) {
        for (auto it = retired.begin(); it != retired.end();) {
            if ((*it)->get_id() == std::this_thread::get_id()) {
                ++it;
                continue;
            }
            (*it)->request_stop();
            out.push_back(std::move(*it));
            it = retired.erase(it);
        }
    }

    // Waits for the stopped workers to end, so no pass of theirs is still running when this
    // returns. Not from the strand, which a pass in progress waits for.
    void JoinStoppedWorkers() {
        if (strand.running_in_this_thread()) return;
        std::vector<std::shared_ptr<std::jthread>> ended;
        {
            std::lock_guard lock(workerLock);
            TakeRetiredLocked(ended);
        }
        for (auto& w : ended)
            if (w->joinable()) w->join();
    }

    void StopWorker() {
        isRunning = false;
        std::lock_guard lock(workerLock);
        if (worker) {
            worker->request_stop();
            retired.push_back(std::move(worker));
        }
        workerAlive.reset();
    }

    void WorkerLoop(std::stop_token stop, std::shared_ptr<std::atomic<bool>> alive) {
        std::mutex sleepLock;
        std::condition_variable_any sleeper;
        while (!stop.stop_requested()) {
            if (!isRunning) {
                // Decided under the lock that StartWorker checks under: a start that comes while
                // this loop is ending either sees it ended or keeps it running.
                std::lock_guard lock(workerLock);
                if (!isRunning) {
                    *alive = false;
                    return;
                }
            }
            try {
                OnStrand([this] { Pass(); });
            } catch (const std::exception& e) {
                LogFailure(e);
            }
            ++passes;
            std::unique_lock lock(sleepLock);
            sleeper.wait_for(
                lock, stop,
                std::chrono::milliseconds(std::max(1, NetSetting::duration_sleep.load())),
                [] { return false; });
        }
        std::lock_guard lock(workerLock);
        *alive = false;
    }

    // One pass of the worker, on the strand.
    void Pass() {
        if (mIsReseting || !isRunning) return;
        if (!net) return;
        const int64_t now = NetClock::NowMs();
        NoteAnswers();
        if (mIsConnected) {
            if ((net->NeedSend() || lastSendData || !resend.empty()) && socket) {
                if (!mIsSending && now - lastestSendTime >= NetSetting::duration_send)
                    BeginSendData();
                else if (mIsSending && now - lastestSendTime >= NetSetting::timeout_send)
                    RetrySend();
            }
            if (!mIsConnected) return;
            if (!mIsReceiving && now - lastestReceiveTime >= NetSetting::duration_receive)
                BeginReceiveData();
            else if (mIsReceiving && now - lastestReceiveTime >= NetSetting::timeout_receive)
                RetryReceive();
            if (!mIsConnected) return;
            CheckStalledFrame(now);
            if (!mIsConnected) return;
            CheckUnanswered(now);
            if (!mIsConnected) return;
            auto host = NetHost::Get();
            if (now - lastestSRTime >= NetSetting::timeout_reset) {
                if (host && host->IsConnectedToGameServer()) resetToRelogin();
            } else if (host && host->IsLogined() &&
                       now - lastestSendHeartBeatTime >= NetSetting::duration_heartbeat) {
                lastestSendHeartBeatTime = now;
                net->Heartbeat();
            }
        } else if (url && now - lastestConnectTime >= errorRetryConnectDelayTime &&
                   now >= reconnectAt) {
            reconnectAt = kLongAgo;
            RetryConnect();
        }
    }

    bool OnLoginRoad() const {
        auto host = NetHost::Get();
        return host && !host->IsConnectedToGameServer();
    }

    // Frames the manager has read since the last look: a word from the server ends a series of
    // losses; each answer answers the oldest frame waiting (the server answers in order).
    void NoteAnswers() {
        if (!net) return;
        const uint64_t heard = net->Heard(), answers = net->Answers();
        if (heard != heardSeen) {
            heardSeen = heard;
            lostConnections = 0;
            lossLogged = false;
        }
        // A new manager counts from 0.
        answersSeen = std::min(answersSeen, answers);
        for (; answersSeen < answers; ++answersSeen)
            if (!unanswered.empty()) unanswered.pop_front();
    }

    // True the first time in a series that a connection is found closed or reset.
    bool FirstLoss() { return !std::exchange(lossLogged, true); }

    // A failed socket operation: one that says the connection is gone is logged once, the ones
    // after it on the dead connection (and on the next ones, until the server is heard) are only
    // counted.
    void LogOperationFailure(const std::exception& e) {
        if (!IsConnectionGone(e) || FirstLoss()) LogFailure(e);
    }

    // A request on the login road whose answer does not come while nothing else comes either: the
    // connection is taken as stalled, like a frame that stops arriving.
    void CheckUnanswered(int64_t now) {
        if (unanswered.empty() || mIsReceiving) return;
        if (!OnLoginRoad()) {
            unanswered.clear();
            return;
        }
        // A frame on its way is the stalled-frame rule's.
        if (net->BufferedInData() > 0) return;
        const int64_t since = std::max({unanswered.front().sentAt, lastestSRTime, lastAnswerWait});
        if (now - since < NetSetting::timeout_receive) return;
        if (ReadWaiting()) return;
        lastAnswerWait = now;
        console::Tell(LogLevel::Error,
                      "Receive Error [no answer for " + std::to_string(now - since) + " ms]");
        RetryReceive();
    }

    int64_t ReconnectWait(int32_t losses) const {
        const int64_t most = std::max<int64_t>(NetSetting::delay_reconnect_max, 0);
        int64_t wait = std::max<int64_t>(NetSetting::delay_reconnect_base, 0);
        for (int32_t i = 1; i < losses && wait < most; ++i) wait *= 2;
        return std::min(wait, most);
    }

    // A live connection is given up. What it sent without an answer goes out again first on the
    // next connection; the first loss reconnects at once, each further one before the server says
    // anything waits longer. False when there is no attempt now (it waits, or the client gave up).
    bool LoseConnection() {
        NoteAnswers();
        if (!KeepUnanswered()) return false;
        if (++lostConnections < 2) return true;
        DisconnectNow();
        reconnectAt = NetClock::NowMs() + ReconnectWait(lostConnections - 1);
        return false;
    }

    // False when a request has gone without an answer on kMostSends connections: the player is
    // asked to log in again.
    bool KeepUnanswered() {
        if (unanswered.empty()) return true;
        std::deque<SentFrame> again;
        again.swap(unanswered);
        for (const auto& f : again)
            if (f.sends >= kMostSends) {
                console::Tell(LogLevel::Error, "Receive Error [no answer to a request sent on " +
                                                   std::to_string(f.sends) + " connections]");
                resetToRelogin();
                return false;
            }
        // Sent before the pending frame was taken, so they go before it; frames not yet sent
        // again follow.
        if (lastSendData) again.push_back({lastSendData, pendingSends, pendingWantsAnswer, 0});
        for (auto& f : resend) again.push_back(std::move(f));
        lastSendData = again.front().bytes;
        pendingSends = again.front().sends;
        pendingWantsAnswer = again.front().wantsAnswer;
        again.pop_front();
        resend = std::move(again);
        return true;
    }

    void ForgetSentFrames() {
        unanswered.clear();
        resend.clear();
        pendingSends = 0;
        pendingWantsAnswer = false;
        lostConnections = 0;
        reconnectAt = kLongAgo;
        lossLogged = false;
    }

    // ----- connect -----

    void RetryConnect() {
        if (mIsConnected && !LoseConnection()) return;
        ++retry_count_connect;
        errorRetryConnectDelayTime += NetSetting::delay_reconnect_addition;
        if (retry_count_connect >= NetSetting::retry_max_connect) {
            resetToRelogin();
            return;
        }
        const size_t count = url && url->get_Address() ? url->get_Address()->size() : 0;
        addressIndex =
            count == 0 ? 0 : static_cast<int32_t>((static_cast<size_t>(addressIndex) + 1) % count);
        BeginConnect();
    }

    void BeginConnect() {
        if (!url) return;
        DisconnectNow();
        lastestConnectTime = NetClock::NowMs();
        // A partial frame of the previous connection must not prefix this one's bytes.
        if (net) net->ClearInData();
        const uint64_t gen = generation;
        try {
            const auto& list = url->get_Address();
            if (!list || addressIndex < 0 || static_cast<size_t>(addressIndex) >= list->size())
                throw std::out_of_range("Index was out of range.");
            const auto& address = (*list)[static_cast<size_t>(addressIndex)];
            if (!address) throw std::invalid_argument("address is null");
            const std::string ip = address->get_Ip().value_or(std::string());
            // A port outside 16 bits would wrap round to some other port.
            const int32_t portNumber = address->get_Port();
            if (portNumber < 1 || portNumber > 65535)
                throw std::out_of_range("Port " + std::to_string(portNumber) + " of address " + ip +
                                        " is outside 1..65535");
            const auto port = static_cast<uint16_t>(portNumber);
            if (utility::Regex::IsIPv4(ip) || utility::Regex::IsIPv6(ip)) {
                StartConnect(gen, tcp::endpoint(asio::ip::make_address(ip), port));
                return;
            }
            resolver = std::make_shared<tcp::resolver>(strand);
            auto keep = resolver;
            resolver->async_resolve(
                ip, std::to_string(port),
                asio::bind_executor(strand, [this, gen, keep](const asio::error_code& ec,
                                                              tcp::resolver::results_type r) {
                    (void)keep;  // the resolver lives until its completion
                    if (gen != generation) return;
                    try {
                        if (ec) throw std::system_error(ec, "resolve");
                        if (r.empty()) throw std::runtime_error("No such host is known");
                        StartConnect(gen, r.begin()->endpoint());
                    } catch (const std::exception& e) {
                        LogFailure(e);
                        RetryConnect();
                    }
                }));
        } catch (const std::exception& e) {
            LogFailure(e);
            RetryConnect();
        }
    }

    void StartConnect(uint64_t gen, const tcp::endpoint& endpoint) {
        auto s = std::make_shared<tcp::socket>(strand);
        s->open(endpoint.protocol());
        // Reads and writes are made right after the poll finds the socket ready: never blocking.
        s->non_blocking(true);
        s->set_option(tcp::no_delay(true));
        s->set_option(asio::socket_base::keep_alive(true));
        s->set_option(asio::socket_base::linger(false, 0));
        socket = s;
        std::ostringstream text;
        text << endpoint;
        Notify("connect", reinterpret_cast<const uint8_t*>(text.str().data()), text.str().size());
        s->async_connect(endpoint,
                         asio::bind_executor(strand, [this, gen, s](const asio::error_code& ec) {
                             EndConnected(gen, s, ec);
                         }));
    }

    void EndConnected(uint64_t gen, const std::shared_ptr<tcp::socket>& s,
                      const asio::error_code& ec) {
        if (gen != generation || s != socket) {
            asio::error_code ignored;
            s->close(ignored);
            return;
        }
        if (ec) {
            asio::error_code ignored;
            s->close(ignored);
            socket.reset();
            mIsConnected = false;
            return;
        }
        retry_count_connect = 0;
        mIsConnected = true;
        lastestSRTime = lastestSendHeartBeatTime = NetClock::NowMs();
        errorRetryConnectDelayTime = NetSetting::delay_reconnect_base;
        Notify("connected", nullptr, 0);
        // The first bytes of an answer wake the read as all later ones do, not the next pass.
        if (mIsConnected && socket == s) AwaitReadable();
    }

    void DisconnectNow() {
        mIsConnected = false;
        mIsSending = false;
        mIsReceiving = false;
        sendInFlight = false;
        receiveInFlight = false;
        readWaitArmed = false;
        ++generation;
        if (resolver) {
            resolver->cancel();
            resolver.reset();
        }
        if (socket) {
            asio::error_code ignored;
            if (socket->is_open()) socket->shutdown(tcp::socket::shutdown_both, ignored);
            socket->close(ignored);
            socket.reset();
        }
    }

    // ----- send -----

    void BeginSendData() {
        try {
            if (!lastSendData && !resend.empty()) {
                lastSendData = resend.front().bytes;
                pendingSends = resend.front().sends;
                pendingWantsAnswer = resend.front().wantsAnswer;
                resend.pop_front();
            }
            if (!lastSendData) {
                lastSendData = net->encode(pendingWantsAnswer);
                pendingSends = 0;
                if (!lastSendData) return;
            }
            if (!Ready(*socket, POLLOUT)) return;
            lastestSendTime = NetClock::NowMs();
            mIsSending = true;
            sendInFlight = true;
            const uint64_t gen = generation;
            auto frame = lastSendData;
            auto s = socket;
            asio::post(strand, [this, gen, frame, s] { WriteNow(gen, frame, s); });
        } catch (const std::exception& e) {
            LogOperationFailure(e);
            RetryError();
        }
    }

    // The poll found the socket writable: as much as fits is written at once, so a broken
    // connection fails this very send. Only the rest of a frame larger than the socket's buffer
    // waits for the reactor, which then sees the buffer drain or the connection break. (An
    // asynchronous write started after a failure has been reported would wait for ever.)
    void WriteNow(uint64_t gen, const FrameBytes& frame, const std::shared_ptr<tcp::socket>& s) {
        if (gen != generation) return;
        asio::error_code ec;
        size_t written = s->write_some(asio::buffer(*frame), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            written = 0;
            ec.clear();
        }
        if (ec || written == frame->size()) {
            EndSendData(gen, frame, ec);
            return;
        }
        // The composed write goes on writing through the socket after a partial write, so the
        // socket lives until the write's completion even when a disconnect drops it.
        asio::async_write(
            *s, asio::buffer(frame->data() + written, frame->size() - written),
            asio::bind_executor(strand, [this, gen, frame, s](const asio::error_code& e, size_t) {
                EndSendData(gen, frame, e);
            }));
    }

    void EndSendData(uint64_t gen, const FrameBytes& frame, const asio::error_code& ec) {
        if (gen != generation) return;
        sendInFlight = false;
        if (ec) {
            LogOperationFailure(std::system_error(ec, "send"));
            RetryError();
            return;
        }
        Notify("sent", frame->data(), frame->size());
        if (lastSendData == frame) {
            if (pendingWantsAnswer && OnLoginRoad())
                unanswered.push_back({frame, pendingSends + 1, true, NetClock::NowMs()});
            lastSendData.reset();
            pendingSends = 0;
            pendingWantsAnswer = false;
        }
        mIsSending = false;
        retry_count_send = 0;
        retry_count_error = 0;
    }

    void RetrySend() {
        ++retry_count_send;
        if (retry_count_send < NetSetting::retry_max_send) {
            // A write still outstanding keeps going; only a finished one is started again.
            if (sendInFlight) {
                lastestSendTime = NetClock::NowMs();
                return;
            }
            mIsSending = false;
            BeginSendData();
        } else {
            RetryConnect();
        }
    }

    // ----- receive -----

    void BeginReceiveData() {
        try {
            if (!socket || !Ready(*socket, POLLIN)) return;
            StartReceive();
        } catch (const std::exception& e) {
            LogOperationFailure(e);
            RetryError();
        }
    }

    // The poll found bytes (or the peer's close) waiting, so the read cannot block: it runs on the
    // strand behind what is queued there. An asynchronous read would wait for the reactor's next
    // edge, and a close that has been read once gives none: a read after it would never end.
    void StartReceive() {
        BeginRead();
        const uint64_t gen = generation;
        asio::post(strand, [this, gen] { ReadInARow(gen); });
    }

    void BeginRead() {
        lastestReceiveTime = NetClock::NowMs();
        mIsReceiving = true;
        receiveInFlight = true;
    }

    // Reads until the socket is empty or kBytesInARow have come: after a read more is most likely
    // waiting, and a read that finds nothing costs what a poll would. Then waits for the next
    // bytes.
    void ReadInARow(uint64_t gen) {
        for (size_t taken = 0; taken < kBytesInARow;) {
            if (gen != generation || !socket) return;
            asio::error_code ec;
            // The rest of a long text goes straight to its own string; other bytes through the
            // read buffer.
            uint8_t* room = nullptr;
            size_t asked = 0;
            size_t n = 0;
            if (auto hold = net->InPlaceRoom(room, asked); room) {
                asked = std::min(asked, kBytesInARow - taken);
                n = socket->read_some(asio::buffer(room, asked), ec);
            } else {
                room = receiveBuffer.data();
                n = socket->read_some(asio::buffer(receiveBuffer), ec);
            }
            if (ec == asio::error::would_block || ec == asio::error::try_again) {
                receiveInFlight = false;
                mIsReceiving = false;
                // The socket is empty: the next bytes wake the read, not a later pass.
                if (mIsConnected) AwaitReadable();
                return;
            }
            taken += n;
            if (!EndReceiveData(gen, ec, room, n, room != receiveBuffer.data(),
                                taken < kBytesInARow))
                return;
        }
    }

    // Bytes that came while this client was not reading (its thread not scheduled on a busy
    // machine, the reactor's wake-up still queued behind this pass, or a receive pace longer than
    // the time-out) are not the server's silence: they are read now, and the time-out waits.
    bool ReadWaiting() {
        try {
            if (!socket || !Ready(*socket, POLLIN)) return false;
        } catch (const std::exception& e) {
            LogOperationFailure(e);
            RetryError();
            return true;
        }
        StartReceive();
        return true;
    }

    // Part of a frame has come and the rest stops coming: a receive that makes no progress for the
    // receive time-out fails like one that does not complete. A receive in flight has its own
    // time-out.
    void CheckStalledFrame(int64_t now) {
        if (mIsReceiving) return;
        const int64_t since = std::max(lastestSRTime, lastStallTime);
        if (now - since < NetSetting::timeout_receive) return;
        const size_t buffered = net->BufferedInData();
        if (buffered == 0) return;
        if (ReadWaiting()) return;
        lastStallTime = now;
        console::Tell(LogLevel::Error, "Receive Error [no progress for " +
                                           std::to_string(now - since) + " ms with " +
                                           std::to_string(buffered) +
                                           " bytes of an unfinished frame]");
        RetryReceive();
    }

    // True when `again` asked for the next read in a row and it may follow.
    // `data`: where the n bytes were read, the read buffer or (inPlace) a text's own string.
    bool EndReceiveData(uint64_t gen, const asio::error_code& ec, const uint8_t* data, size_t n,
                        bool inPlace, bool again) {
        if (gen != generation) return false;
        receiveInFlight = false;
        try {
            if (ec == asio::error::eof || (!ec && n == 0)) {
                const int32_t before = nullPackageCount++;
                if (FirstLoss()) {
                    const size_t buffered = net->BufferedInData();
                    console::Tell(LogLevel::Warning,
                                  "Receive Error [the server closed the connection" +
                                      (buffered ? " with " + std::to_string(buffered) +
                                                      " bytes of an unfinished frame"
                                                : std::string()) +
                                      "]");
                }
                if (before >= NetSetting::maxNullPackageCount) RetryConnect();
                return false;
            }
            if (ec) throw std::system_error(ec, "receive");
            nullPackageCount = 0;
            lastestSRTime = NetClock::NowMs();
            Notify("received", data, n);
            const bool framed = inPlace ? net->AddInPlace(n) : net->AddInData(data, 0, n);
            NoteAnswers();
            if (!framed) {
                // An impossible frame length: the stream cannot be resynchronised. The bytes are
                // no frame at all, which a person waiting on the retries wants to know at once.
                Notify("bad frame", data, n);
                RetryConnect();
                return false;
            }
            mIsReceiving = false;
            retry_count_receive = 0;
            retry_count_error = 0;
            if (!socket || !mIsConnected || gen != generation) return false;
            if (again) {
                lastestReceiveTime = NetClock::NowMs();
                mIsReceiving = true;
                receiveInFlight = true;
                return true;
            }
            // Bytes already waiting are read at once, and the next ones as soon as they come:
            // the socket bounds the rate, not the pass.
            if (Ready(*socket, POLLIN))
                StartReceive();
            else
                AwaitReadable();
        } catch (const std::exception& e) {
            LogOperationFailure(e);
            RetryError();
        }
        return false;
    }

    // Wakes the receive when the reactor sees bytes arrive: armed from the connect on and after
    // every read that empties the socket. A close is read through this once and then left to the
    // pass's receive time-out.
    void AwaitReadable() {
        if (readWaitArmed) return;
        readWaitArmed = true;
        const uint64_t gen = generation;
        auto s = socket;
        s->async_wait(tcp::socket::wait_read,
                      asio::bind_executor(strand, [this, gen, s](const asio::error_code& ec) {
                          if (gen != generation) return;
                          readWaitArmed = false;
                          if (ec || socket != s || !mIsConnected || mIsReceiving || receiveInFlight)
                              return;
                          try {
                              // Already on the strand: read at once (a read that finds the bytes
                              // taken waits on).
                              BeginRead();
                              ReadInARow(gen);
                          } catch (const std::exception& e) {
                              LogOperationFailure(e);
                              RetryError();
                          }
                      }));
    }

    void RetryReceive() {
        ++retry_count_receive;
        if (retry_count_receive < NetSetting::retry_max_receive) {
            if (receiveInFlight) {
                lastestReceiveTime = NetClock::NowMs();
                return;
            }
            mIsReceiving = false;
            BeginReceiveData();
        } else {
            RetryConnect();
        }
    }

    void RetryError() {
        ++retry_count_error;
        if (retry_count_error >= NetSetting::retry_max_error) RetryConnect();
    }

    void resetToRelogin() {
        DisconnectNow();
        addressIndex = 0;
        lastSendData.reset();
        ForgetSentFrames();
        url.reset();
        retry_count_connect = 0;
        retry_count_error = 0;
        isRunning = false;
        mIsSending = false;
        mIsReceiving = false;
        mIsReseting = true;
        if (auto host = NetHost::Get()) host->Relogin();
    }
};

namespace {
struct Holder {
    std::mutex mutex;
    std::unique_ptr<SocketClient> client;
    Holder() {
        RegisterStaticReset([this] {
            std::unique_ptr<SocketClient> old;
            {
                std::lock_guard lock(mutex);
                old = std::move(client);
            }
        });
    }
};
Holder& holder() {
    static Holder h;
    return h;
}
}  // namespace

SocketClient& SocketClient::instance() {
    auto& h = holder();
    std::lock_guard lock(h.mutex);
    if (!h.client) h.client = std::make_unique<SocketClient>();
    return *h.client;
}

SocketClient::SocketClient() : impl_(std::make_unique<Impl>()) {}
SocketClient::~SocketClient() = default;

void SocketClient::Connect(std::shared_ptr<const QXURL> url) {
    // The manager in use now: a soft restart releases the old one and makes a new one, which the
    // client must serve instead.
    auto net = NetMgr::InstancePtr();
    impl_->OnStrand([&] {
        impl_->url = std::move(url);
        impl_->addressIndex = 0;
        impl_->mIsReseting = false;
        impl_->errorRetryConnectDelayTime = NetSetting::delay_reconnect_base;
        // Requests sent before belong to the endpoint left.
        impl_->ForgetSentFrames();
        impl_->net = std::move(net);
    });
    impl_->StartWorker();
}

void SocketClient::CheckState() {
    if (impl_->isQuit) return;
    // Follows a replaced manager; a client without one takes the current one (made on demand).
    std::shared_ptr<NetMgr> net;
    if (NetMgr::HasInstance()) net = NetMgr::InstancePtr();
    if (!net || net != impl_->checkedNet.lock()) {
        bool bound = false;
        impl_->OnStrand([&] {
            if (net) impl_->net = net;
            bound = impl_->net != nullptr;
        });
        if (!bound) {
            net = NetMgr::InstancePtr();
            impl_->OnStrand([&] { impl_->net = net; });
        }
        impl_->checkedNet = net;
    }
    bool start = false;
    {
        std::lock_guard lock(impl_->workerLock);
        start = !impl_->worker || !impl_->isRunning || !impl_->workerAlive || !*impl_->workerAlive;
    }
    if (start) impl_->StartWorker();
}

bool SocketClient::IsConnected() const { return impl_->mIsConnected; }

void SocketClient::Disconnect() {
    impl_->OnStrand([&] { impl_->DisconnectNow(); });
}

void SocketClient::Reset() {
    StopALL();
    impl_->OnStrand([&] {
        impl_->DisconnectNow();
        impl_->lastSendData.reset();
        impl_->ForgetSentFrames();
        impl_->addressIndex = 0;
        impl_->retry_count_connect = 0;
        impl_->retry_count_error = 0;
        impl_->isRunning = false;
        impl_->mIsReseting = false;
        impl_->mIsSending = false;
        impl_->mIsReceiving = false;
    });
}

void SocketClient::Release() {
    impl_->isRunning = false;
    Disconnect();
}

void SocketClient::StopALL() { impl_->StopWorker(); }

void SocketClient::Quit() {
    impl_->isQuit = true;
    StopALL();
    // A pass that was running goes on with the managers and pools; once Quit returns, none does.
    impl_->JoinStoppedWorkers();
    impl_->ReplaceObserver(nullptr);
}

SocketClient::State SocketClient::Snapshot() {
    State s;
    impl_->OnStrand([&] {
        auto& i = *impl_;
        s.retry_count_connect = i.retry_count_connect;
        s.retry_count_send = i.retry_count_send;
        s.retry_count_receive = i.retry_count_receive;
        s.retry_count_error = i.retry_count_error;
        s.addressIndex = i.addressIndex;
        s.nullPackageCount = i.nullPackageCount;
        s.errorRetryConnectDelayTime = i.errorRetryConnectDelayTime;
        s.hasUrl = i.url != nullptr;
        s.mIsConnected = i.mIsConnected;
        s.mIsReseting = i.mIsReseting;
        s.hasPendingFrame = i.lastSendData != nullptr;
        s.unansweredFrames = i.unanswered.size();
        s.resendFrames = i.resend.size();
        s.lostConnections = i.lostConnections;
    });
    s.isRunning = impl_->isRunning;
    s.isQuit = impl_->isQuit;
    s.passes = impl_->passes;
    std::lock_guard lock(impl_->workerLock);
    s.workerAlive = impl_->worker && impl_->workerAlive && *impl_->workerAlive;
    return s;
}

void SocketClient::SetObserver(Observer observer) { impl_->ReplaceObserver(std::move(observer)); }

}  // namespace qx

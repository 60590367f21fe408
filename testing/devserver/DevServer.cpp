/*
 * Runs a small TCP server on one asio thread. Accept turns each connection into a SessionImpl,
 * whose bytes go from Read through Cut and Check to the installed handler; replies come back
 * through a queue that Pump writes out one item at a time. Session state is touched on that thread
 * only, so the public session calls post their work to it, while settings and records shared with
 * callers sit behind the lock in Impl. Listen and Stop post to the same thread and wait for the
 * result, so neither may be called from a handler or accept callback. Listen has to come before
 * Stop, which ends the thread for good.
 */
#include "testing/devserver/DevServer.h"

#include <array>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <future>
#include <thread>

#include "network/NetSetting.h"
#include "network/QXIOUtils.h"
#include "thrift/Protocol.h"

namespace qx::devserver {

using asio::ip::tcp;

struct DevServer::Impl : std::enable_shared_from_this<DevServer::Impl> {
    std::string salt;
    asio::io_context io;
    // Keeps run() from returning while nothing is pending, as before the first Listen.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;
    // Held by pointer because a pending accept keeps a reference to its acceptor, which must not
    // move when the vector grows.
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    bool v6 = false;
    // Compared with the frame's length field, which leaves out its own four bytes: 1 << 25 is
    // 33554432.
    size_t maxFrame = 1 << 25;
    // Atomic because Check reads it on the server's thread without taking the lock.
    std::atomic<bool> answerHeartbeats{true};

    // Guards the members from here down to the session list.
    mutable std::mutex lock;
    Handler handler;
    OnAccept onAccept;
    std::vector<ReceivedFrame> frames;
    std::vector<std::string> errors;
    int connections = 0;
    // Weak, so the list keeps no finished session alive; a running one is held by its own pending
    // operations.
    std::vector<std::weak_ptr<Session>> sessions;

    // Takes the lock itself, and the mutex is not recursive, so the caller must not hold it.
    void Error(std::string text) {
        std::lock_guard g(lock);
        errors.push_back(std::move(text));
    }
};

namespace {

class SessionImpl final : public Session {
  public:
    SessionImpl(std::shared_ptr<DevServer::Impl> server, tcp::socket socket, int index)
        : server_(std::move(server)),
          socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          index_(index) {}

    // Separate from the constructor because Read calls shared_from_this, which works only once a
    // shared_ptr owns the session.
    void Start() { Read(); }

    void Send(std::vector<uint8_t> bytes, size_t piece, std::chrono::milliseconds pause) override {
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        asio::post(
            socket_.get_executor(), [self, bytes = std::move(bytes), piece, pause]() mutable {
                // With piece 0 the step is the whole size and the loop runs once. Ten bytes with
                // piece 4 become items of 4, 4 and 2 bytes, each with its own pause; an empty
                // vector queues nothing.
                const size_t step = piece == 0 ? std::max<size_t>(bytes.size(), 1) : piece;
                for (size_t at = 0; at < bytes.size(); at += step) {
                    Item item;
                    item.bytes.assign(
                        bytes.begin() + static_cast<long>(at),
                        bytes.begin() + static_cast<long>(std::min(bytes.size(), at + step)));
                    item.pause = pause;
                    self->queue_.push_back(std::move(item));
                }
                self->Pump();
            });
    }

    void Close() override {
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        asio::post(socket_.get_executor(), [self] {
            Item item;
            // The close travels through the queue as an item without bytes, which places it behind
            // every earlier Send.
            item.close = true;
            self->queue_.push_back(std::move(item));
            self->Pump();
        });
    }

    void Abort() override {
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        asio::post(socket_.get_executor(), [self] {
            asio::error_code ignored;
            // Lingering for zero seconds makes the close send a reset instead of the usual orderly
            // end.
            self->socket_.set_option(asio::socket_base::linger(true, 0), ignored);
            self->socket_.close(ignored);
            self->timer_.cancel();
            self->queue_.clear();
        });
    }

    void StopReading() override {
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        // Read looks at the flag only before it starts a read, so one already pending still
        // delivers its bytes and the frames in them are handled.
        asio::post(socket_.get_executor(), [self] { self->reading_ = false; });
    }

    void ExpectSession(int32_t sessionId) override {
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        // Called from a handler, this takes effect after the current batch: frames already in the
        // buffer are still checked against the earlier id.
        asio::post(socket_.get_executor(), [self, sessionId] { self->expected_ = sessionId; });
    }

    int Index() const override { return index_; }

    // Touches the socket without posting, so it must run on the server's thread, as it does from
    // Cut and from Stop. The pending read then ends with an error and lets go of the session.
    void Shutdown() {
        asio::error_code ignored;
        socket_.close(ignored);
        timer_.cancel();
    }

  private:
    struct Item {
        std::vector<uint8_t> bytes;
        std::chrono::milliseconds pause{0};
        bool close = false;
    };

    void Read() {
        if (!reading_ || !socket_.is_open()) return;
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        // The captured pointer keeps the session alive during the read. One read runs at a time,
        // so chunk_ can be reused.
        socket_.async_read_some(asio::buffer(chunk_), [self](const asio::error_code& ec, size_t n) {
            // The peer closing also arrives here as an error; reading ends without an entry in the
            // error list.
            if (ec) return;
            self->buffer_.insert(self->buffer_.end(), self->chunk_.begin(),
                                 self->chunk_.begin() + static_cast<long>(n));
            if (self->Cut()) self->Read();
        });
    }

    // Cuts every whole request frame; false when the connection was closed for a bad frame.
    bool Cut() {
        while (buffer_.size() - consumed_ >= 4) {
            const auto length =
                static_cast<uint32_t>(QXIOUtils::byteArray2Int(buffer_.data() + consumed_));
            // The cast to unsigned turns a negative length into a huge one, so -1 becomes
            // 4294967295 and fails the upper limit. After a bad length the start of the next frame
            // is unknown, hence the connection is closed.
            if (length < 5 || length > server_->maxFrame) {
                server_->Error("request frame length out of range: " + std::to_string(length));
                Shutdown();
                return false;
            }
            // An incomplete frame stays in the buffer with its prefix uncounted, and the length is
            // read again after the next chunk. A length of 5 needs 9 bytes in all.
            if (buffer_.size() - consumed_ < length + 4) break;
            ParsedRequestFrame frame;
            std::string error;
            const uint8_t* start = buffer_.data() + consumed_;
            // Advanced before parsing, so a frame that fails to parse is skipped and the cut goes
            // on with the next one.
            consumed_ += length + 4;
            if (!ParseRequestFrame(start, length + 4, frame, &error)) {
                server_->Error("bad request frame: " + error);
                continue;
            }
            Check(frame);
        }
        // Drop what has been consumed once it is most of the buffer (keeps the cut linear).
        if (consumed_ > 0 && consumed_ * 2 >= buffer_.size()) {
            // With 6000 of 8000 bytes consumed, the other 2000 move to the front; with 3000
            // consumed, nothing moves yet. An erase thus never moves more bytes than it drops.
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(consumed_));
            consumed_ = 0;
        }
        return true;
    }

    // Failed checks are only recorded: the frame is still stored and its messages are still
    // answered, so a test has to look at Errors().
    void Check(const ParsedRequestFrame& frame) {
        if (frame.messages.empty()) server_->Error("request frame without messages");
        if (expected_ != -1 && frame.sessionId != expected_)
            server_->Error("session id " + std::to_string(frame.sessionId) + " where " +
                           std::to_string(expected_) + " was expected");
        for (const auto& m : frame.messages) {
            if (digest_.Compute(m.body, server_->salt) != m.digest)
                server_->Error("digest mismatch on a message of type " + std::to_string(m.type));
        }
        DevServer::Handler handler;
        {
            // The handler is copied here and called after the lock is released, so it may itself
            // call Frames() or SetHandler(). A handler replaced meanwhile applies from the next
            // frame.
            std::lock_guard g(server_->lock);
            server_->frames.push_back({index_, frame});
            handler = server_->handler;
        }
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        for (const auto& m : frame.messages) {
            if (m.type == 1) {
                if (server_->answerHeartbeats)
                    Send(ResponseFrame({{1, std::string(1, '\0')}}), 0,
                         std::chrono::milliseconds(0));
                // Heartbeats never reach the handler, even when answering them is switched off.
                continue;
            }
            // Runs on the server's thread, so a slow handler holds up all connections, and an
            // exception escaping it would end the process. Without a handler the message is
            // recorded but gets no answer.
            if (handler) handler(self, m, frame.sessionId);
        }
    }

    void Pump() {
        // writing_ covers both the pause and the write, so a call in between does nothing; the
        // write's completion pumps again. This keeps pieces from interleaving on the socket.
        if (writing_ || queue_.empty() || !socket_.is_open()) return;
        writing_ = true;
        auto self = std::static_pointer_cast<SessionImpl>(shared_from_this());
        auto& front = queue_.front();
        auto write = [self] {
            auto& item = self->queue_.front();
            if (item.close) {
                asio::error_code ignored;
                self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
                self->socket_.close(ignored);
                // Drops whatever was queued after the close.
                self->queue_.clear();
                self->writing_ = false;
                return;
            }
            asio::async_write(self->socket_, asio::buffer(item.bytes),
                              [self](const asio::error_code& ec, size_t) {
                                  self->queue_.pop_front();
                                  self->writing_ = false;
                                  // A failed write does not go on to the next item.
                                  if (!ec) self->Pump();
                              });
        };
        if (front.pause.count() > 0) {
            timer_.expires_after(front.pause);
            timer_.async_wait([write, self](const asio::error_code& ec) {
                if (ec) {
                    // A cancelled wait means the socket was closed, so the item is not written.
                    self->writing_ = false;
                    return;
                }
                write();
            });
        } else {
            write();
        }
    }

    std::shared_ptr<DevServer::Impl> server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    int index_;
    std::array<uint8_t, 8192> chunk_{};
    std::vector<uint8_t> buffer_;
    // Offset of the first byte in buffer_ not yet cut into a frame.
    size_t consumed_ = 0;
    // A deque, because push_back leaves existing elements in place: a Send during a write does not
    // move the bytes being written.
    std::deque<Item> queue_;
    bool writing_ = false;
    bool reading_ = true;
    int32_t expected_ = -1;
    RequestDigest digest_;
};

void Accept(const std::shared_ptr<DevServer::Impl>& impl, tcp::acceptor& acceptor) {
    acceptor.async_accept([impl, &acceptor](const asio::error_code& ec, tcp::socket socket) {
        // Any error ends this accept loop, which is how closing the acceptor in Stop finishes it.
        if (ec) return;
        std::shared_ptr<SessionImpl> session;
        DevServer::OnAccept onAccept;
        {
            std::lock_guard g(impl->lock);
            // Numbered from 0 in order of acceptance, across the IPv4 and IPv6 acceptors together.
            session = std::make_shared<SessionImpl>(impl, std::move(socket), impl->connections++);
            impl->sessions.push_back(session);
            onAccept = impl->onAccept;
        }
        // Called without the lock and before the first read, so the script gets the session ahead
        // of any request.
        if (onAccept) onAccept(session);
        session->Start();
        Accept(impl, acceptor);
    });
}

}  // namespace

DevServer::DevServer(std::string salt) : impl_(std::make_shared<Impl>()) {
    impl_->salt = std::move(salt);
    // The salt is set before the thread starts and not changed later, so it is read without the
    // lock. The raw pointer is enough because Stop joins the thread before impl_ is released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

DevServer::~DevServer() { Stop(); }

uint16_t DevServer::Listen(uint16_t port, bool alsoIPv6) {
    uint16_t chosen = 0;
    std::promise<void> done;
    asio::post(impl_->io, [&] {
        try {
            auto v4 = std::make_unique<tcp::acceptor>(impl_->io);
            tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
            v4->open(at.protocol());
            v4->set_option(asio::socket_base::reuse_address(true));
            v4->bind(at);
            v4->listen();
            // Read back from the socket, since port 0 lets the system choose; the IPv6 acceptor
            // then binds the same number.
            chosen = v4->local_endpoint().port();
            // Moving the unique_ptr afterwards leaves the acceptor itself in place, so the
            // reference held by the accept stays valid.
            Accept(impl_, *v4);
            impl_->acceptors.push_back(std::move(v4));
            if (alsoIPv6) {
                try {
                    auto v6 = std::make_unique<tcp::acceptor>(impl_->io);
                    tcp::endpoint at6(asio::ip::make_address("::1"), chosen);
                    v6->open(at6.protocol());
                    v6->set_option(asio::ip::v6_only(true));
                    v6->set_option(asio::socket_base::reuse_address(true));
                    v6->bind(at6);
                    v6->listen();
                    Accept(impl_, *v6);
                    impl_->acceptors.push_back(std::move(v6));
                    // Set last, after every step has succeeded. Any failure above, such as the
                    // port being taken on ::1, leaves the IPv4 listener working and this false.
                    impl_->v6 = true;
                } catch (const std::exception&) {
                    // A host without IPv6 loopback serves IPv4 only.
                }
            }
            done.set_value();
        } catch (...) {
            // Carries an IPv4 failure, such as a port in use, to the caller, where get() rethrows
            // it.
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
    return chosen;
}

bool DevServer::ListensOnIPv6() const { return impl_->v6; }

void DevServer::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!impl_->thread.joinable()) return;
    std::promise<void> done;
    asio::post(impl_->io, [&] {
        for (auto& a : impl_->acceptors) {
            asio::error_code ignored;
            a->close(ignored);
        }
        std::vector<std::weak_ptr<Session>> sessions;
        {
            std::lock_guard g(impl_->lock);
            sessions = impl_->sessions;
        }
        for (auto& w : sessions)
            if (auto s = w.lock()) static_cast<SessionImpl&>(*s).Shutdown();
        done.set_value();
    });
    done.get_future().wait();
    // Every socket and timer is closed: the aborted handlers run out and release their sessions.
    impl_->work.reset();
    impl_->thread.join();
    // Only after the join, because accept handlers refer to these acceptors until the thread has
    // finished.
    impl_->acceptors.clear();
    std::lock_guard g(impl_->lock);
    // Releases whatever the callbacks captured. Frames, errors and the connection count stay
    // readable after Stop.
    impl_->handler = nullptr;
    impl_->onAccept = nullptr;
    impl_->sessions.clear();
}

void DevServer::SetHandler(Handler handler) {
    std::lock_guard g(impl_->lock);
    impl_->handler = std::move(handler);
}

void DevServer::SetOnAccept(OnAccept onAccept) {
    std::lock_guard g(impl_->lock);
    impl_->onAccept = std::move(onAccept);
}

void DevServer::SetMaxFrame(size_t bytes) { impl_->maxFrame = bytes; }

void DevServer::SetAnswerHeartbeats(bool answer) { impl_->answerHeartbeats = answer; }

std::vector<ReceivedFrame> DevServer::Frames() const {
    std::lock_guard g(impl_->lock);
    return impl_->frames;
}

std::vector<std::string> DevServer::Errors() const {
    std::lock_guard g(impl_->lock);
    return impl_->errors;
}

int DevServer::Connections() const {
    std::lock_guard g(impl_->lock);
    return impl_->connections;
}

bool DevServer::WaitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Tested before the deadline, so a zero timeout still checks once. The predicate runs on the
    // caller's thread about every 2 ms and may call Frames() or Errors().
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string RecordBytes(const thrift::Record& record) { return thrift::Serialize(record); }

std::vector<uint8_t> ResponseFrame(const std::vector<std::pair<int16_t, std::string>>& messages,
                                   bool gzip) {
    return ResponseFrameBuilder::Build(messages, gzip ? 1 : 0);
}

}  // namespace qx::devserver

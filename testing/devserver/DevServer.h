#pragma once
// A loopback game server speaking the real frame format. It cuts request frames incrementally,
// checks each frame's length, count, digests, session id and order, answers heartbeats, and lets a
// script answer the other requests: plain or gzip frames, split to single bytes with pauses,
// several frames coalesced into one write, a close in the middle of a frame, silence, or a stop of
// reading. Loopback only; every wait is bounded.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "network/FrameCodec.h"
#include "thrift/Protocol.h"
#include "thrift/Record.h"

namespace qx::devserver {

class DevServer;

// One accepted connection. Sends are queued and written in order on the server's thread.
class Session : public std::enable_shared_from_this<Session> {
  public:
    virtual ~Session() = default;
    // Writes the bytes in pieces of `piece` bytes (0: whole), waiting `pause` before each piece.
    virtual void Send(std::vector<uint8_t> bytes, size_t piece = 0,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(0)) = 0;
    // Closes once everything queued before has been written.
    virtual void Close() = 0;
    // Resets the connection at once (an abortive close): the peer's next operation fails.
    virtual void Abort() = 0;
    // Stops reading requests (the peer's writes then back up).
    virtual void StopReading() = 0;
    // The session id this connection's frames must carry; -1 accepts any.
    virtual void ExpectSession(int32_t sessionId) = 0;
    virtual int Index() const = 0;
};
using SessionPtr = std::shared_ptr<Session>;

struct ReceivedFrame {
    int connection = 0;
    ParsedRequestFrame frame;
};

class DevServer {
  public:
    // Answers one checked request message; heartbeats are answered before this is asked.
    using Handler = std::function<void(const SessionPtr& session, const ParsedRequest& request,
                                       int32_t sessionId)>;
    // Called once per accepted connection.
    using OnAccept = std::function<void(const SessionPtr& session)>;

    explicit DevServer(std::string salt);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1 (and on [::1] at the same port when `alsoIPv6` and the host has it).
    // Port 0 picks a free one; answers the port.
    uint16_t Listen(uint16_t port = 0, bool alsoIPv6 = true);
    bool ListensOnIPv6() const;
    void Stop();

    void SetHandler(Handler handler);
    void SetOnAccept(OnAccept onAccept);
    // Frames of more than this many bytes are refused (the connection is closed).
    void SetMaxFrame(size_t bytes);
    // Whether heartbeats are answered (a silent server does not).
    void SetAnswerHeartbeats(bool answer);

    std::vector<ReceivedFrame> Frames() const;
    std::vector<std::string> Errors() const;
    int Connections() const;
    // Waits until the predicate holds; `timeout` only guards against a hang. The default is the
    // tests' guard (kWaitLimit in testing/Waits.h, which this library, also the dev server
    // tool's, cannot include): keep the two alike.
    static bool WaitFor(const std::function<bool()>& predicate,
                        std::chrono::milliseconds timeout = std::chrono::minutes(5));

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

// Builds response frames from records.
std::string RecordBytes(const thrift::Record& record);
std::vector<uint8_t> ResponseFrame(const std::vector<std::pair<int16_t, std::string>>& messages,
                                   bool gzip = false);

// The request's record, or none when its body does not read as the class of its type.
template <class T>
std::shared_ptr<T> ReadRequest(const ParsedRequest& request) {
    auto record = std::make_shared<T>();
    try {
        thrift::Deserialize(*record, request.body.data(), request.body.size());
    } catch (const std::exception&) {
        return nullptr;
    }
    return record;
}

}  // namespace qx::devserver

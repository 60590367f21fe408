#pragma once
// The one TCP connection to the server: a worker pass every few milliseconds decides whether to
// connect, send the queued requests as one frame, start a receive, send a heartbeat or give up.
// All socket state lives on one strand of the client's own I/O thread; every completion carries
// the generation of its connection, so a late completion of an old connection changes nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class QXURL;
}

namespace qx {

class SocketClient {
  public:
    using QXURL = com::tolvo::messages::QXURL;
    static SocketClient& instance();

    SocketClient();
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    void Connect(std::shared_ptr<const QXURL> url);
    void CheckState();
    bool IsConnected() const;
    void Disconnect();
    void Reset();
    void Release();
    void StopALL();
    // Stops the client for good and drops the observer, waiting for a call of it in progress.
    void Quit();

    // What the client is doing, for diagnostics and tests.
    struct State {
        int32_t retry_count_connect = 0, retry_count_send = 0, retry_count_receive = 0,
                retry_count_error = 0;
        int32_t addressIndex = 0, nullPackageCount = 0, errorRetryConnectDelayTime = 0;
        bool hasUrl = false, isRunning = false, isQuit = false, mIsConnected = false,
             mIsReseting = false;
        bool workerAlive = false, hasPendingFrame = false;
        // Frames sent on the login road still awaiting their answer, and frames of a lost
        // connection still to go out again; connections lost in a row before a word from the
        // server.
        size_t unansweredFrames = 0, resendFrames = 0;
        int32_t lostConnections = 0;
        // Worker passes completed since the client was made.
        uint64_t passes = 0;
    };
    State Snapshot();

    // Called on the I/O thread: "connect" (the endpoint text), "connected", "sent" (a whole
    // frame), "received" (one read), "bad frame" (a read whose bytes are not in the frame format,
    // before the reconnect it causes). For the run's printout and for tests. SetObserver returns
    // once a call of the previous observer that is in progress has ended (unless it is called from
    // inside that call); no call of the previous observer starts afterwards.
    using Observer =
        std::function<void(const std::string& event, const uint8_t* data, size_t size)>;
    void SetObserver(Observer observer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx

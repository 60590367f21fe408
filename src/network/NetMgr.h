#pragma once
// The network manager: the request queue that the socket worker frames, the response queue that
// the main thread drains, the session id, the traffic monitors, and the frame codec between them.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/QXSingleton.h"
#include "network/Wrappers.h"
#include "thrift/PlacedTexts.h"

namespace qx {

namespace thrift {
struct RecordInfo;
class BinaryProtocol;
}  // namespace thrift
class FrameCutter;
class RequestDigest;
class ResponseFrameDecoder;
struct ResponseMessage;
using FrameBytes = std::shared_ptr<const std::vector<uint8_t>>;

class NetMgr : public QXSingleton<NetMgr> {
  public:
    NetMgr();
    ~NetMgr() override;

    int32_t SessionId() const { return sessionId_.load(); }
    void SetSessionId(int32_t id) { sessionId_.store(id); }
    bool IgnoreReqResp() const { return ignoreReqResp_.load(); }
    void SetIgnoreReqResp(bool value) { ignoreReqResp_.store(value); }

    void Regist(const std::shared_ptr<IMonitor>& monitor);
    void Unregist(const std::shared_ptr<IMonitor>& monitor);

    bool NeedSend() const { return pending_.load() > 0; }
    // The one entry for requests (main thread).
    void SendRequest(const RequestWrapperPtr& rw);
    // Queues the cached heartbeat, past the monitors and the ignore switch (socket worker).
    void Heartbeat();
    // Translates, shows the monitors and queues a response.
    void enqueueResponse(const ResponseWrapperPtr& rw);
    // The oldest response, or null.
    ResponseWrapperPtr Dequeue();
    size_t QueuedRequests() const;
    // Takes the oldest queued request out of the queue, or null (tests and tools that look at a
    // request instead of framing it; the wrapper does not go back to the pool).
    RequestWrapperPtr TakeRequest();
    size_t QueuedResponses() const;

    // One request frame of at most 255 queued requests, or null when none is queued. A request
    // whose record cannot be written is logged and dropped alone.
    FrameBytes encode();
    // The same; `wantsAnswer` tells whether the frame holds a request besides heartbeats.
    FrameBytes encode(bool& wantsAnswer);
    static std::string serialize(const TBase& content);

    // Received bytes (receive thread). False when the bytes hold a frame whose length cannot be
    // valid: the buffer is dropped and the caller reconnects.
    bool AddInData(const uint8_t* data, size_t offset, size_t length);
    // When the next received bytes are the rest of a long text of the frame being received (read
    // in place, see FrameCutter), `room` and `size` name where they go, and the returned lock holds
    // the in side while the caller reads into them; else `room` is null and nothing is held.
    // `AddInPlace(n)` then counts the n bytes read there, as AddInData counts bytes handed in.
    std::unique_lock<std::recursive_mutex> InPlaceRoom(uint8_t*& room, size_t& size);
    bool AddInPlace(size_t length);
    // Forgets partly received bytes (each new connection starts clean).
    void ClearInData();
    size_t BufferedInData() const;
    // Frames received with at least one message that read as its record: all of them (`Heard`)
    // and those with a message besides heartbeat answers (`Answers`). A frame that made the login
    // be asked again after corrupt data counts as both: that road is taken instead.
    uint64_t Heard() const { return heard_.load(); }
    uint64_t Answers() const { return answers_.load(); }
    // A frame holding a request went out and no answer has been heard since: what a tool that
    // waits for a screen to settle waits for (a push heard meanwhile counts as the answer).
    bool AwaitingAnswer() const { return askedAt_.load() > answeredAt_.load(); }
    // Which frame that is (grows with each one sent wanting an answer): a tool that gave up
    // waiting for one answer tells a later request apart by it.
    uint64_t AskedAt() const { return askedAt_.load(); }
    // One gzip-compressed record body fetched outside the socket, queued like a socket response.
    void UnzipExtendData(int32_t responseType, const std::vector<uint8_t>& buffer,
                         const std::function<void(const TBasePtr&)>& onHandle);
    TBasePtr deserialize(const uint8_t* body, size_t size, int16_t type);

    void reset();
    void OnSingletonReset() override;
    void OnSingletonRelease() override;

    static constexpr const char* S_E_Compression = "Corrupted data ReadInternal";

  private:
    struct FrameReport;
    // Hands out the whole frames received so far (in lock held).
    bool Drain();
    void decode(const uint8_t* frame, size_t size);
    void HandleMessage(const ResponseMessage& message, FrameReport& report);
    // The empty record the type table names for `type`, or null with the reason.
    TBasePtr RecordFor(int16_t type, std::string& why);
    // Reads a received body with the in side's one reader.
    void ReadRecord(TBase& record, const uint8_t* body, size_t size);
    std::shared_ptr<const std::vector<std::shared_ptr<IMonitor>>> MonitorSnapshot() const;

    std::atomic<int32_t> sessionId_{0};
    std::atomic<bool> ignoreReqResp_{false};
    std::atomic<size_t> pending_{0};
    std::atomic<uint64_t> heard_{0}, answers_{0};
    // Stamps of one counter: the last frame sent wanting an answer, the last answer heard.
    std::atomic<uint64_t> stamps_{0}, askedAt_{0}, answeredAt_{0};

    mutable std::mutex requestLock_;
    std::deque<RequestWrapperPtr> requestQueue_;
    mutable std::recursive_mutex responseLock_;
    std::deque<ResponseWrapperPtr> responseQueue_;
    mutable std::recursive_mutex inLock_;
    std::unique_ptr<FrameCutter> mIn_;
    std::unique_ptr<ResponseFrameDecoder> decoder_;
    // Bytes handed in (or a clear asked for) from inside a decode wait until the frame is done:
    // the frame is read in place from the buffer they would change.
    bool decoding_ = false;
    bool clearAfterDecode_ = false;
    std::vector<uint8_t> deferredIn_;
    // Record classes found for the type table in use (under the in lock): a message does not look
    // its class up by name.
    std::shared_ptr<const void> classTable_;
    std::unordered_map<int16_t, const thrift::RecordInfo*> classes_;
    class BodyBuffer;
    std::shared_ptr<BodyBuffer> body_;
    std::unique_ptr<thrift::BinaryProtocol> reader_;
    // The long texts of the frame being decoded that were received in place.
    thrift::PlacedTexts placed_;
    std::unique_ptr<RequestDigest> md5_;

    mutable std::mutex monitorLock_;
    std::shared_ptr<const std::vector<std::shared_ptr<IMonitor>>> monitors_;
    RequestWrapperPtr heartReq_;
};

}  // namespace qx

/*
 * Moves messages between the game and the socket through two queues, each with its own lock.
 * Outgoing requests wait in requestQueue_ until encode packs a batch into one frame. Incoming
 * bytes pass through the frame cutter in Drain, then decode and HandleMessage, which turn each
 * message into a record and queue it for Dequeue. Reading is guarded by a recursive lock, because
 * code called during a decode may come back with more bytes or ask for a clear; both are put off
 * until the frame is done. Counters and stamps record when the server was heard and when it
 * answered.
 */
#include "network/NetMgr.h"

#include <algorithm>
#include <exception>

#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "netframework/HeartBeatRequest.h"
#include "netrecords/ResponseItem.h"
#include "network/FrameCodec.h"
#include "network/NetHost.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "thrift/Protocol.h"

namespace qx {

// The monitor list starts empty rather than null, so a snapshot can be walked without a check.
NetMgr::NetMgr()
    : mIn_(std::make_unique<FrameCutter>()),
      decoder_(std::make_unique<ResponseFrameDecoder>()),
      md5_(std::make_unique<RequestDigest>()),
      monitors_(std::make_shared<const std::vector<std::shared_ptr<IMonitor>>>()) {}

NetMgr::~NetMgr() = default;

void NetMgr::Regist(const std::shared_ptr<IMonitor>& monitor) {
    if (!monitor) return;
    std::lock_guard lock(monitorLock_);
    if (std::find(monitors_->begin(), monitors_->end(), monitor) != monitors_->end()) return;
    // The published list is never edited: a changed copy replaces it, so a thread walking an
    // earlier snapshot is undisturbed. Unregist follows the same rule.
    auto next = std::make_shared<std::vector<std::shared_ptr<IMonitor>>>(*monitors_);
    next->push_back(monitor);
    monitors_ = std::move(next);
}

void NetMgr::Unregist(const std::shared_ptr<IMonitor>& monitor) {
    std::lock_guard lock(monitorLock_);
    auto it = std::find(monitors_->begin(), monitors_->end(), monitor);
    if (it == monitors_->end()) return;
    auto next = std::make_shared<std::vector<std::shared_ptr<IMonitor>>>(*monitors_);
    // The iterator belongs to the old list, so its offset is carried over to the copy.
    next->erase(next->begin() + (it - monitors_->begin()));
    monitors_ = std::move(next);
}

std::shared_ptr<const std::vector<std::shared_ptr<IMonitor>>> NetMgr::MonitorSnapshot() const {
    std::lock_guard lock(monitorLock_);
    return monitors_;
}

// Monitors are told before the request lock is taken, last registered first. A null request, or
// one made while exchanges are ignored, reaches neither the monitors nor the queue.
void NetMgr::SendRequest(const RequestWrapperPtr& rw) {
    if (!rw || IgnoreReqResp()) return;
    auto monitors = MonitorSnapshot();
    for (auto it = monitors->rbegin(); it != monitors->rend(); ++it) (*it)->OnMonitorRequest(*rw);
    std::lock_guard lock(requestLock_);
    requestQueue_.push_back(rw);
    pending_ = requestQueue_.size();
}

// One wrapper is built on first use and queued again each time. Unlike SendRequest, this neither
// tells the monitors nor stops while exchanges are ignored.
void NetMgr::Heartbeat() {
    std::lock_guard lock(requestLock_);
    if (!heartReq_) {
        heartReq_ = std::make_shared<RequestWrapper>();
        heartReq_->requestType = 1;
        heartReq_->request =
            std::make_shared<com::vantrel::framework::messages::HeartBeatRequest>();
        heartReq_->cache = true;
    }
    requestQueue_.push_back(heartReq_);
    pending_ = requestQueue_.size();
}

void NetMgr::enqueueResponse(const ResponseWrapperPtr& rw) {
    if (!rw) return;
    // Heartbeat answers, type 1, skip translation. Translating happens before the response lock is
    // taken, so Dequeue isn't held up by the host.
    if (rw->responseType != 1) {
        if (auto host = NetHost::Get()) host->Translate(*rw);
    }
    std::lock_guard lock(responseLock_);
    auto monitors = MonitorSnapshot();
    // Monitors run under the response lock and ahead of the push, so they have seen a response
    // before Dequeue can hand it out.
    for (auto it = monitors->rbegin(); it != monitors->rend(); ++it) (*it)->OnMonitorResponse(*rw);
    responseQueue_.push_back(rw);
}

ResponseWrapperPtr NetMgr::Dequeue() {
    std::lock_guard lock(responseLock_);
    if (responseQueue_.empty()) return nullptr;
    auto rw = std::move(responseQueue_.front());
    responseQueue_.pop_front();
    return rw;
}

size_t NetMgr::QueuedRequests() const {
    std::lock_guard lock(requestLock_);
    return requestQueue_.size();
}

// Takes a request off the queue without serializing it; null means the queue was empty.
RequestWrapperPtr NetMgr::TakeRequest() {
    std::lock_guard lock(requestLock_);
    if (requestQueue_.empty()) return nullptr;
    auto rw = std::move(requestQueue_.front());
    requestQueue_.pop_front();
    pending_ = requestQueue_.size();
    return rw;
}

size_t NetMgr::QueuedResponses() const {
    std::lock_guard lock(responseLock_);
    return responseQueue_.size();
}

std::string NetMgr::serialize(const TBase& content) { return thrift::Serialize(content); }

FrameBytes NetMgr::encode() {
    bool wantsAnswer = false;
    return encode(wantsAnswer);
}

// Packs queued requests into one frame, up to kMaxMessages, and leaves the rest for the next call.
// Null means there was nothing to send or every request taken failed; those that failed are gone
// from the queue all the same. If the second of three has no record, the first and third still
// travel.
FrameBytes NetMgr::encode(bool& wantsAnswer) {
    wantsAnswer = false;
    std::lock_guard lock(requestLock_);
    if (requestQueue_.empty()) return nullptr;
    const std::string salt = NetSetting::EncodeKey();
    RequestFrameWriter writer(SessionId(), *md5_, salt);
    while (!requestQueue_.empty() && writer.Count() < RequestFrameWriter::kMaxMessages) {
        auto rw = std::move(requestQueue_.front());
        requestQueue_.pop_front();
        try {
            if (!rw->request) throw InvalidOperationException("request record is null");
            writer.Add(rw->requestType, serialize(*rw->request));
            // Set only after the request was added, so a failed request or a frame of heartbeats
            // alone doesn't count as waiting for an answer.
            if (rw->requestType != 1) wantsAnswer = true;
        } catch (const std::exception& e) {
            // Only this request is lost; the others of the frame still go.
            XLogger::LogException(e);
        }
        NetPoolHelper::ReleaseRequest(rw);
    }
    pending_ = requestQueue_.size();
    if (writer.Count() == 0) return nullptr;
    // Questions and answers draw from the same counter, which makes their order comparable: a
    // question stamped 5 and an answer stamped 6 show that the answer came later.
    if (wantsAnswer) askedAt_ = ++stamps_;
    return std::make_shared<const std::vector<uint8_t>>(writer.Finish());
}

bool NetMgr::AddInData(const uint8_t* data, size_t offset, size_t length) {
    std::lock_guard lock(inLock_);
    // Reached when the decoding thread comes back in through the recursive lock. Appending to the
    // cutter now could move the frame being read, so the bytes wait in deferredIn_ and the outer
    // Drain picks them up.
    if (decoding_) {
        deferredIn_.insert(deferredIn_.end(), data + offset, data + offset + length);
        return true;
    }
    mIn_->Append(data + offset, length);
    return Drain();
}

// Lends the cutter's own buffer for a direct receive. When room is granted the returned lock is
// still held, and the caller must keep it until AddInPlace so nothing else touches the buffer;
// without room the lock comes back released and size is 0.
std::unique_lock<std::recursive_mutex> NetMgr::InPlaceRoom(uint8_t*& room, size_t& size) {
    std::unique_lock lock(inLock_);
    // Deferred bytes arrived earlier, so placing new ones directly in the cutter ahead of them
    // would break the stream order.
    room = decoding_ || !deferredIn_.empty() ? nullptr : mIn_->InPlaceRoom(size);
    if (!room) {
        size = 0;
        lock.unlock();
    }
    return lock;
}

bool NetMgr::AddInPlace(size_t length) {
    std::lock_guard lock(inLock_);
    mIn_->Placed(length);
    return Drain();
}

// Cuts and decodes frames until the buffered bytes run out. False means a frame length was out of
// range: the stream has lost its frame boundaries, so everything buffered is dropped.
bool NetMgr::Drain() {
    // The limit is at least 6, so a setting of 0 or below can't turn into a huge unsigned size.
    const size_t maxFrame =
        static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 6));
    while (true) {
        const uint8_t* frame = nullptr;
        size_t size = 0;
        switch (mIn_->Next(frame, size, maxFrame)) {
            case FrameCutter::Result::NeedMore: {
                // Bytes put off during a decode join the cutter here, and the loop tries again
                // before reporting that it needs more.
                if (deferredIn_.empty()) return true;
                std::vector<uint8_t> more;
                more.swap(deferredIn_);
                mIn_->Append(more.data(), more.size());
                break;
            }
            case FrameCutter::Result::Invalid:
                XLogger::LogError("Decode Error [frame length out of range]");
                mIn_->Clear();
                deferredIn_.clear();
                return false;
            case FrameCutter::Result::Frame: {
                decoding_ = true;
                // A destructor does this so that decoding_ is also lowered when decode throws;
                // otherwise all later bytes would be deferred and never decoded.
                struct Done {
                    NetMgr& net;
                    ~Done() {
                        net.decoding_ = false;
                        // Placed texts are keyed by their address in this frame and mean nothing
                        // once the buffer is reused.
                        net.placed_.Clear();
                        if (net.clearAfterDecode_) {
                            net.clearAfterDecode_ = false;
                            net.mIn_->Clear();
                        }
                    }
                } done{*this};
                auto& texts = mIn_->FrameTexts();
                // Offsets are relative to the frame, while the reader finds a text by address,
                // hence the sum.
                for (auto& text : texts) placed_.Add(frame + text.offset, std::move(text.bytes));
                texts.clear();
                decode(frame, size);
                break;
            }
        }
    }
}

void NetMgr::ClearInData() {
    std::lock_guard lock(inLock_);
    // Deferred bytes can go at once, but the cutter still backs the frame being decoded, so its
    // clearing waits for the end of that frame. Bytes arriving in between are deferred and survive
    // it.
    deferredIn_.clear();
    if (decoding_)
        clearAfterDecode_ = true;
    else
        mIn_->Clear();
}

size_t NetMgr::BufferedInData() const {
    std::lock_guard lock(inLock_);
    return mIn_->Buffered() + deferredIn_.size();
}

namespace {
// The corrupt-data rule: while entering the game server the login is sent again, from the main
// thread.
bool AskResend(const FrameDecodeError& error) {
    if (!error.corrupted) return false;
    auto host = NetHost::Get();
    if (!host || !host->IsEnteringGameServer()) return false;
    // Held weakly, so a host dropped before the main thread gets to it receives no call.
    std::weak_ptr<INetHost> weak = host;
    QXTickHelper::Shot([weak] {
        if (auto h = weak.lock()) h->ResendLoginRequest();
    });
    return true;
}

}  // namespace

// What went wrong in one frame. A hostile frame can carry 255 bad messages: they make one line.
struct NetMgr::FrameReport {
    // The message count from the frame header, used only for the log text.
    unsigned count = 0;
    unsigned dropped = 0;
    std::string firstDrop;
    bool failed = false;
    FrameDecodeError failure;
    // A message read as its record; one besides heartbeat answers.
    bool heard = false, answered = false;

    void Drop(std::string why) {
        if (dropped++ == 0) firstDrop = std::move(why);
    }
    void Log() const {
        if (!failed && dropped == 0) return;
        // With 3 of 10 messages dropped and no frame failure the line reads "2 Decode Error [3 of
        // 10 messages dropped, first: ...]". The shorter prefix is kept for a stream failure
        // without drops.
        std::string text =
            failed && failure.stream && dropped == 0 ? "Decode Error [" : "2 Decode Error [";
        if (failed) text += failure.message;
        if (dropped > 0) {
            if (failed) text += "; ";
            text += std::to_string(dropped) + " of " + std::to_string(count) +
                    " messages dropped, first: " + firstDrop;
        }
        text += "]";
        XLogger::LogError(text);
    }
};

void NetMgr::decode(const uint8_t* frame, size_t size) {
    const size_t maxInflated =
        static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 0));
    FrameReport report;
    // Byte 5 holds the message count; a frame too short to have it reports 0.
    report.count = size >= 6 ? frame[5] : 0;
    decoder_->Decode(
        frame, size, maxInflated, [&](const ResponseMessage& m) { HandleMessage(m, report); },
        [&](const FrameDecodeError& error) {
            report.failed = true;
            report.failure = error;
            // A login that is being sent again counts as an answer, although no record was read.
            if (AskResend(error)) report.heard = report.answered = true;
        });
    report.Log();
    // Counted once per frame, however many messages it carried.
    if (report.heard) ++heard_;
    if (report.answered) {
        ++answers_;
        answeredAt_ = ++stamps_;
    }
}

// Creates an empty record for a message type, or returns null with the reason in why. Classes
// found are remembered by type so later messages skip the lookup by name; failures aren't
// remembered and are looked up again.
TBasePtr NetMgr::RecordFor(int16_t type, std::string& why) {
    auto& types = ResponseProtocolManager::Instance();
    auto table = types.Data();
    // The remembered classes belong to one type table, so a replaced table empties them.
    if (table != classTable_) {
        classes_.clear();
        classTable_ = table;
    }
    if (auto it = classes_.find(type); it != classes_.end()) return it->second->create();
    auto item = types.GetItem(type);
    if (!item) {
        why = "Response Protocol Error Id [" + std::to_string(type) + "]";
        return nullptr;
    }
    const auto& name = item->get_ClsName();
    const auto* info = name ? RecordClasses::Find(*name) : nullptr;
    if (!info) {
        why = "Could not load type '" + name.value_or(std::string()) + "'.";
        return nullptr;
    }
    classes_.emplace(type, info);
    return info->create();
}

// A memory transport that is pointed at each body in turn. Making a transport and a protocol per
// message cost three allocations; the library's own re-pointing makes a transport too and keeps
// counting the bytes read against its message size limit, so a long-lived reader would stop
// after that many bytes.
class NetMgr::BodyBuffer final : public thrift::TMemoryBuffer {
  public:
    // The spare byte gives the buffer a valid address even when a body is empty.
    BodyBuffer() : TMemoryBuffer(&empty_, 0, OBSERVE) {}
    void Observe(const uint8_t* data, size_t size) {
        // Only read through, never written.
        buffer_ = size ? const_cast<uint8_t*>(data) : &empty_;
        bufferSize_ = static_cast<uint32_t>(size);
        rBase_ = buffer_;
        // Both write pointers sit at the end, which leaves no room to write into the observed
        // bytes.
        rBound_ = wBase_ = wBound_ = buffer_ + bufferSize_;
        resetConsumedMessageSize();
    }

  private:
    uint8_t empty_ = 0;
};

void NetMgr::ReadRecord(TBase& record, const uint8_t* body, size_t size) {
    // The buffer stores its size in 32 bits, so a larger body would be cut short without this
    // check.
    if (size > UINT32_MAX) throw thrift::TProtocolException(thrift::TProtocolException::SIZE_LIMIT);
    if (!reader_) {
        body_ = std::make_shared<BodyBuffer>();
        reader_ = std::make_unique<thrift::BinaryProtocol>(body_);
    }
    body_->Observe(body, size);
    const bool placed = !placed_.Empty();
    // Set for every record, since the reader is reused and would otherwise keep the previous
    // message's setting.
    reader_->SetPlaced(placed ? &placed_ : nullptr);
    record.read(reader_.get());
    // A read that went another way than the bytes' own types lead read bytes under a text
    // received in place: what it made of them is not the message.
    if (placed && placed_.Untaken(body, body + size))
        throw thrift::TProtocolException(thrift::TProtocolException::INVALID_DATA,
                                         "the record does not read as its bytes are laid out");
}

void NetMgr::HandleMessage(const ResponseMessage& m, FrameReport& report) {
    if (m.type == 1) {
        // A heartbeat answer shows that the server is alive but doesn't settle a question, so
        // answered stays false.
        report.heard = true;
        return;
    }
    // Scripted tutorial exchanges ignore the server's messages, whole messages at a time.
    if (IgnoreReqResp()) {
        report.heard = report.answered = true;
        return;
    }
    try {
        std::string why;
        auto record = RecordFor(m.type, why);
        if (!record) {
            report.Drop(std::move(why));
            return;
        }
        ReadRecord(*record, m.body, m.size);
        // Queued as soon as it is read, so a later bad message in the frame can't take this one
        // with it.
        enqueueResponse(NetPoolHelper::CreateResponse(m.type, std::move(record)));
        report.heard = report.answered = true;
    } catch (const std::exception& e) {
        // An exception from reading, translating or a monitor costs this message only; the frame
        // goes on.
        report.Drop(e.what());
    }
}

// Reads a single record outside the frame path, with a reader of its own. An unknown type and a
// failed read are both logged and give null.
TBasePtr NetMgr::deserialize(const uint8_t* body, size_t size, int16_t type) {
    auto record = ResponseProtocolManager::Instance().InstanceProtocol(type);
    if (!record) {
        XLogger::LogErrorFormat("deserialize error type={0}", type);
        return nullptr;
    }
    try {
        thrift::Deserialize(*record, body, size);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return nullptr;
    }
    return record;
}

void NetMgr::UnzipExtendData(int32_t responseType, const std::vector<uint8_t>& buffer,
                             const std::function<void(const TBasePtr&)>& onHandle) {
    // Only the low 16 bits name the type: 70000 becomes 4464.
    const auto type = static_cast<int16_t>(responseType & 0xFFFF);
    const auto inflated =
        GunzipAll(buffer.data(), buffer.size(),
                  static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 0)));
    auto record = deserialize(inflated.data(), inflated.size(), type);
    if (!record) return;
    // The callback sees the record before it is translated and queued.
    if (onHandle) onHandle(record);
    enqueueResponse(NetPoolHelper::CreateResponse(type, std::move(record)));
}

// Forgets the old connection. The three locks are taken one after another, never together, so this
// can't deadlock with a thread that holds one of them and wants another.
void NetMgr::reset() {
    SetSessionId(0);
    // The socket goes first: once it is reset no completion of the old connection can add bytes
    // or responses behind the clearing below.
    SocketClient::instance().Reset();
    {
        std::lock_guard lock(requestLock_);
        requestQueue_.clear();
        pending_ = 0;
    }
    ClearInData();
    {
        std::lock_guard lock(responseLock_);
        responseQueue_.clear();
    }
    // What the old connection asked is answered on it or never.
    answeredAt_ = ++stamps_;
}

void NetMgr::OnSingletonReset() {
    QXSingleton<NetMgr>::OnSingletonReset();
    reset();
}

void NetMgr::OnSingletonRelease() {
    reset();
    // Comes after reset, which has already emptied the queues and reset the socket.
    SocketClient::instance().StopALL();
    QXSingleton<NetMgr>::OnSingletonRelease();
}

}  // namespace qx

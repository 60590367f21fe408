#include "network/NetMgr.h"

#include <algorithm>
#include <exception>

#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "netframework/HeartBeatRequest.h"
#include "network/FrameCodec.h"
#include "network/NetHost.h"
#include "network/NetSetting.h"
#include "network/SocketClient.h"
#include "network/TypeTables.h"
#include "thrift/Protocol.h"

namespace qx {

NetMgr::NetMgr()
    : mIn_(std::make_unique<FrameCutter>()),
      md5_(std::make_unique<RequestDigest>()),
      monitors_(std::make_shared<const std::vector<std::shared_ptr<IMonitor>>>()) {}

NetMgr::~NetMgr() = default;

void NetMgr::Regist(const std::shared_ptr<IMonitor>& monitor) {
    if (!monitor) return;
    std::lock_guard lock(monitorLock_);
    if (std::find(monitors_->begin(), monitors_->end(), monitor) != monitors_->end()) return;
    auto next = std::make_shared<std::vector<std::shared_ptr<IMonitor>>>(*monitors_);
    next->push_back(monitor);
    monitors_ = std::move(next);
}

void NetMgr::Unregist(const std::shared_ptr<IMonitor>& monitor) {
    std::lock_guard lock(monitorLock_);
    auto it = std::find(monitors_->begin(), monitors_->end(), monitor);
    if (it == monitors_->end()) return;
    auto next = std::make_shared<std::vector<std::shared_ptr<IMonitor>>>(*monitors_);
    next->erase(next->begin() + (it - monitors_->begin()));
    monitors_ = std::move(next);
}

std::shared_ptr<const std::vector<std::shared_ptr<IMonitor>>> NetMgr::MonitorSnapshot() const {
    std::lock_guard lock(monitorLock_);
    return monitors_;
}

void NetMgr::SendRequest(const RequestWrapperPtr& rw) {
    if (!rw || IgnoreReqResp()) return;
    auto monitors = MonitorSnapshot();
    for (auto it = monitors->rbegin(); it != monitors->rend(); ++it) (*it)->OnMonitorRequest(*rw);
    std::lock_guard lock(requestLock_);
    requestQueue_.push_back(rw);
    pending_ = requestQueue_.size();
}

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
    if (rw->responseType != 1) {
        if (auto host = NetHost::Get()) host->Translate(*rw);
    }
    std::lock_guard lock(responseLock_);
    auto monitors = MonitorSnapshot();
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

size_t NetMgr::QueuedResponses() const {
    std::lock_guard lock(responseLock_);
    return responseQueue_.size();
}

std::string NetMgr::serialize(const TBase& content) { return thrift::Serialize(content); }

FrameBytes NetMgr::encode() {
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
        } catch (const std::exception& e) {
            // Only this request is lost; the others of the frame still go.
            XLogger::LogException(e);
        }
        NetPoolHelper::ReleaseRequest(rw);
    }
    pending_ = requestQueue_.size();
    if (writer.Count() == 0) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(writer.Finish());
}

bool NetMgr::AddInData(const uint8_t* data, size_t offset, size_t length) {
    std::lock_guard lock(inLock_);
    mIn_->Append(data + offset, length);
    const size_t maxFrame =
        static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 6));
    while (true) {
        switch (mIn_->Next(frameBuffer_, maxFrame)) {
            case FrameCutter::Result::NeedMore:
                return true;
            case FrameCutter::Result::Invalid:
                XLogger::LogError("Decode Error [frame length out of range]");
                mIn_->Clear();
                return false;
            case FrameCutter::Result::Frame:
                decode(frameBuffer_);
                break;
        }
    }
}

void NetMgr::ClearInData() {
    std::lock_guard lock(inLock_);
    mIn_->Clear();
}

size_t NetMgr::BufferedInData() const {
    std::lock_guard lock(inLock_);
    return mIn_->Buffered();
}

namespace {
// The corrupt-data rule: while entering the game server the login is sent again, from the main
// thread.
bool AskResend(const FrameDecodeError& error) {
    if (!error.corrupted) return false;
    auto host = NetHost::Get();
    if (!host || !host->IsEnteringGameServer()) return false;
    std::weak_ptr<INetHost> weak = host;
    QXTickHelper::Shot([weak] {
        if (auto h = weak.lock()) h->ResendLoginRequest();
    });
    return true;
}

}  // namespace

void NetMgr::decode(const std::vector<uint8_t>& frame) {
    const size_t maxInflated =
        static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 0));
    DecodeResponseFrame(
        frame.data(), frame.size(), maxInflated,
        [this](const ResponseMessage& m) { HandleMessage(m); },
        [](const FrameDecodeError& error) {
            XLogger::LogError((error.stream ? "Decode Error [" : "2 Decode Error [") +
                              error.message + "]");
            AskResend(error);
        });
}

void NetMgr::HandleMessage(const ResponseMessage& m) {
    if (m.type == 1) return;
    // Scripted tutorial exchanges ignore the server's messages, whole messages at a time.
    if (IgnoreReqResp()) return;
    try {
        auto record = deserialize(m.body, m.size, m.type);
        if (!record) return;
        enqueueResponse(NetPoolHelper::CreateResponse(m.type, std::move(record)));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        XLogger::LogError(std::string("2 Decode Error [") + e.what() + "]");
    }
}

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
    const auto type = static_cast<int16_t>(responseType & 0xFFFF);
    const auto inflated =
        GunzipAll(buffer.data(), buffer.size(),
                  static_cast<size_t>(std::max<int32_t>(NetSetting::maxPackageLength.load(), 0)));
    auto record = deserialize(inflated.data(), inflated.size(), type);
    if (!record) return;
    if (onHandle) onHandle(record);
    enqueueResponse(NetPoolHelper::CreateResponse(type, std::move(record)));
}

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
}

void NetMgr::OnSingletonReset() {
    QXSingleton<NetMgr>::OnSingletonReset();
    reset();
}

void NetMgr::OnSingletonRelease() {
    reset();
    SocketClient::instance().StopALL();
    QXSingleton<NetMgr>::OnSingletonRelease();
}

}  // namespace qx

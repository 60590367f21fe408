#pragma once
// Records to bytes and back along the client's real response path: each record is written in the
// binary protocol, framed as the game server frames it, cut and decoded by the network manager
// under the client's own response-type table (content/tables/ResponseItemList.json), and taken
// from its queue as the drain would take it. And the client's queued requests, taken off as the
// connection would.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/ResponseWrapper.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/TypeTables.h"
#include "thrift/Protocol.h"

namespace qx::feed {

// Installs the response-type table of the client's content.
inline void UseContentResponseTypes() {
    const char* root = std::getenv("QX_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/content/tables/ResponseItemList.json");
    if (!in) throw std::runtime_error("ResponseItemList.json not found (QX_SOURCE_DIR)");
    const auto table = nlohmann::json::parse(in);
    auto items = std::make_shared<
        OrderedMap<int16_t, std::shared_ptr<com::tolvo::messages::ResponseItem>>>();
    for (const auto& row : table.at("rows")) {
        const auto id = row.at("id").get<int16_t>();
        items->insert_or_assign(id, std::make_shared<com::tolvo::messages::ResponseItem>(
                                        id, row.at("clsName").get<std::string>()));
    }
    ResponseProtocolManager::Instance().SetData(
        std::make_shared<com::tolvo::messages::ResponseItemList>(items));
}

// One response frame of the given (type, body) messages, the bodies serialised already (a dev
// world's answers), or of (type, record) messages; gzip when compressed. Returns the decoded
// envelopes in order (a message the decoder drops is missing from the result).
inline std::vector<ResponseWrapperPtr> FrameBodies(
    const std::vector<std::pair<int16_t, std::string>>& bodies, bool compressed = false) {
    const auto frame = ResponseFrameBuilder::Build(bodies, compressed ? 1 : 0);
    auto& net = NetMgr::Instance();
    if (!net.AddInData(frame.data(), 0, frame.size()))
        throw std::runtime_error("the network manager refused the frame");
    std::vector<ResponseWrapperPtr> out;
    while (auto rw = net.Dequeue()) out.push_back(std::move(rw));
    return out;
}
inline std::vector<ResponseWrapperPtr> Frame(
    const std::vector<std::pair<int16_t, const thrift::Record*>>& messages,
    bool compressed = false) {
    std::vector<std::pair<int16_t, std::string>> bodies;
    for (const auto& [type, record] : messages)
        bodies.emplace_back(type, thrift::Serialize(*record));
    return FrameBodies(bodies, compressed);
}

// The one record of type `type` as the drain receives it, or null when it did not decode to T.
template <class T>
std::shared_ptr<T> Decode(int16_t type, const T& record) {
    const auto decoded = Frame({{type, &record}});
    if (decoded.size() != 1) return nullptr;
    return decoded.front()->template As<T>();
}

// Every request queued since the last call.
inline std::vector<RequestWrapperPtr> TakeRequests() {
    std::vector<RequestWrapperPtr> out;
    while (auto rw = NetMgr::Instance().TakeRequest()) out.push_back(std::move(rw));
    return out;
}

inline void DropRequests() { (void)TakeRequests(); }

}  // namespace qx::feed

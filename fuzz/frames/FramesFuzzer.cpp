// Arbitrary bytes fed to the receive side whole and again in chunks chosen by the input: neither
// may crash or hang, memory stays bounded by the frame bound, and both give the same responses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzframes/FuzzFrameRegistry.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/NetMgr.h"
#include "network/NetSetting.h"
#include "network/TypeTables.h"

namespace {

namespace msg = com::tolvo::messages;

void Setup() {
    static const bool done = [] {
        qx::RecordClasses::Add(qx::fuzzframes::FuzzFrameRegistry());
        auto items =
            std::make_shared<qx::OrderedMap<int16_t, std::shared_ptr<msg::ResponseItem>>>();
        for (int16_t id : {int16_t(9), int16_t(10)})
            items->insert_or_assign(
                id, std::make_shared<msg::ResponseItem>(id, "qx.fuzzframes.FrameFuzzResponse"));
        items->insert_or_assign(
            4, std::make_shared<msg::ResponseItem>(4, "com.tolvo.messages.AccountResponse"));
        qx::ResponseProtocolManager::Instance().SetData(
            std::make_shared<msg::ResponseItemList>(items));
        qx::NetSetting::maxPackageLength = 1 << 20;
        return true;
    }();
    (void)done;
}

// Feeds the stream in the given piece sizes (cycled), into the room of a long text received in
// place whenever there is one, as the socket client reads; stops at a rejected frame, as the
// client then drops the connection.
std::vector<std::string> Run(const uint8_t* data, size_t size, const std::vector<size_t>& pieces) {
    auto& net = qx::NetMgr::Instance();
    net.ClearInData();
    size_t at = 0, k = 0;
    while (at < size) {
        size_t n = std::min(size - at, pieces.empty() ? size : pieces[k++ % pieces.size()]);
        uint8_t* room = nullptr;
        size_t free = 0;
        if (auto hold = net.InPlaceRoom(room, free); room) {
            n = std::min(n, free);
            std::copy_n(data + at, n, room);
            hold.unlock();
            if (!net.AddInPlace(n)) break;
        } else if (!net.AddInData(data, at, n)) {
            break;
        }
        at += n;
    }
    std::vector<std::string> out;
    while (auto rw = net.Dequeue()) {
        out.push_back(std::to_string(rw->responseType) + " " +
                      (rw->response ? rw->response->ToString() : ""));
        qx::NetPoolHelper::ReleaseResponse(rw);
    }
    net.ClearInData();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (size < 2) return 0;
    // The first bytes choose the chunking: up to four piece sizes of 1 to 64 bytes.
    const size_t count = 1 + data[0] % 4;
    if (size < 1 + count) return 0;
    std::vector<size_t> pieces;
    for (size_t i = 0; i < count; ++i) pieces.push_back(1 + data[1 + i] % 64);
    const uint8_t* stream = data + 1 + count;
    const size_t length = size - 1 - count;
    const auto whole = Run(stream, length, {});
    const auto chunked = Run(stream, length, pieces);
    if (whole != chunked) std::abort();
    return 0;
}

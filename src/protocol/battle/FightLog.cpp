#include "protocol/battle/FightLog.h"

#include <zlib.h>

#include <exception>
#include <optional>
#include <string>

#include "protocol/RpgFightResponse.h"
#include "thrift/Protocol.h"

namespace qx::protocol {

namespace {

// The whole gzip stream inflated, or nothing when it is not one or grows too large.
std::optional<std::string> Gunzip(std::string_view body) {
    z_stream stream{};
    // 16 + MAX_WBITS: gzip framing only, so a zlib or raw stream is refused too.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string out;
    char chunk[1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk, sizeof(chunk) - stream.avail_out);
        if (out.size() > kMaxFightLogBytes) status = Z_MEM_ERROR;
        // Input used up before the stream's end: the log is truncated.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::shared_ptr<::com::tolvo::messages::RpgFightResponse> DecodeFightLog(std::string_view body) {
    if (body.empty() || body.size() > 0xFFFFFFFFu) return nullptr;
    auto inflated = Gunzip(body);
    if (!inflated) return nullptr;
    auto record = std::make_shared<::com::tolvo::messages::RpgFightResponse>();
    try {
        qx::thrift::Deserialize(*record, inflated->data(), inflated->size());
    } catch (const std::exception&) {
        return nullptr;
    }
    record->set_RespType(5);
    return record;
}

}  // namespace qx::protocol

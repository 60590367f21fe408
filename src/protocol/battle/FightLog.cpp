#include "protocol/battle/FightLog.h"

#include <zlib.h>

#include <exception>
#include <optional>
#include <string>

#include "protocol/RpgFightResponse.h"
#include "thrift/Protocol.h"

namespace qx::protocol {

namespace {

// The whole gzip stream inflated, or nothing (with the reason) when it is not one, is cut short
// or grows too large.
std::optional<std::string> Gunzip(std::string_view body, std::string& why) {
    z_stream stream{};
    // 16 + MAX_WBITS: gzip framing only, so a zlib or raw stream is refused too.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        why = "the gzip stream could not be opened";
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (out.size() + produced > kMaxFightLogBytes) {
            why = "the inflated record is larger than " + std::to_string(kMaxFightLogBytes) +
                  " bytes";
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.append(chunk, produced);
        // Input used up before the stream's end: the log is truncated.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_BUF_ERROR;
    }
    const uInt left = stream.avail_in;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        why = status == Z_BUF_ERROR ? "the body ends before its gzip stream"
                                    : "the body is no whole gzip stream";
        return std::nullopt;
    }
    // A log is exactly one stream: anything after it is no part of the record.
    if (left != 0) {
        why = std::to_string(left) + " bytes follow the gzip stream";
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::shared_ptr<::com::tolvo::messages::RpgFightResponse> DecodeFightLog(std::string_view body,
                                                                         std::string* why) {
    std::string reason;
    auto refuse = [&](std::string text) {
        if (why) *why = std::move(text);
        return nullptr;
    };
    if (body.empty()) return refuse("the body is empty");
    if (body.size() > 0xFFFFFFFFu) return refuse("the body is too large");
    auto inflated = Gunzip(body, reason);
    if (!inflated) return refuse(std::move(reason));
    auto record = std::make_shared<::com::tolvo::messages::RpgFightResponse>();
    try {
        qx::thrift::Deserialize(*record, inflated->data(), inflated->size());
    } catch (const std::exception& e) {
        return refuse(std::string("the record does not decode: ") + e.what());
    }
    record->set_RespType(5);
    return record;
}

}  // namespace qx::protocol

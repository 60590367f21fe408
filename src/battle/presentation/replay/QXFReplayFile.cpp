/*
 * Turns the bytes of a file into a fight record, or into a reason why not. ReadFightFile checks
 * the kind and size of the file before loading it whole, then passes the bytes to DecodeFightFile,
 * which picks the decoder by the first two bytes. Failures come back as a null record with the
 * reason in `why`, so callers test the record and not the form.
 */
#include "battle/presentation/replay/QXFReplayFile.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "protocol/battle/FightLog.h"
#include "thrift/Protocol.h"
#include "ui/framework/SceneMgr.h"

namespace qx::battle::presentation::replay {

namespace {

bool IsGzip(std::string_view bytes) {
    // The casts matter where char is signed: there 0x8b would read as -117 and never equal 0x8b.
    // The size test comes first, so a one-byte file is not read past its end.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

}  // namespace

QXFReplayFight DecodeFightFile(std::string_view bytes, std::string& why) {
    QXFReplayFight fight;
    if (bytes.empty()) {
        why = "the file is empty";
        return fight;
    }
    if (IsGzip(bytes)) {
        fight.form = "gzip log";
        fight.record = protocol::DecodeFightLog(bytes, &why);
        return fight;
    }
    // The form is set before decoding, so a refused fight still tells which decoder was chosen.
    fight.form = "record";
    if (bytes.size() > protocol::kMaxFightLogBytes) {
        why = "the record is larger than " + std::to_string(protocol::kMaxFightLogBytes) + " bytes";
        return fight;
    }
    auto record = std::make_shared<msg::RpgFightResponse>();
    try {
        const auto used = thrift::Deserialize(*record, bytes.data(), bytes.size());
        // A decode can succeed and still leave bytes over. A 500-byte file whose struct ends at
        // byte 480 is refused, as it is not one bare record.
        if (used != bytes.size()) {
            why = "the record ends after " + std::to_string(used) + " of " +
                  std::to_string(bytes.size()) + " bytes";
            return fight;
        }
    } catch (const std::exception& e) {
        why = std::string("the record does not decode: ") + e.what();
        return fight;
    }
    // Set after decoding, so it replaces whatever response type the file carried.
    record->set_RespType(SceneMgr::FightRecordRespType);
    fight.record = std::move(record);
    return fight;
}

QXFReplayFight ReadFightFile(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    // The error_code overloads report a missing path or a denied one through `ec` instead of
    // throwing.
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        why = "'" + path + "' is no readable file";
        return {};
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        why = "'" + path + "' cannot be sized";
        return {};
    }
    // A gzip body may be no larger than what it may inflate to, so one cap serves both forms.
    if (size > protocol::kMaxFightLogBytes) {
        why = "'" + path + "' is larger than " + std::to_string(protocol::kMaxFightLogBytes) +
              " bytes";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An open that failed leaves both good() and eof() false and is caught here. An empty file
    // passes and is refused by the decoder.
    if (!in.good() && !in.eof()) {
        why = "'" + path + "' cannot be read";
        return {};
    }
    return DecodeFightFile(bytes, why);
}

}  // namespace qx::battle::presentation::replay

#pragma once
// Fight logs kept on a web server: the gzip stream of one battle record in the binary protocol.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace com::tolvo::messages {
class RpgFightResponse;
}

namespace qx::protocol {

// A log that inflates beyond this is refused rather than held in memory whole; a whole fight's
// record is a small fraction of it.
inline constexpr std::size_t kMaxFightLogBytes = std::size_t{16} << 20;

// Inflates a downloaded fight log and decodes its battle record, marked as a replay (RespType 5)
// whatever the stored record says. Null for an empty body, a body that is not a gzip stream (a
// plain record included), one that inflates beyond kMaxFightLogBytes, or one whose content does
// not decode as a battle record; then `why`, when given, says which, for the caller's log.
std::shared_ptr<::com::tolvo::messages::RpgFightResponse> DecodeFightLog(
    std::string_view body, std::string* why = nullptr);

}  // namespace qx::protocol

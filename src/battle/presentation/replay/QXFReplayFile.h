#pragma once
// A recorded fight from a file: the gzip body a recorded-fight fetch downloads, or the bare record
// in the binary protocol. Both come back marked as a replay, as the fetch marks them.
#include <memory>
#include <string>
#include <string_view>

#include "protocol/RpgFightResponse.h"

namespace qx::battle::presentation::replay {

namespace msg = ::com::tolvo::messages;

struct QXFReplayFight {
    std::shared_ptr<msg::RpgFightResponse> record;
    // "gzip log" or "record".
    std::string form;
};

// The bytes tell the form: a gzip stream starts with 1f 8b, which a battle record (a struct
// whose first field header is a type byte of at most 16) never does. A gzip body goes through the
// fetch's own decoder (its inflate cap included); a bare record must be no larger than that cap
// and be read to its last byte. Null record with `why` set when refused.
QXFReplayFight DecodeFightFile(std::string_view bytes, std::string& why);

// Reads the file (refusing one larger than the cap before reading it) and decodes it.
QXFReplayFight ReadFightFile(const std::string& path, std::string& why);

}  // namespace qx::battle::presentation::replay

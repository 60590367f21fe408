// Any text as each JSON-borne record: null, or a record whose bytes read back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/tables/JsonRecord.h"
#include "staterecords/ChildStudySkillConditionItemList.h"
#include "staterecords/ClanFightEmbattleCell.h"
#include "thrift/Protocol.h"

namespace {

template <class T>
void RoundTrip(const std::string& text) {
    auto record = qx::state::RecordFromJson<T>(text);
    if (!record) return;
    std::string bytes;
    try {
        bytes = qx::thrift::Serialize(*record);
    } catch (const qx::thrift::TProtocolException&) {
        return;  // a required list the text left out
    }
    T back;
    qx::thrift::Deserialize(back, bytes.data(), bytes.size());
    if (back.ToString() != record->ToString()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<com::tolvo::messages::ChildStudySkillConditionItemList>(text);
    RoundTrip<com::tolvo::messages::ClanFightEmbattleCell>(text);
    return 0;
}

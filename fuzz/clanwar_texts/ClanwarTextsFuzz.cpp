// Arbitrary text as one of the clan war's texts from outside, the reader chosen by the first
// byte: a formation cell's JSON (constant text map 22704) as the troop power reads it through the
// constant dictionary, the stored time of the clan notice, a goto message's point id. Each reads
// or refuses without crashing, and what it reads keeps its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/OrderedMap.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "features/clanwar/texts/WarTexts.h"
#include "state/tables/ClanFightEmbattleCells.h"
#include "state/tables/JsonRecord.h"
#include "staterecords/ClanFightEmbattleCell.h"
#include "tables/ConstStringDict.h"

namespace {

namespace cw = qx::features::clanwar;
namespace msg = com::tolvo::messages;

void Check(bool ok) {
    if (!ok) std::abort();
}

// No table files: the dictionary is the one each input sets.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

// The cell as the only entry of map 22704 at position 1: the power counts the rate the text gives.
void Cell(const std::string& text, int64_t capacity) {
    auto cell = qx::state::RecordFromJson<msg::ClanFightEmbattleCell>(text);
    auto dict = std::make_shared<msg::ConstStringDict>(std::string("1.0.0"));
    using Maps = std::remove_cvref_t<decltype(dict->get_StrDDicts())>::element_type;
    using Cells = Maps::mapped_type::element_type;
    auto cells = std::make_shared<Cells>();
    cells->insert_or_assign(1, text);
    auto maps = std::make_shared<Maps>();
    maps->insert_or_assign(qx::ClanFightEmbattleCells::CellTextsId, cells);
    dict->set_StrDDicts(maps);
    qx::ResetAllStatics();
    static const auto versions = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([] { return versions; });
    qx::ConstDict::Instance().data = dict;
    const int32_t rate = cell ? cell->get_OpRate() : 0;
    Check(qx::ClanFightEmbattleCells::OpRate(1) == rate);
    Check(qx::ClanFightEmbattleCells::OpRate(2) == 0);
    const __int128 expected = static_cast<__int128>(capacity) * rate / 1000;
    Check(qx::ClanFightEmbattleCells::TroopPower(0, {{1, capacity}, {2, capacity}}) ==
          static_cast<int64_t>(expected));
}

void NoticeTime(std::string_view text, std::time_t now) {
    const auto parsed = cw::ParseNoticeTime(text);
    if (parsed) {
        Check(text.size() == 19);
        // The stored form of a time it read reads back to that time.
        const std::string again = cw::NoticeTimeText(*parsed);
        Check(again.size() == 19);
        Check(cw::ParseNoticeTime(again) == parsed);
    }
    // Unreadable counts as never stored; no notice is never due.
    if (!parsed) Check(cw::NoticeDue(true, text, now, 0, 0));
    Check(!cw::NoticeDue(false, text, now, 1, 60));
    if (parsed && *parsed >= now) Check(!cw::NoticeDue(true, text, now, 0, 0));
}

void PointId(std::string_view text) {
    const auto id = cw::ParsePointId(text);
    if (!id) return;
    Check(*id >= 0);
    Check(std::to_string(*id).size() <= text.size());
    for (char c : text) Check(c >= '0' && c <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const int64_t capacity =
                size > 1 ? static_cast<int64_t>(data[1]) * 1000003 - 5000000 : 0;
            Cell(text, capacity);
            break;
        }
        case 1: {
            const std::time_t now = 1700000000 + (size > 1 ? data[1] * 86400 : 0);
            NoticeTime(text, now);
            break;
        }
        default:
            PointId(text);
            break;
    }
    return 0;
}

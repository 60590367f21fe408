// Arbitrary bytes as an equipment answer (325) or a technique answer (372), read by the record
// codec and handed to the response rows as the client's parser does: the read fails cleanly, or
// the managers take the answer without crashing, the bag keeps one entry per instance id, every
// query answers, and the refine rows, star tiers and attribute lines of the answer's slots stay
// finite and in range. Each input starts from fresh managers, so nothing grows across inputs,
// unless the process's screen host keeps the character screen open: then the answers go to the
// managers that screen stands on.
// Inputs starting with byte 0xF5 are gear answers on the character screen's pages instead
// (GearScreens.cpp).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "dispatch/Routes.h"
#include "features/gear/GearAreas.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/equipment/EquipRules.h"
#include "features/gear/equipment/EquipSlotPanel.h"
#include "features/gear/equipment/EquipSlotRefinePanel.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/QX8_WuQiIndexResponse.h"
#include "protocol/QX8_WuQiIntensifyResponse.h"
#include "protocol/QX8_WuQiRefineResponse.h"
#include "tables/ConstStringDict.h"
#include "testing/screenhost/FeatureHost.h"
#include "thrift/Protocol.h"
#include "thrift/Record.h"

namespace {

namespace msg = com::tolvo::messages;
using namespace qx::features::gear;

// No tables: the constants are the few below.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

void UseConstants() {
    auto versions = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([versions] { return versions; });
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    texts->insert_or_assign(6047, "Refine ");
    dict->set_StrDicts(texts);
    auto names = std::make_shared<qx::OrderedMap<int32_t, std::string>>();
    for (int32_t id : {1, 2, 3, 26}) names->insert_or_assign(id, "A" + std::to_string(id));
    auto maps = std::make_shared<
        qx::OrderedMap<int32_t, std::shared_ptr<qx::OrderedMap<int32_t, std::string>>>>();
    maps->insert_or_assign(100011, names);
    dict->set_StrDDicts(maps);
    qx::ConstDict::Instance().data = std::move(dict);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

void Drain() {
    while (qx::NetMgr::Instance().TakeRequest()) {
    }
}

void Slots(const msg::QX8_WuQiAllResponse& answer) {
    const auto& list = answer.get_IndexList();
    if (!list) return;
    for (const auto& slot : *list) {
        if (!slot) continue;
        for (const auto& e : RefineEntries(*slot))
            Check(std::isfinite(e.AttributeValue) && std::isfinite(e.NextAttributeValue));
        if (const auto& refine = slot->get_WuqiRefine())
            for (int32_t tier : RefineStarTiers(refine->get_Refine_level()))
                Check(tier >= 0 && tier <= INT32_MAX / 5 + 1);
        if (const auto& intensify = slot->get_WuqiIntensify())
            if (const auto& map = intensify->get_AttributeMap()) (void)EquipSlotAttributeLine(*map);
        if (const auto& worn = slot->get_Wuqi())
            if (worn->get_Detail() && worn->get_Detail()->get_AttributeMap1())
                (void)EquipSlotAttributeLine(*worn->get_Detail()->get_AttributeMap1());
    }
}

void Queries(int32_t value) {
    auto& bus = qx::GameEventManager::Instance();
    for (int32_t id :
         {qx::GameEventConst::OPEN_EQUIP_BAG, qx::GameEventConst::OPEN_SELECT_EQUIP,
          qx::GameEventConst::OPEN_SELECT_GEM, qx::GameEventConst::OPEN_COMPSE_GEM,
          qx::GameEventConst::HAVE_PART_EQUIP, qx::GameEventConst::HAVE_PART_ADVANCE_EQUIP,
          qx::GameEventConst::GET_EQUIP_ITEM_NUMBER, qx::GameEventConst::GET_EQUIP_ALL_TYPE_PART,
          qx::GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
          qx::GameEventConst::GET_EQUIP_ALL_TYPE_SUITE}) {
        // Inputs of the shapes the views send and of none.
        bus.Dispatch(id, std::make_shared<qx::InputEventParam>(
                             std::vector<std::any>{value, static_cast<int8_t>(value), value}));
        bus.Dispatch(id, std::make_shared<qx::InputEventParam>(std::vector<std::any>{}));
    }
}

}  // namespace

// GearScreens.cpp: the character screen's pages under their answers.
void RunGearScreens(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Kept for a finding that stands on what the inputs before it left on the host.
    qx::scenetest::NoteInput(data, size);
    // Inputs that start with the marker go to the screens, whose host registers the gear for the
    // inputs after them too.
    static bool registered = false;
    if (size >= 1 && data[0] == 0xF5) {
        RunGearScreens(data + 1, size - 1);
        registered = true;
        return 0;
    }
    if (!registered) {
        RegisterAll();
        registered = true;
    }
    // With the character screen open on the host, the records are answers to its managers, read
    // against the content's constants, as on an open screen; else fresh managers take them, read
    // against the few constants above (the host's come back after).
    const bool onScreen = qx::scenetest::HostKeepsScreens();
    std::optional<qx::scenetest::OwnConstants> constants;
    if (!onScreen) constants.emplace(UseConstants);
    if (size < 1) return 0;
    const bool equipment = data[0] % 2 == 0;
    auto rw = std::make_shared<qx::ResponseWrapper>();
    rw->responseType = equipment ? 325 : 372;
    std::shared_ptr<qx::thrift::Record> record;
    if (equipment)
        record = std::make_shared<msg::QX8_WuQiAllResponse>();
    else
        record = std::make_shared<msg::QX8_ArtificeResponse>();
    auto in = qx::thrift::BinaryProtocol::Reader(data + 1, size - 1);
    try {
        record->read(in.get());
    } catch (const apache::thrift::TException&) {
        return 0;
    }
    rw->response = record;

    auto& bag = EquipBagManager::Instance();
    auto& techniques = TechniqueManager::Instance();
    bag.Start();
    techniques.Start();
    // A first list, then the answer twice: into an absent bag and into a loaded one.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            qx::dispatch::AllRoutes().at(rw->responseType)(*rw);
        } catch (const std::exception&) {
            // A row refuses a record it cannot use; the managers stay as they were.
        }
        const auto all = bag.GetAllEquipData();
        if (all) {
            std::set<int32_t> ids;
            for (const auto& e : *all) Check(e && ids.insert(e->get_Instance_id()).second);
            Check(ids.size() == bag.Count());
        }
        for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 100, 101}) (void)bag.GetAllTypeEquipData(kind);
        Queries(size > 1 ? data[1] : 0);
    }
    if (equipment) Slots(static_cast<const msg::QX8_WuQiAllResponse&>(*record));
    // The screen's pages hold the managers on.
    if (!onScreen) {
        techniques.Destroy();
        bag.Destroy();
    }
    Drain();
    return 0;
}

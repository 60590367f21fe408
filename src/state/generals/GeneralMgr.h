#pragma once
// The client's mirror of the player's generals (heirs included), filled only from the responses
// routed to it. Store listeners hear of added and updated generals; those that also implement
// IGeneralUpdateListener hear of every attribute change.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "state/StateValues.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/QXGeneralItem.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
class UpdateGeneralAttributeResponse;
class UpdateGeneralPropertyResponse;
}  // namespace com::tolvo::messages

namespace qx {

using GeneralItemPtr = std::shared_ptr<QXGeneralItem>;
using WeaponBagList =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::WeaponBagResponse>>>;
// A general attribute as GetAttribute reads it: none, or a value of its own width.
using GeneralAttributeValue = std::variant<std::monostate, int8_t, int16_t, int32_t, int64_t,
                                           std::string, std::vector<int32_t>, WeaponBagList>;
using GeneralUpdatePtr = std::shared_ptr<com::tolvo::messages::UpdateGeneralAttributeResponse>;

class GeneralMgr : public BaseUpdateManger<GeneralItemPtr, int32_t, GeneralMgr> {
  public:
    using Record = com::tolvo::messages::QX8_GeneralResponse;
    using RecordList = std::vector<GeneralRecordPtr>;

    void OnSingletonInit() override;
    void OnSingletonReset() override;

    // The item-level forms stay callable beside the record-level ones below.
    using BaseUpdateManger::Init;
    using BaseUpdateManger::Update;

    // A full list (response 305): new generals are added quietly, known ones left alone, then
    // every listener gets the whole set once. An empty list changes nothing.
    void Init(const std::shared_ptr<RecordList>& list);
    // Adds or merges one general (response 309).
    void Update(const GeneralRecordPtr& record);
    void Update(const com::tolvo::messages::PlayerGeneralWeaponBagResponse& weapons);
    void Update(const com::tolvo::messages::WeaponBagResponse& weapon);
    void Update(const com::tolvo::messages::GeneralStarResponse& star);
    void Update(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulResponse>& soul);
    void Update(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse>& skill);
    void Update(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>& skill);
    void Update(const std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse>&);
    void Update(const com::tolvo::messages::QX8_GrowthLineResponse& review);

    void UpdateAttribute(const com::tolvo::messages::UpdateGeneralAttributeResponse& update);
    void UpdateAttribute(const GeneralUpdatePtr& update);
    void UpdateAttribute(const com::tolvo::messages::UpdateGeneralPropertyResponse& property);
    // One attribute notification, last registered listener first.
    void CallUpdateAttribute(const AttributeValue& val, const AttributeValue& oldVal, int32_t key,
                             int32_t attributeType, AttributeValueType attributeValueType);
    // The attribute of an id; 0 (logged) for an id outside the enumeration.
    static GeneralAttribute GetAttributeType(int32_t id);

    bool IsGeneral(int32_t id);
    bool IsRecurite(int32_t id);
    GeneralRecordPtr GetGeneralResponse(int32_t id);
    int32_t GetGeneralType(int32_t id);

    static int32_t GetAttributeI32(const Record& record, int32_t attribute);
    static int64_t GetAttributeI64(const Record& record, int32_t attribute);
    static GeneralAttributeValue GetAttribute(const Record& record, int32_t attribute);
    static std::optional<std::string> GetAttributeString(const Record& record, int32_t attribute);
    static std::shared_ptr<std::vector<int32_t>> GetAttributeI32List(const Record& record,
                                                                     int32_t attribute);
    static bool IsVisiable(const Record& record);
    int32_t GetAttributeI32(int32_t generalId, int32_t attribute);
    int64_t GetAttributeI64(int32_t generalId, int32_t attribute);
    GeneralAttributeValue GetAttribute(int32_t generalId, int32_t attribute);
    std::optional<std::string> GetAttributeString(int32_t generalId, int32_t attribute);
    std::shared_ptr<std::vector<int32_t>> GetAttributeI32List(int32_t generalId, int32_t attribute);
    bool IsVisiable(int32_t generalId);

    // Recruited generals of type 0, in the order they entered the store.
    RecordList GetGenerals();
    // Generals of type 0 in any state.
    RecordList AllGenerals();
    RecordList GetGenerals(int32_t type);
    std::vector<GeneralItemPtr> GetGeneralItems(int32_t type);

    // Negative when a comes first: formation members (with compareCell), then fight power,
    // potential, quality and level, each higher first.
    static int32_t Sort(const Record& a, const Record& b, bool compareCell = false);
    static void OpenGeneralView(int32_t generalId);
    static GeneralRecordPtr Translate(int32_t generalId, const std::vector<GeneralUpdatePtr>& list);

    // Attribute listeners are indexed by the general they name (ListenedGeneralId), so a push
    // costs its own general's listeners and the unkeyed ones, not every card on screen.
    void Regist(Listener* listener, bool getValueNow = true) override;
    void Unregist(Listener* listener) override;
    void Clear(bool callback = true) override;
    // Re-reads a registered listener's ListenedGeneralId.
    void Rekey(Listener* listener);

    // Listeners added or removed while the store notifies are neither skipped nor told twice.
    void CallUpdate(const GeneralItemPtr& item, const int32_t& key, EUpdateType type) override;
    void CallUpdateAll() override;
    using BaseUpdateManger::CallUpdateAll;

  private:
    // One registered attribute listener; the order number keeps "last registered first".
    struct AttributeEntry {
        IGeneralUpdateListener* listener = nullptr;
        uint64_t order = 0;
        std::optional<int32_t> key;
        bool active = true;
    };
    using EntryPtr = std::shared_ptr<AttributeEntry>;
    void unindex(const EntryPtr& entry);
    std::unordered_map<Listener*, EntryPtr> attributeEntries;
    std::unordered_map<int32_t, std::vector<EntryPtr>> keyedListeners;
    std::vector<EntryPtr> unkeyedListeners;
    uint64_t nextOrder = 0;

    void applyExtra(Record& record, const GeneralUpdatePtr& update, int32_t attributeType);
    GeneralItemPtr find(int32_t id);
};

}  // namespace qx

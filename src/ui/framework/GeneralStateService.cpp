/*
 * Serves the player's general data to views, item cells and popups through narrow interfaces
 * looked up in QXServices. Reads go to GeneralMgr, or to GeneralInfoManager for table rows, at the
 * moment of the call, so nothing is cached here except the bridges that carry attribute notices to
 * views. A lookup that finds no record answers with nullopt or a null pointer rather than a
 * default record. Screens load asynchronously, and the record waits in the load callback until the
 * viewer arrives. RegisterGeneralStateService has to run before a view asks for one of these
 * services.
 */
#include "ui/framework/GeneralStateService.h"

#include <map>

#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/generals/GeneralMgr.h"
#include "state/tables/GeneralInfoManager.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StateSeams.h"
#include "ui/framework/TipPortraits.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/items/ItemViewerSeams.h"

namespace qx {

namespace {

// A view's attribute listener as a store listener of the mirror. Bridges outlive their
// registration (a view may leave from inside its own notice), and are reused per listener.
class AttributeBridge final : public IUpdateListener<GeneralItemPtr, int32_t>,
                              public IGeneralUpdateListener {
  public:
    // Not owned. It is null after Unregist, so a view has to unregister before it is destroyed.
    IGeneralUpdateListener* target = nullptr;
    // Item and list notices end here; views are told of attribute changes only.
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t generalId, int32_t attribute,
                                AttributeValueType valueType) override {
        // Tested on each notice, because the store may still hold or be calling a bridge whose
        // view has just left.
        if (target)
            target->UpdateGeneralAttribute(value, oldValue, generalId, attribute, valueType);
    }
};

class UIGeneralState final : public IUIGeneralState {
  public:
    bool IsGeneral(int32_t generalId) override {
        return GeneralMgr::Instance().IsGeneral(generalId);
    }
    int32_t GetAttributeI32(int32_t generalId, int32_t attribute) override {
        return GeneralMgr::Instance().GetAttributeI32(generalId, attribute);
    }
    // Copies the row's fields into a plain struct. A row without name or description gives empty
    // strings, while an unknown id gives nullopt, so callers can tell the two apart.
    std::optional<GeneralInfoItem> GetGeneralInfo(int32_t generalId) override {
        auto row = GeneralInfoManager::Instance().GetItem(generalId);
        if (!row) return std::nullopt;
        GeneralInfoItem info;
        info.GeneralId = row->get_GeneralId();
        info.generalName = row->get_GeneralName().value_or("");
        info.image = row->get_Image();
        info.desc = row->get_Desc().value_or("");
        return info;
    }
    void Regist(IGeneralUpdateListener* listener, bool getValueNow) override {
        if (!listener) return;
        // Creates an empty slot on a listener's first call and finds the existing bridge on later
        // ones, so one view has one bridge however often it registers.
        auto& bridge = bridges_[listener];
        if (!bridge) bridge = std::make_unique<AttributeBridge>();
        // Set before the store's Regist, so that a value delivered during that call already
        // reaches the view.
        bridge->target = listener;
        // The store ignores a listener it holds; after a relogin it holds none again.
        GeneralMgr::Instance().Regist(bridge.get(), getValueNow);
    }
    // Leaves the map entry in place. Erasing it would destroy the bridge, possibly while its own
    // UpdateGeneralAttribute is still running further up the stack.
    void Unregist(IGeneralUpdateListener* listener) override {
        auto it = bridges_.find(listener);
        if (it == bridges_.end()) return;
        it->second->target = nullptr;
        GeneralMgr::Instance().Unregist(it->second.get());
    }

  private:
    std::map<IGeneralUpdateListener*, std::unique_ptr<AttributeBridge>> bridges_;
};

class ItemCellGenerals final : public IItemCellGenerals {
  public:
    // No record gives nullopt; a record without an item resource still gives its state, with
    // soulsNeeded at the struct's default.
    std::optional<GeneralSoulNeed> GetSoulNeed(int32_t generalId) override {
        auto record = GeneralMgr::Instance().GetGeneralResponse(generalId);
        if (!record) return std::nullopt;
        GeneralSoulNeed need;
        need.state = record->get_State();
        if (const auto& soul = record->get_ItemResource()) need.soulsNeeded = soul->get_Num();
        return need;
    }
};

class TipGenerals final : public ITipGenerals {
  public:
    bool IsGeneral(int32_t id) override { return GeneralMgr::Instance().IsGeneral(id); }
};

class GeneralScreens final : public IGeneralScreens {
  public:
    void OpenNotOwned(const GeneralRecordPtr& general) override {
        SceneMgr::Instance().LoadAsync(
            IGeneralNotOwnScreen::SceneId,
            [general](SceneMgr::Viewer viewer) {
                // The cast yields null for an absent viewer or one of another type, and the record
                // is then simply not delivered.
                if (auto* screen = dynamic_cast<IGeneralNotOwnScreen*>(viewer.Get()))
                    screen->SetGeneral(general);
            },
            false, false);
    }
    void OpenInformation(const GeneralRecordPtr& clicked,
                         const std::vector<GeneralRecordPtr>& ordered) override {
        // Captures copies of the record pointer and the list, since the caller's references may be
        // gone when the scene has loaded.
        SceneMgr::Instance().LoadAsync(
            IGeneralInformationScreen::SceneId,
            [clicked, ordered](SceneMgr::Viewer viewer) {
                if (auto* screen = dynamic_cast<IGeneralInformationScreen*>(viewer.Get()))
                    screen->Init(ordered, clicked, true, 0);
            },
            false, false);
    }
    void QueueGeneralDialog(const GeneralRecordPtr& general, int32_t component,
                            const std::string& extra, int8_t visit) override {
        // The order of the extras matters: the general dialogs read the talk at index 0 and the
        // visit number at index 1.
        DialogMgr::Instance().SetData(general, component, extra, visit);
    }
};

// What the item popup reads of the generals: the recruited ones and their slots' weapons.
class ItemViewerGenerals final : public IItemViewerGenerals {
  public:
    std::vector<GeneralPtr> GetGenerals() override { return GeneralMgr::Instance().GetGenerals(); }
    // Keeps one entry per slot, so positions survive: with only the second of three slots filled
    // the result is null, weapon, null. Three empty slots give nullopt, just like an unknown
    // general.
    std::optional<std::vector<WeaponDetailPtr>> WeaponSlots(int32_t generalId) override {
        auto item = GeneralMgr::Instance().Get(generalId);
        if (!item) return std::nullopt;
        std::vector<WeaponDetailPtr> out;
        bool any = false;
        for (const auto& slot : item->Weapons()) {
            any = any || slot;
            out.push_back(slot ? slot->Data() : nullptr);
        }
        if (!any) return std::nullopt;
        return out;
    }
    GeneralPtr GetGeneralResponse(int32_t generalId) override {
        return GeneralMgr::Instance().GetGeneralResponse(generalId);
    }
    void OpenGeneralView(GeneralPtr general) override {
        if (general) GeneralMgr::OpenGeneralView(general->get_General_id());
    }
};

// The obtain guide's source for a general the player owns: the record's item resource.
class GeneralItemResource final : public IGeneralItemResource {
  public:
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> ItemResource(
        int32_t generalId) override {
        auto record = GeneralMgr::Instance().GetGeneralResponse(generalId);
        // Null covers both a missing record and a record that has no resource.
        return record ? record->get_ItemResource() : nullptr;
    }
};

}  // namespace

namespace ui {
// Each object is stored under its interface type, which is the key for lookups. Replacing the
// UIGeneralState while views are registered would lose its bridge map, and Unregist on the new one
// would not find them.
void RegisterGeneralStateService() {
    auto& services = QXServices::Instance();
    services.Regist<IUIGeneralState>(std::make_shared<UIGeneralState>());
    services.Regist<IItemCellGenerals>(std::make_shared<ItemCellGenerals>());
    services.Regist<ITipGenerals>(std::make_shared<TipGenerals>());
    services.Regist<IGeneralScreens>(std::make_shared<GeneralScreens>());
    services.Regist<IItemViewerGenerals>(std::make_shared<ItemViewerGenerals>());
    services.Regist<IGeneralItemResource>(std::make_shared<GeneralItemResource>());
}
}  // namespace ui

}  // namespace qx

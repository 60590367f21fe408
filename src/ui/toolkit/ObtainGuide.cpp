/*
 * The static openers build or fetch a resource and pass it through OpenFindView, which loads the
 * scene and then calls SetData. SetData fills the cell, registers for bag counts of the item and
 * sends the find request. _OnInit takes the sources from the thrift data, groups them by type and
 * gives each group to a pooled FindItemListView, which hands single sources to its FindItemView
 * slots. The bag registration is tracked by itemId and listening_ together, so neither may change
 * without the other.
 */
#include "ui/toolkit/ObtainGuide.h"

#include <map>

#include "app/AppSeams.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "network/GameCache.h"
#include "protocol/QX8_FindRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"

namespace qx {

namespace msg = com::tolvo::messages;
using X = QXRefDataExtension;

namespace consumable {
void AddVirtualMoney(int32_t attribute) {
    if (auto shortcut = app::Seam<IVirtualMoneyShortcut>("A currency shortcut"))
        shortcut->OnAddVirtualMoney(attribute);
}
}  // namespace consumable

namespace {
const std::string& ConstText(int32_t id) { return ConstDict::Instance().Get(id); }
int32_t ConstMapInt(int32_t map, int32_t key) {
    return ConstDict::Instance().GetI32DictValue(map, key, 0);
}
std::string ConstMapText(int32_t map, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(map, key);
    // A missing entry becomes empty text, which ShowAmounts takes as a type without an owned
    // amount.
    return text ? *text : std::string();
}
// Wraps the number in colour markup: "E1D19BFF" and 12 give "[E1D19BFF]12[-]".
std::string Coloured(const char* colour, int64_t value) {
    return std::string("[") + colour + "]" + std::to_string(value) + "[-]";
}
}  // namespace

// ---- one source

std::pair<std::string, std::string> FindItemView::SplitName(const std::string& findName) {
    const size_t open = findName.find('(');
    if (open == std::string::npos) return {findName, ""};
    // A second "(" ends the detail: "A(b)(c)" yields the piece "b)", which loses its last
    // character, so the result is "A" and "b" and the rest is dropped.
    const size_t next = findName.find('(', open + 1);
    std::string second =
        findName.substr(open + 1, next == std::string::npos ? std::string::npos : next - open - 1);
    // A name ending in "(" leaves an empty piece, and pop_back on an empty string is undefined.
    if (!second.empty()) second.pop_back();
    return {findName.substr(0, open), second};
}

void FindItemView::_OnInit() {
    auto table = RefData();
    const auto& data = QXThriftData();
    if (!table || !data) return;
    auto [name, detail] = SplitName(data->get_FindName().value_or(""));
    // Element 7 depends on the bracket alone, so it also shows when the detail turns out empty.
    X::SetVisiable(*table, 7, data->get_FindName().value_or("").find('(') != std::string::npos);
    X::SetText(*table, 1, name);
    X::SetText(*table, 3, data->get_Desc().value_or(""));
    X::SetTexture(*table, 2, data->get_Icon(), QXLResType::TextureUIImage, nullptr,
                  QXLoader::DefaultPrority);
    X::SetText(*table, 6, detail);
    const bool open = data->get_IsOpen();
    // The source's picture is a texture: a closed source greys it.
    X::SetTextureGray(*table, 2, !open);
    X::SetAlpha(*table, 5, open ? 0.0f : 1.0f);
    const std::string notOpen = data->get_NotOpenMsg().value_or("");
    // The reason goes into element 5 only when there is no detail; with a detail the element is
    // hidden again. A closed source without a reason keeps the text element 5 already has.
    if (!open && !notOpen.empty()) {
        if (detail.empty())
            X::SetText(*table, 5, notOpen);
        else
            X::SetAlpha(*table, 5, 0.0f);
    }
    // A maximum below 1 means the source has no count. Both branches write the alpha, so a slot
    // that is given another source does not keep the state of the one before.
    if (data->get_MaxNum() < 1) {
        X::SetAlpha(*table, 4, 0.0f);
    } else {
        X::SetAlpha(*table, 4, 1.0f);
        X::SetTextFormat(*table, 4, ConstText(CountFormat), data->get_Num(), data->get_MaxNum());
    }
}

void FindItemView::OnFunction(int32_t) {
    const auto& data = QXThriftData();
    if (!data) return;
    if (data->get_IsOpen()) {
        GotoRunner::Goto(data->get_Find().value_or(""), GotoSource::Server, nullptr);
        return;
    }
    // The click answers with the fixed ClosedText, not with the source's own NotOpenMsg.
    DialogMgr::Instance().OpenMessage(ClosedText, true, MessageTemplate, MessagePriority);
}

// ---- a group of sources

void FindItemListView::HideSlots() {
    auto table = RefData();
    if (!table) return;
    X::SetVisiable(*table, FilledHiddenElement, false);
    for (int i = 0; i < Max; ++i) X::SetVisiable(*table, FirstSlot + i, false);
}

// The title comes from the first source, so a group is expected to share one. Only Max sources
// fit: a group of six fills elements 20 to 23 and its last two are not shown.
void FindItemListView::List(const std::vector<std::shared_ptr<msg::QX8_FindResponse>>& group) {
    auto table = RefData();
    if (!table) return;
    X::SetText(*table, TitleElement,
               !group.empty() && group.front() ? group.front()->get_Title().value_or("") : "");
    // Slots are hidden first, so a short group does not leave slots of a longer one visible.
    HideSlots();
    for (size_t i = 0; i < group.size() && i < static_cast<size_t>(Max); ++i) {
        const int slot = FirstSlot + static_cast<int>(i);
        X::SetVisiable(*table, slot, true);
        if (auto view = table->GetEngineElement<FindItemView>(slot, false))
            view->SetQXThriftData(group[i]);
    }
    X::Reposition(*table, TableElement, false, true);
}

void FindItemListView::OnPoolPush() { HideSlots(); }

// ---- the screen

void FindView::OpenFindView(std::shared_ptr<Resource> resource, int32_t required) {
    // Loading finishes later, so the callback captures the shared pointer by value to keep the
    // resource alive until SetData takes it.
    SceneMgr::Instance().LoadAsync<FindView>(FindSceneId,
                                             [resource, required](engine::Ref<FindView> view) {
                                                 if (view) view->SetData(resource, required);
                                             });
}

// The icon keeps the general's id while the item id is shifted down: general 90012 gives item 12
// with icon 90012. The nested detail has to carry the same pair.
std::shared_ptr<msg::QX8_ResourceResponse> FindView::SoulResource(int32_t generalId) {
    auto resource = std::make_shared<Resource>(int8_t{0});
    resource->set_Resource_id(generalId - SoulOffset);
    resource->set_Resource(ConstText(SoulName));
    resource->set_Icon(generalId);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_SingleGoodsType(SoulGoodsType);
    detail->set_ItemId(generalId - SoulOffset);
    detail->set_IconID(generalId);
    resource->set_ItemDetail(detail);
    return resource;
}

void FindView::OpenFindGeneral(int32_t generalId) {
    auto generals = ui::state::Generals();
    if (generals && generals->IsGeneral(generalId)) {
        auto source = app::Seam<IGeneralItemResource>("An owned general's item resource");
        // An owned general without an item resource falls through to the soul item as well.
        if (auto owned = source ? source->ItemResource(generalId) : nullptr) {
            OpenFindView(owned, 0);
            return;
        }
    }
    OpenFindView(SoulResource(generalId), 0);
}

std::shared_ptr<msg::QX8_ResourceResponse> FindView::VirtualMoneyResource(int32_t resourceType) {
    auto resource = std::make_shared<Resource>(static_cast<int8_t>(resourceType));
    // Id 0 marks a currency: SetData then skips the bag count and registration, and the find
    // request identifies it by type alone.
    resource->set_Resource_id(0);
    resource->set_Icon(ConstMapInt(CurrencyIcons, resourceType));
    resource->set_Resource(ConstMapText(CurrencyNames, resourceType));
    return resource;
}

void FindView::OpenFindVirtualMoney(int32_t resourceType) {
    OpenFindView(VirtualMoneyResource(resourceType), 0);
}

engine::Ref<ItemData6> FindView::Cell() {
    auto table = RefData();
    return table ? table->GetEngineElement<ItemData6>(CellElement, false)
                 : engine::Ref<ItemData6>{};
}

void FindView::ShowAmounts(const Resource& resource) {
    auto table = RefData();
    if (!table) return;
    const int32_t type = resource.get_Type();
    const std::string format = ConstMapText(OwnedFormats, type);
    // Returning here leaves both amount elements as they are, so SetData clears them beforehand.
    if (format.empty()) return;
    const int32_t attribute = ConstMapInt(OwnedAttributes, type);
    const int32_t value = ui::state::PlayerI32(attribute);
    // Zero is treated as no 32-bit value, and the attribute is then shown in its string form, or
    // as empty text without a player.
    if (value != 0) {
        X::SetTextFormat(*table, OwnedElement, format, value);
    } else {
        auto player = ui::state::Player();
        X::SetTextFormat(*table, OwnedElement, format,
                         player ? player->GetAttributeString(attribute) : std::string());
    }
    const int32_t ownedId = ConstMapInt(CurrencyAttributes, type);
    const int32_t capId = ConstMapInt(CapAttributes, type);
    // The cap line needs both attribute ids; a type with only one of them shows no cap.
    if (ownedId == 0 || capId == 0) return;
    const int64_t owned = ui::state::PlayerI64(ownedId);
    const int64_t cap = ui::state::PlayerI64(capId);
    // Only an amount above the cap changes colour: 120 of 100 uses ff7843ff, 100 of 100 keeps
    // E1D19BFF.
    const std::string ownedText = Coloured(owned > cap ? "ff7843ff" : "E1D19BFF", owned);
    X::SetText(*table, CapElement,
               ": " + qx::Format(ConstText(CapFormat), ownedText, Coloured("E1D19BFF", cap)));
}

void FindView::SetData(std::shared_ptr<Resource> resource, int32_t required) {
    if (!resource) return;
    // Zero means the caller named no amount, so the resource's own extra number is used. If that
    // is below 1 too, the required parts of the cell are hidden.
    if (required == 0) required = resource->get_Extra_num();
    auto table = RefData();
    auto cell = Cell();
    if (cell) cell->SetResponse(resource);
    if (table) {
        X::SetText(*table, OwnedElement, "");
        X::SetText(*table, CapElement, "");
    }
    ShowAmounts(*resource);
    if (cell) {
        if (required >= 1) cell->SetItemNumReq(required);
        for (int32_t part : RequiredParts) cell->SetVisiable(part, required >= 1, false);
    }
    // Has to run before itemId is overwritten, since the old registration is removed under the old
    // id.
    if (listening_) {
        if (auto bag = ui::state::Bag()) bag->Unregist(this, itemId);
        listening_ = false;
    }
    itemId = resource->get_Resource_id();
    resType = resource->get_Type();
    if (itemId != 0) {
        if (cell) cell->SetItemNum(ui::state::BagCount(itemId));
        if (auto bag = ui::state::Bag()) {
            bag->Regist(this, itemId, false);
            listening_ = true;
        }
        GameCache::findTarget = resource;
    }
    // Sent for id 0 too, because currencies also have sources.
    RequestFactory::SendQX8_FindRequest(resType, itemId);
}

void FindView::UpdatePackageNum(int64_t itemNum, int32_t id) {
    // Ignores counts for other items, and everything while a currency is shown.
    if (itemId == 0 || id != itemId) return;
    if (auto cell = Cell()) cell->SetItemNum(itemNum);
}

std::vector<FindView::Group> FindView::GroupByType(const Group& finds) {
    std::vector<Group> groups;
    std::map<int16_t, size_t> byType;
    for (const auto& find : finds) {
        if (!find) continue;
        // The map stores a group's index, and groups.size() is the index a new group is about to
        // get. Types 3, 1, 3 give two groups: both sources of type 3, then the one of type 1.
        auto [it, added] = byType.try_emplace(find->get_Type(), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(find);
    }
    return groups;
}

void FindView::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    // Missing sources become an empty list, so the list is still updated, with no groups.
    const auto groups = GroupByType(data->get_Finds() ? *data->get_Finds() : Group{});
    X::UpdateListPoolUnitRef<FindItemListView, Group>(
        *this, ListElement, GroupTemplate, QXLResType::TemplateUIComponent, items, groups,
        [](engine::Ref<FindItemListView> view, const Group& group) {
            if (view) view->List(group);
        },
        nullptr, true);
    X::RepositionUIPanel(*table, PanelElement, false);
}

void FindView::OnBack() {
    QXSceneViewer::OnBack();
    GameCache::findTarget = nullptr;
}

void FindView::_OnDestroy() {
    // The bag was given a pointer to this view, so the registration must end before the view does.
    if (listening_) {
        if (auto bag = ui::state::Bag()) bag->Unregist(this, itemId);
        listening_ = false;
    }
    GameCache::findTarget = nullptr;
    QXSceneViewer::_OnDestroy();
}

void RegisterObtainGuideComponents() {
    // Templates look components and handlers up by these strings, so renaming a class or method
    // does not carry over to them.
    engine::ComponentTypes::Register<FindView>("FindView");
    engine::ComponentTypes::Register<FindItemListView>("FindItemListView");
    engine::ComponentTypes::Register<FindItemView>("FindItemView");
    QXTriggerDelegate::Register<FindItemView>("OnFunction", &FindItemView::OnFunction);
    QXTriggerDelegate::Register<FindView>("OnBack", &FindView::OnBack);
}

}  // namespace qx

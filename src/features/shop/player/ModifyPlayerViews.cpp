/*
 * Lets the player change name or portrait. Both screens send an update request and leave the
 * stored value alone; the rename screen closes when the new name comes back as an attribute push.
 * It also listens to the bag to keep the count of the item it shows current. The portrait screen
 * lists the default icon and the icons of generals in state 0, and sends a request when an icon
 * other than the current one is picked.
 */
#include "features/shop/player/ModifyPlayerViews.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "state/tables/PlayerNameItemMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// Attribute ids as plain integers, the form in which PlayerMgr's calls and the update callback use
// them.
constexpr int32_t kUserNameAttribute = static_cast<int32_t>(PlayerAttribute::userName);
constexpr int32_t kIconAttribute = static_cast<int32_t>(PlayerAttribute::icon);
// The icon sprite inside an item cell.
constexpr int32_t kCellIcon = 2;

// Gives the fallback when the element is missing or holds another type. Callers often pass the
// field's present value, so a template without the entry leaves the default in place.
int32_t IntAt(IQXRefData& table, int32_t id, int32_t fallback) {
    const QXRefValue* v = table.FindValue(id);
    return v && v->Is<int32_t>() ? v->As<int32_t>() : fallback;
}

void EnableAt(IQXRefData& table, int32_t id, bool enabled) {
    if (auto b = table.ProbeEngineElement<engine::Behaviour>(id)) b->set_enabled(enabled);
}
}  // namespace

// ---- the rename screen

namespace {
// White space as the pattern "\s" knows it: the ASCII controls and space, U+0085 and every
// space separator (no-break, the typographic spaces, the ideographic space of CJK keyboards).
bool IsWhiteSpace(uint32_t c) {
    // The typographic range ends at U+200A, so the zero-width space U+200B is not matched and
    // stays in a name.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The length of the UTF-8 sequence at `at` and its code point; a byte that starts no whole
// sequence stands for itself (and is never white space).
size_t NextCodePoint(const std::string& s, size_t at, uint32_t& c) {
    const auto b = static_cast<unsigned char>(s[at]);
    // The lead byte's high bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means 4. A
    // stray continuation byte matches none of them and gets 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || at + n > s.size()) {
        c = 0xFFFFFFFF;
        return 1;
    }
    // The mask keeps the lead byte's payload. For E3 80 80, n is 3 and the mask 0x0F, so c starts
    // as 3; two steps of six bits make it 0x3000, the ideographic space.
    c = n == 1 ? b : b & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        const auto k = static_cast<unsigned char>(s[at + i]);
        // Steps over one byte and not n, so the byte that broke the sequence is examined afresh as
        // a possible start.
        if ((k & 0xC0) != 0x80) {
            c = 0xFFFFFFFF;
            return 1;
        }
        c = (c << 6) | (k & 0x3F);
    }
    return n;
}
}  // namespace

// Removes white space everywhere, inside the name as well as at its ends: "a b " becomes "ab".
// Other bytes are copied as they came, malformed ones included. NextCodePoint returns at least 1,
// so the loop always advances.
std::string ModifyPlayerNameView::CleanName(const std::string& typed, bool keepSpaces) {
    if (keepSpaces) return typed;
    std::string out;
    out.reserve(typed.size());
    for (size_t at = 0; at < typed.size();) {
        uint32_t c = 0;
        const size_t n = NextCodePoint(typed, at, c);
        if (!IsWhiteSpace(c)) out.append(typed, at, n);
        at += n;
    }
    return out;
}

void ModifyPlayerNameView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto table = RefData();
    // Under a special language the input keeps the character limit it was built with.
    if (!table || Utils::IsCurrentUseSpecialLanguage()) return;
    if (auto input = table->ProbeEngineElement<widgets::Input>(kInput))
        input->characterLimit = IntAt(*table, kInputLimit, input->characterLimit);
}

// Fills the input with the present name and the cell with the item's owned and required counts,
// then subscribes to both. The template's item id must be read first, as the bag subscription is
// made under it.
void ModifyPlayerNameView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto table = RefData();
    if (!table) return;
    oldName = QXUserInfo::GameRoleName();
    Ext::SetInputValue(*table, kInput, oldName);
    itemId = IntAt(*table, kCardItem, itemId);
    itemReqNum = IntAt(*table, kCardCount, itemReqNum);
    if (auto cell = table->ProbeEngineElement<ItemData6>(kCardCell)) {
        cell->AddInvisiable(true, {});
        cell->SetItemId(itemId);
        cell->SetItemNum(PlayerBagMgr::Instance().GetItemNumByK2(itemId));
        cell->SetItemNumReq(itemReqNum);
    }
    if (listening_) return;
    PlayerBagMgr::Instance().Regist(this, itemId, false);
    PlayerMgr::Instance().Regist(this, kUserNameAttribute, false);
    listening_ = true;
    // Kept apart from itemId, which a later start could reassign while the guard above skips a new
    // registration; Unregist needs the id that was registered.
    listenedItem_ = itemId;
}

// Called from the name push and from _OnDestroy. The flag makes the second call do nothing.
void ModifyPlayerNameView::StopListening() {
    if (!listening_) return;
    listening_ = false;
    // The bag manager is asked for only while it has an instance; this can run during teardown.
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, listenedItem_);
    PlayerMgr::Instance().Unregist(this, kUserNameAttribute);
}

void ModifyPlayerNameView::_OnDestroy() {
    StopListening();
    QXSceneViewerNoneResponse::_OnDestroy();
}

// Codes 1, 2 and 10 are the screen's own buttons; any other code is looked up as a key in the goto
// dictionary and ignored if it has no command.
void ModifyPlayerNameView::OnFunction(int32_t keyCode) {
    auto table = RefData();
    if (!table) return;
    switch (keyCode) {
        case 1:
            Rename();
            break;
        case 2: {
            // The animation runs for kDrawSeconds, and DrawName switches it off again when the
            // name appears.
            EnableAt(*table, kDrawAnimation, true);
            Ref<ModifyPlayerNameView> self(this);
            StartRoutineWaitForSeconds(kDrawSeconds, [self] {
                if (self) self->DrawName();
            });
            break;
        }
        case 10: {
            // A record built on the spot, with just the id and icon filled in for the item dialog.
            auto card = std::make_shared<msg::QX8_ResourceResponse>();
            card->set_Resource_id(itemId);
            int32_t icon = 0;
            // The cell's own sprite, else its icon.
            auto sprite = table->ProbeEngineElement<widgets::Sprite>(kCardCell);
            if (!sprite)
                if (auto cell = table->ProbeEngineElement<ItemData6>(kCardCell))
                    if (auto cellTable = cell->RefData())
                        sprite = cellTable->ProbeEngineElement<widgets::Sprite>(kCellIcon);
            if (sprite) {
                // from_chars reads a leading number: "1203" gives 1203, while "a12" or a number
                // too large for int32 gives 0.
                const std::string& name = sprite->spriteName();
                // A sprite name that is no number shows the card without an icon.
                if (std::from_chars(name.data(), name.data() + name.size(), icon).ec != std::errc())
                    icon = 0;
            }
            card->set_Icon(icon);
            DialogMgr::Instance().SetItemData(card, kItemDialog, {});
            break;
        }
        default:
            if (const std::string* cmd =
                    ConstDict::Instance().GetStringDictValue(kGotoDict, keyCode);
                cmd && !cmd->empty())
                GotoRunner::Goto(*cmd, GotoSource::Config, nullptr);
            break;
    }
}

// Checks in order: an unchanged name closes the screen without a request, an empty input is
// ignored, and a name of nothing but white space shows a hint. After a request the screen stays
// open until UpdatePlayerAttribute receives the new name.
void ModifyPlayerNameView::Rename() {
    auto table = RefData();
    if (!table) return;
    const std::string typed = Ext::GetInputValue(*table, kInput);
    if (typed == oldName) {
        OnClose();
        return;
    }
    if (typed.empty()) return;
    // The setting must be exactly 1 to keep spaces; if it is absent, they are removed.
    const std::string name = CleanName(typed, ConstDict::Instance().GetI32(kKeepSpaces, 0) == 1);
    if (name.empty()) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kEmptyHint), 0, 0, true, 2);
        return;
    }
    RequestFactory::SendQX8_PlayerUpdateRequest(kRename, name, 0);
}

// Joins one draw from each of three columns, in order. The result goes into the input alone; the
// player still has to confirm it through Rename.
void ModifyPlayerNameView::DrawName() {
    auto table = RefData();
    if (!table) return;
    EnableAt(*table, kDrawAnimation, false);
    // Stays default-constructed if the name service is not available, and the draws then work on
    // that.
    RandomNameColumns columns;
    if (auto names = QXServices::Instance().GetService<IRandomNames>())
        columns = names->GetNames(IntAt(*table, kFirstNameRow, 0), IntAt(*table, kNameRowEnd, 0));
    std::string name = PlayerNameItemMgr::Draw(columns.first);
    name += PlayerNameItemMgr::Draw(columns.second);
    name += PlayerNameItemMgr::Draw(columns.third);
    Ext::SetInputValue(*table, kInput, name);
}

// An input left empty gets the player's present name back, or an empty string if that attribute
// has no value.
void ModifyPlayerNameView::OnSubmit() {
    auto table = RefData();
    if (!table) return;
    if (Ext::GetInputValue(*table, kInput).empty())
        Ext::SetInputValue(
            *table, kInput,
            PlayerMgr::Instance().GetAttributeString(kUserNameAttribute).value_or(std::string()));
}

void ModifyPlayerNameView::UpdatePackageNum(int32_t itemNum, int32_t changed, const BagRecord&) {
    // The bag reports by item id; a change to another item must not overwrite this cell's count.
    if (changed != itemId) return;
    if (auto table = RefData())
        if (auto cell = table->ProbeEngineElement<ItemData6>(kCardCell)) cell->SetItemNum(itemNum);
}

// The rename's success path: the server's new name arrives here, is passed on to the secret chat
// by event, and closes the screen. Another attribute, or a value that is no string, is ignored.
void ModifyPlayerNameView::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                                 AttributeValueType) {
    if (type != kUserNameAttribute) return;
    const auto* name = std::get_if<std::string>(&value);
    if (!name) return;
    oldName = *name;
    GameEventManager::Instance().Dispatch(
        GameEventConst::MODIFY_SECRET_CHAT_NAME,
        std::make_shared<InputEventParam>(std::vector<std::any>{QXUserInfo::GameUserId(), *name}));
    // One push closes the screen once.
    StopListening();
    OnClose();
}

// ---- a portrait

void ModifyPlayerIconItem::Init(int32_t icon) {
    // Stored before the table test, because OnPick compares this id even if the portrait could not
    // be drawn.
    iconId = icon;
    auto table = RefData();
    if (!table) return;
    if (auto sprite = table->ProbeEngineElement<widgets::Sprite>(kPortrait))
        QXGeneralIconLoader::Load(sprite, icon, 0);
}

bool ModifyPlayerIconItem::Selected() {
    auto table = RefData();
    return table && Ext::GetToggleValue(*table, kClick);
}

void ModifyPlayerIconItem::OnClick() {
    if (CallBack) CallBack(*this);
}

// ---- the portrait screen

void ModifyPlayerIconView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto table = RefData();
    if (!table) return;
    defaultIcon = IntAt(*table, kDefaultIcon, defaultIcon);
    currentIconId = PlayerMgr::Instance().GetAttributeI32(kIconAttribute);
    // The default icon comes first, then the generals' icons in the manager's order. Equal icons
    // are not merged, so two generals sharing one give two entries.
    std::vector<int32_t> icons{defaultIcon};
    for (const auto& g : GeneralMgr::Instance().AllGenerals())
        if (g && g->get_State() == 0) icons.push_back(g->get_Icon());
    // A repeated start rebuilds the list, so earlier entries are destroyed before their references
    // are dropped.
    for (auto& item : items)
        if (item) engine::DestroyImmediate(Ref<engine::Object>(&item->gameObject()));
    items.clear();
    Ref<ModifyPlayerIconView> self(this);
    Ref<ModifyPlayerIconItem> current;
    for (int32_t icon : icons) {
        auto item = QXRefDataBaseExtension::Instantiate<ModifyPlayerIconItem>(*table, kList,
                                                                              kEntryTemplate);
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->Init(icon);
        item->CallBack = [self](ModifyPlayerIconItem& picked) {
            if (self) self->OnPick(picked);
        };
        // With duplicates the first match wins, so a single entry is marked as current.
        if (icon == currentIconId && !current) current = item;
        items.push_back(item);
    }
    // Done once after the loop, when all entries exist.
    QXRefLayout::Reposition(*table, kList);
    // Marks the entry of the current portrait. If the press reaches OnClick, OnPick sees the
    // current icon and sends no request. If no entry has that icon, none is marked.
    if (current)
        if (auto t = current->RefData())
            if (auto trigger =
                    t->ProbeEngineElement<QXUIEventTrigger>(ModifyPlayerIconItem::kClick)) {
                // Turned on without its change event, then pressed.
                Ext::SetToggleValue(*t, ModifyPlayerIconItem::kClick, true, false);
                trigger->HandleTriggers(true, false);
            }
}

void ModifyPlayerIconView::OnPick(ModifyPlayerIconItem& item) {
    // Read again at each pick, since the attribute may have changed after the screen opened.
    currentIconId = PlayerMgr::Instance().GetAttributeI32(kIconAttribute);
    if (item.iconId == currentIconId) return;
    // A portrait change sends no name, just as Rename sends 0 for the icon; the first argument
    // tells the two apart.
    RequestFactory::SendQX8_PlayerUpdateRequest(kPortrait, std::nullopt, item.iconId);
}

// Makes the three classes known by name and binds the triggers their templates call. The name
// screen binds submit apart from its buttons, as OnSubmit takes no key code.
void RegisterModifyPlayerViews() {
    engine::ComponentTypes::RegisterOnce<ModifyPlayerNameView>("ModifyPlayerNameView");
    engine::ComponentTypes::RegisterOnce<ModifyPlayerIconView>("ModifyPlayerIconView");
    engine::ComponentTypes::RegisterOnce<ModifyPlayerIconItem>("ModifyPlayerIconItem");
    QXTriggerDelegate::Register<ModifyPlayerNameView>("OnFunction",
                                                      &ModifyPlayerNameView::OnFunction);
    QXTriggerDelegate::Register<ModifyPlayerNameView>("OnSubmit", &ModifyPlayerNameView::OnSubmit);
    QXTriggerDelegate::Register<ModifyPlayerNameView>("OnClose", &ModifyPlayerNameView::OnClose);
    QXTriggerDelegate::Register<ModifyPlayerIconView>("OnClose", &ModifyPlayerIconView::OnClose);
    QXTriggerDelegate::Register<ModifyPlayerIconItem>("OnClick", &ModifyPlayerIconItem::OnClick);
}

}  // namespace qx::features::shop

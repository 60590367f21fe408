/*
 * Keeps the buttons the server pushes for the main screen, passes their changes on over the event
 * bus, and runs what a tapped button stands for. The list form of Update edits oprations_ by push
 * type and sends listeners FunctionItem copies made by translate; an added button that no listener
 * took waits in oprationsCache_ until GetMissingData hands it over. A tap enters through
 * OnFunction, which runs the item's command if it has one and otherwise leaves the id to
 * OnFunctionSp.
 */
#include "shell/functions/FunctionManager.h"

#include <algorithm>
#include <any>
#include <string>

#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::shell::functions {

namespace {

constexpr int32_t kClanAttribute = 31;
constexpr int32_t kMoney = 8, kGold = 9, kFood = 10, kMilitary = 150;

// Type and id together identify a button, so type 2 id 7 and type 3 id 7 are two different ones.
bool Same(const OprationNotifyResponse& a, int8_t type, int32_t id) {
    return a.get_Type() == type && a.get_Id() == id;
}

// Wraps the value as the event's only parameter. heard receives what Dispatch returns, which
// PushAdd uses to decide whether the button has to wait in the cache.
void Raise(int32_t event, std::any param, bool kept = false, bool* heard = nullptr) {
    auto input = std::make_shared<InputEventParam>(std::vector<std::any>{std::move(param)});
    const bool ran = GameEventManager::Instance().Dispatch(event, input, nullptr, kept);
    if (heard) *heard = ran;
}

bool NotEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

std::vector<FunctionItemPtr> FunctionManager::getFunctions(int32_t type) {
    // Narrowed to compare with the row's 8-bit type, so callers must pass a value from -128 to
    // 127.
    const auto group = static_cast<int8_t>(type);
    std::vector<FunctionItemPtr> out;
    auto dict = _Dict();
    if (!dict) return out;
    std::shared_ptr<ConstDict::I32List> hidden;
    if (SDKInfo::IsVerifingSoftware()) {
        hidden = ConstDict::Instance().GetI32List(ReviewHiddenGuides);
        // An empty list is dropped so that the single pointer test in the loop covers both "no
        // filter" and "nothing to hide".
        if (hidden && hidden->empty()) hidden.reset();
    }
    for (const auto& [id, row] : *dict) {
        if (!row || row->get_Type() != group) continue;
        // Only a row that really carries a guide id can be hidden; the default value of an unset
        // one is not compared.
        if (hidden && row->__isset.guid &&
            std::find(hidden->begin(), hidden->end(), row->get_Guid()) != hidden->end())
            continue;
        out.push_back(row);
    }
    return out;
}

// Returns the stored entry itself, not a copy, so changes made through the result change the list.
std::shared_ptr<OprationNotifyResponse> FunctionManager::Find(int8_t type, int32_t id) const {
    for (const auto& e : oprations_)
        if (e && Same(*e, type, id)) return e;
    return nullptr;
}

void FunctionManager::Update(const OprationNotifyListResponse& response) {
    const auto& one = response.get_OprationNotifyResponse();
    switch (response.get_RespType()) {
        case PushAll: {
            const auto& list = response.get_OprationNotifyList();
            if (!list) return;
            // Into an empty list the entries go as they come. Otherwise only unknown type and id
            // pairs are added: a known entry keeps its stored fields, and entries absent from the
            // push are not removed.
            if (oprations_.empty()) {
                for (const auto& e : *list)
                    if (e) oprations_.push_back(e);
            } else {
                for (const auto& e : *list)
                    if (e && !Find(e->get_Type(), e->get_Id())) oprations_.push_back(e);
            }
            UpdateOperations();
            return;
        }
        case PushAdd: {
            // An id of 0 or a button already listed is ignored, so no second add event goes out
            // for it.
            if (!one || one->get_Id() == 0 || Find(one->get_Type(), one->get_Id())) return;
            oprations_.push_back(one);
            bool heard = false;
            Raise(GameEventConst::ADD_MAINUI_BUTTON, translate(*one), false, &heard);
            // The entry is in oprations_ either way; the cache only remembers that the screen has
            // not been told of it. The list is not sorted here, so the entry takes its place by
            // priority at the next UpdateOperations.
            if (!heard) oprationsCache_.push_back(one);
            return;
        }
        case PushRemove: {
            if (!one) return;
            // A push with an id removes one button, and one with a type but no id removes the
            // whole group. With neither set, it is handled as a single button with the default
            // values.
            if (one->__isset.id || !one->__isset.type) {
                auto it = std::find_if(oprations_.begin(), oprations_.end(), [&](const auto& e) {
                    return e && Same(*e, one->get_Type(), one->get_Id());
                });
                if (it != oprations_.end()) oprations_.erase(it);
                // Raised even when no stored entry matched, so a listener must cope with a button
                // it does not have.
                Raise(GameEventConst::REMOVE_MAINUI_BUTTON, translate(*one));
                return;
            }
            // A type alone takes every button of that group away.
            std::vector<std::shared_ptr<OprationNotifyResponse>> gone;
            // The events run over this separate list, so a listener that changes oprations_
            // meanwhile does not disturb the loop. The entries are erased only after the events
            // have gone out.
            for (const auto& e : oprations_)
                if (e && e->get_Type() == one->get_Type()) gone.push_back(e);
            for (const auto& e : gone) Raise(GameEventConst::REMOVE_MAINUI_BUTTON, translate(*e));
            std::erase_if(oprations_,
                          [&](const auto& e) { return e && e->get_Type() == one->get_Type(); });
            return;
        }
        case PushChange: {
            if (!one) return;
            // The stored entry takes every field but the web icon, each one counting as sent.
            if (auto stored = Find(one->get_Type(), one->get_Id())) {
                stored->set_Id(one->get_Id());
                stored->set_Type(one->get_Type());
                stored->set_Icon(one->get_Icon());
                stored->set_Cmd(one->get_Cmd());
                stored->set_Guid(one->get_Guid());
                stored->set_FuncName(one->get_FuncName());
                stored->set_TemplateId(one->get_TemplateId());
                stored->set_ParentId(one->get_ParentId());
                stored->set_Priority(one->get_Priority());
                stored->set_IconType(one->get_IconType());
                stored->set_IconSize(one->get_IconSize());
                stored->set_IconBgImage(one->get_IconBgImage());
                stored->set_IconBgImageSize(one->get_IconBgImageSize());
                stored->set_TextImage(one->get_TextImage());
                stored->set_DownTime(one->get_DownTime());
                stored->set_ItemOffset(one->get_ItemOffset());
                stored->set_Item_childOffset(one->get_Item_childOffset());
                stored->set_FuncNameColor(one->get_FuncNameColor());
                stored->set_IsNew(one->get_IsNew());
                stored->set_HintNum(one->get_HintNum());
                stored->set_Desc(one->get_Desc());
            }
            // Listeners get the push itself and not the merged entry, so its own set flags decide
            // which of the later fields they see. The event also goes out when no entry is stored
            // for the button.
            Raise(GameEventConst::UPDATE_MAINUI_BUTTON, translate(*one));
            return;
        }
        default:
            return;
    }
}

void FunctionManager::Update(const std::shared_ptr<OprationNotifyResponse>& response) {
    if (!response) return;
    // Matches by id alone, unlike the list form, and puts the new response in place of the old one
    // instead of merging fields. All groups are then announced again.
    auto it = std::find_if(oprations_.begin(), oprations_.end(),
                           [&](const auto& e) { return e && e->get_Id() == response->get_Id(); });
    if (it != oprations_.end())
        *it = response;
    else
        oprations_.push_back(response);
    UpdateOperations();
}

void FunctionManager::UpdateOperations() {
    // The sort is stable, so equal priorities keep their order: A, B and C with 5, 1 and 5 become
    // B, A, C. The comparison dereferences entries without a check, so a null must never get into
    // oprations_; each place that adds one tests for it first.
    std::stable_sort(oprations_.begin(), oprations_.end(), [](const auto& a, const auto& b) {
        return a->get_Priority() < b->get_Priority();
    });
    auto groups = std::make_shared<OprationGroups>();
    // Filled in sorted order, so each group is in priority order as well.
    for (const auto& e : oprations_) (*groups)[e->get_Type()].push_back(translate(*e));
    Raise(GameEventConst::Update_OPERATIONS, groups, true);
}

std::shared_ptr<std::vector<std::shared_ptr<OprationNotifyResponse>>>
FunctionManager::GetMissingData() {
    // Null, not an empty list, means nothing was missed. Handing the entries over empties the
    // cache, so each is given out once.
    if (oprationsCache_.empty()) return nullptr;
    auto out = std::make_shared<std::vector<std::shared_ptr<OprationNotifyResponse>>>(
        oprationsCache_.begin(), oprationsCache_.end());
    oprationsCache_.clear();
    return out;
}

// Two rules decide what is copied. Icon, command, guide id, name, template and parent count as
// absent when zero or empty, whatever their set flag says; the fields from priority on follow the
// flag. So an icon sent as 0 stays unset in the item, while a priority sent as 0 is carried over
// as 0.
FunctionItemPtr FunctionManager::translate(const OprationNotifyResponse& resp) {
    auto item = std::make_shared<FunctionItem>();
    item->set_Id(resp.get_Id());
    item->set_Type(resp.get_Type());
    if (resp.get_Icon() != 0) item->set_Icon(resp.get_Icon());
    if (NotEmpty(resp.get_Cmd())) item->set_Cmd(resp.get_Cmd());
    if (resp.get_Guid() != 0) item->set_Guid(resp.get_Guid());
    if (NotEmpty(resp.get_FuncName())) item->set_FuncName(resp.get_FuncName());
    if (resp.get_TemplateId() != 0) item->set_TemplateId(resp.get_TemplateId());
    if (resp.get_ParentId() != 0) item->set_ParentId(resp.get_ParentId());
    const auto& is = resp.__isset;
    if (is.priority) item->set_Priority(resp.get_Priority());
    if (is.iconType) item->set_IconType(resp.get_IconType());
    if (is.iconSize) item->set_IconSize(resp.get_IconSize());
    if (is.iconBgImage) item->set_IconBgImage(resp.get_IconBgImage());
    if (is.iconBgImageSize) item->set_IconBgImageSize(resp.get_IconBgImageSize());
    if (is.textImage) item->set_TextImage(resp.get_TextImage());
    if (is.downTime) item->set_DownTime(resp.get_DownTime());
    if (is.itemOffset) item->set_ItemOffset(resp.get_ItemOffset());
    if (is.item_childOffset) item->set_Item_childOffset(resp.get_Item_childOffset());
    if (is.funcNameColor) item->set_FuncNameColor(resp.get_FuncNameColor());
    if (is.isNew) item->set_IsNew(resp.get_IsNew());
    if (is.hintNum) item->set_HintNum(resp.get_HintNum());
    if (is.desc) item->set_Desc(resp.get_Desc());
    return item;
}

bool FunctionManager::OnFunction(int32_t functionId) {
    // A table row wins, because its command may replace the built-in action for the same id.
    if (auto row = Instance().GetItem(functionId)) return OnFunction(*row);
    return OnFunctionSp(functionId);
}

bool FunctionManager::OnFunction(const FunctionItem& item) {
    const auto& cmd = item.get_Cmd();
    if (NotEmpty(cmd)) {
        // A command the table carries is the client's own; one a push brought is the server's.
        auto row = Instance().GetItem(item.get_Id());
        // Compared by address, not by id: translate builds a new object, so a pushed button that
        // shares its id with a table row still counts as the server's.
        const auto source = row.get() == &item ? GotoSource::Config : GotoSource::Server;
        GotoRunner::Goto(*cmd, source, nullptr);
        return true;
    }
    return OnFunctionSp(item.get_Id());
}

void FunctionManager::NotOpenMessage() {
    // With no text configured, no dialog opens.
    if (ConstDict::Instance().Get(NotOpenText).empty()) return;
    DialogMgr::Instance().OpenMessage(NotOpenText, true, MessageTemplate, MessagePriority);
}

// The result is false only when the id is neither listed here nor a scene template; the player
// then sees the not-open message. NotOpen shows the same message but counts as handled.
bool FunctionManager::OnFunctionSp(int32_t keyEvent) {
    auto& consts = ConstDict::Instance();
    switch (keyEvent) {
        case ConquestMap:
            SceneMgr::Instance().LoadAsync(ConquestMapScreen, nullptr, false, false);
            return true;
        case DungeonCity: {
            // The dungeon follows from the player's current progress, and is 1 when the dictionary
            // has no entry for it.
            const int32_t dungeon =
                consts.GetI32DictValue(DungeonByProgress, Utils::CurrentPassProgress(), 1);
            // The id is captured by value because the callback can run after this function has
            // returned. The cast leaves a viewer of another type untouched.
            SceneMgr::Instance().LoadAsync(
                IDungeonCitySetup::ScreenId,
                [dungeon](SceneMgr::Viewer viewer) {
                    if (auto* city = dynamic_cast<IDungeonCitySetup*>(viewer.Get()))
                        city->SetDungeonId(dungeon);
                },
                false, false);
            return true;
        }
        case NoReturn:
            // The button shows "Back": it leaves the top screen the way the screen's own back
            // does, rather than sitting on the map as a button that does nothing.
            if (auto top = SceneMgr::Instance().TopScene()) top->OnBack();
            return true;
        case Recharge: {
            const auto& cmd = consts.Get(RechargeGoto);
            // The id counts as handled even when no command is configured and nothing opens.
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            return true;
        }
        case BuyFirst:
        case BuySecond:
            // The first argument tells the two purchases apart: 0 for BuyFirst, 1 for BuySecond.
            RequestFactory::SendBuyRequest(keyEvent == BuyFirst ? 0 : 1, 0, nullptr, 0, 0);
            return true;
        case NotOpen:
            NotOpenMessage();
            return true;
        case Clan:
            // A nonzero clan attribute follows the configured clan command; with 0 the screen for
            // players without a clan opens.
            if (PlayerMgr::Instance().GetAttributeI32(kClanAttribute) != 0) {
                const auto& cmd = consts.Get(ClanGoto);
                if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            } else {
                SceneMgr::Instance().LoadAsync(ClanlessScreen, nullptr, false, false);
            }
            return true;
        default:
            // An id without a case of its own is tried as a scene id.
            if (SceneTemplateManager::Instance().Contains(keyEvent)) {
                SceneMgr::Instance().LoadAsync(keyEvent, nullptr, false, false);
                return true;
            }
            NotOpenMessage();
            return false;
    }
}

// Money, food and military have fixed finder types of 1, 7 and 14, and gold takes the recharge
// route. Any other attribute is looked up in the CurrencyTypes dictionary.
void FunctionManager::OnAddVirtualMoney(int32_t attribute) {
    switch (attribute) {
        case kMoney:
            FindView::OpenFindVirtualMoney(1);
            return;
        case kGold:
            OnFunction(Recharge);
            return;
        case kFood:
            FindView::OpenFindVirtualMoney(7);
            return;
        case kMilitary:
            FindView::OpenFindVirtualMoney(14);
            return;
        default:
            break;
    }
    const int32_t type = ConstDict::Instance().GetI32DictValue(CurrencyTypes, attribute, 0);
    // 0 is the fallback for an attribute without an entry, so it is logged and nothing opens. The
    // log shows the attribute's name, or its number when the name is empty.
    if (type == 0) {
        auto name = PlayerAttributeName(attribute);
        XLogger::Log("<color='red'>未实现此虚拟物品响应逻辑:</color>" +
                     (name.empty() ? std::to_string(attribute) : std::string(name)));
        return;
    }
    FindView::OpenFindVirtualMoney(type);
}

void FunctionManager::Unload() {
    // The pushed buttons go together with the table, so the next PushAll starts from an empty list
    // and takes every entry it brings.
    oprations_.clear();
    oprationsCache_.clear();
    DefaultThriftDictDataManager::Unload();
}

}  // namespace qx::shell::functions

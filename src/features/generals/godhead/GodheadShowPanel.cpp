/*
 * Runs a page that answers drive: showing it requests the groups, and _OnInit routes each answer
 * by its type. The group answer fills the list and presses its first filled item, which asks for
 * that general. His answer replaces the worn list and selects a part, and the part choice redraws
 * the worn model, the buttons and the bag filter. Equip and take-off requests come back through
 * the same handler and refresh that state in place. The selected group, the selected part and the
 * worn list are shared by nearly every step, so they are set before anything that redraws from
 * them.
 */
#include "features/generals/godhead/GodheadShowPanel.h"

#include <any>
#include <cctype>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/QXRoleSurface.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
namespace RF = RequestFactory;
// Sent as the first request argument and matched against the answer's RespType in _OnInit. kOpLook
// has no case there, so an answer of that type changes nothing on this page.
constexpr int8_t kOpGroups = 0, kOpGeneral = 1, kOpEquip = 14, kOpTakeOff = 15, kOpLook = 19;
}  // namespace

namespace godheadshow {
// Drops one leading '#', then reads two hex digits per channel and scales them to 0..1. "#FF8000"
// gives red 1, green 128/255 (about 0.5), blue 0 and, having no alpha pair, alpha 1.
std::optional<engine::Color> ParseRgba(const std::string& text) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Every character is checked first because std::stoi throws on a pair with no leading digit
    // and silently accepts a half-valid one such as "1G". The cast matters too: isxdigit is
    // undefined for negative char values.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // i is the character offset of the pair, not the channel number, hence 0, 2, 4 and 6.
    const auto byte = [&](size_t i) {
        return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.f;
    };
    return engine::Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.f);
}
}  // namespace godheadshow

// ---- a group item

void GodheadShowMenuItem::Init(const GodheadGroupPtr& d) {
    // Stored before the guards, so an item given null holds no group and is passed over by the
    // automatic first press and by choose.
    Resp = d;
    auto table = RefData();
    if (!d || !table) return;
    if (table->Exist(kName)) Ext::SetText(*table, kName, d->get_GroupName().value_or(""));
    // Repeats the part already stored, so an item refreshed after an equip or take-off keeps
    // showing the name for the selected part.
    SetDefaultPart(defaultPart);
}

// The part is remembered even when there is no group or table yet; Init then applies it. The map
// is keyed by int8_t, so the part number must fit that range.
void GodheadShowMenuItem::SetDefaultPart(int32_t v) {
    defaultPart = v;
    auto table = RefData();
    if (!Resp || !Resp->get_ArtifactMap() || !table || !table->Exist(kPartName)) return;
    const auto& map = *Resp->get_ArtifactMap();
    // A group without a godhead on the part keeps the name it showed.
    if (auto it = map.find(static_cast<int8_t>(v)); it != map.end())
        Ext::SetText(*table, kPartName, it->second);
}

// The flag is recorded even if the object has no toggle. Passing false changes the look without
// running a press, so choose can update all items without being called again by them.
void GodheadShowMenuItem::SetButtonState(bool isSelect) {
    selected_ = isSelect;
    if (auto toggle = gameObject().GetComponent<widgets::Toggle>()) toggle->Set(isSelect, false);
}

void GodheadShowMenuItem::OnToggleClick() {
    if (auto toggle = gameObject().GetComponent<widgets::Toggle>()) toggle->Set(true, false);
    OnFunction(0);
}

// The code is ignored: an item has one action. Trigger presses and OnToggleClick both end here,
// and the page's callback leads on to choose.
void GodheadShowMenuItem::OnFunction(int32_t) {
    if (OnClickItem) OnClickItem(*this);
}

// ---- the page

void GodheadShowPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    auto table = RefData();
    if (!table) return;
    // The page starts in its no-general look. This node stays active and is shown or hidden by
    // scale alone, 1 or 0, and SetModelData later reads that scale to tell which view is up.
    if (auto node = table->GetEngineElementTransform(kNoModel)) {
        node->gameObject().SetActive(true);
        node->set_localScale({1, 1, 1});
    }
    if (table->Exist(kRole)) Ext::SetVisiable(*table, kRole, false);
}

void GodheadShowPanel::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    // Brings the glow back in the last model's colour, matching the switch-off in _OnDisable.
    if (_ho) _ho->SwitchOn(weaponColor);
    // The bag handler lives from enable to disable, so a hidden page does not react to bag
    // presses. The check keeps a second enable from registering again.
    if (!bagHandler_)
        bagHandler_.Set(GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                        GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                            onBagPress(in);
                            return nullptr;
                        }));
}

void GodheadShowPanel::_OnDisable() {
    if (_ho) _ho->SwitchOff();
    bagHandler_.Reset();
    QXRefThriftBehaviour::_OnDisable();
}

void GodheadShowPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GodheadShowPanel::ComponentLoadFinish() {
    // _isInit is set in choose, not here, so the groups are requested again on each showing until
    // one has been chosen. After that the page keeps its selection and sends nothing.
    if (_isInit) return;
    currentSelectItem = nullptr;
    currentSelectData = nullptr;
    RF::SendQX8_ArtifactMakeRequest(kOpGroups, 0, 0, 0, nullptr, 0);
}

// Entry point for answers. The three general-related types share showInfo because each carries the
// general's info; unknown types are dropped.
void GodheadShowPanel::_OnInit() {
    const auto& answer = QXThriftData();
    if (!answer) return;
    switch (answer->get_RespType()) {
        case kOpGroups:
            if (answer->get_ArtifactGroupList()) showGroups(*answer);
            return;
        case kOpGeneral:
        case kOpEquip:
        case kOpTakeOff:
            showInfo(*answer);
            return;
        default:
            return;
    }
}

void GodheadShowPanel::showGroups(const msg::QX8_ArtifactMakeResponse& answer) {
    auto table = RefData();
    if (!table || !table->Exist(kGroups) || !table->Exist(kItemTemplate)) return;
    const int32_t part = ConstDict::Instance().GetI32(kDefaultPart, 0);
    engine::Ref<GodheadShowPanel> self(this);
    using Set = QXRefList::SetMethod<GodheadShowMenuItem, GodheadGroupPtr>;
    QXRefList::UpdateWrapListRef<GodheadShowMenuItem, GodheadGroupPtr>(
        *this, kGroups, kItemTemplate, kItemViews, menuItems, *answer.get_ArtifactGroupList(),
        Set([self, part](engine::Ref<GodheadShowMenuItem> item, const GodheadGroupPtr& g) {
            if (!item || !self) return;
            // Both the item and its group must match, since a list view may be reused for another
            // group. With no selection yet, the item's look is left alone.
            if (self->currentSelectItem)
                item->SetButtonState(item == self->currentSelectItem &&
                                     g == self->currentSelectData);
            item->OnClickItem = [self](GodheadShowMenuItem& chosen) {
                if (self) self->choose(chosen);
            };
            // The part goes in first so that Init, which reads the stored part, writes the right
            // godhead name for the new group.
            item->SetDefaultPart(part);
            item->Init(g);
        }),
        QXRefList::OnFinish([self] {
            // Presses the first item that has a group and stops there. That press reaches choose,
            // which requests the general, so filling the list also starts the next step.
            if (!self) return;
            for (auto& item : self->menuItems)
                if (item && item->Resp) return item->OnToggleClick();
        }));
}

// Makes a group the current one. The selection is stored before the request goes out because
// showInfo compares the answer with groupId(), which reads currentSelectData.
void GodheadShowPanel::choose(GodheadShowMenuItem& item) {
    if (!item.Resp) return;
    currentSelectItem = engine::Ref<GodheadShowMenuItem>(&item);
    currentSelectData = item.Resp;
    for (auto& other : menuItems)
        if (other) other->SetButtonState(other == currentSelectItem);
    GodheadBagPanel::SetCurrentKey(currentSelectData->get_SoldiersId());
    const int32_t id = currentSelectData->get_GroupId();
    RF::SendQX8_ArtifactMakeRequest(kOpGeneral, id, 0, 0, nullptr, 0);
    GodheadBagPanel::SetGeneralFiltrate(id);
    auto table = RefData();
    if (table) {
        // The no-general entry (-999) hides the role and picture and scales the plain view to 1;
        // any other id shows the role and scales it to 0. For a real general the picture waits for
        // his answer, which tells whether he has a model.
        if (table->Exist(kRole)) Ext::SetVisiable(*table, kRole, id != kNoGeneral);
        if (id == kNoGeneral && table->Exist(kRolePicture))
            Ext::SetVisiable(*table, kRolePicture, false);
        if (auto node = table->GetEngineElementTransform(kNoModel))
            node->set_localScale(id == kNoGeneral ? engine::Vector3{1, 1, 1}
                                                  : engine::Vector3{0, 0, 0});
    }
    _isInit = true;
}

// Handles two kinds of answer. A general answer rebuilds the role display and selects a part
// again; an equip or take-off answer updates the list items and redraws the worn godhead without
// changing the part.
void GodheadShowPanel::showInfo(const msg::QX8_ArtifactMakeResponse& answer) {
    const auto& info = answer.get_GeneralArtifactInfo();
    if (!currentSelectData || !info) return;
    const int8_t type = answer.get_RespType();
    const auto& groups = answer.get_ArtifactGroupList();
    if (type == kOpGeneral) {
        // An answer for a group chosen before is not this one's.
        const bool ours = groups && std::any_of(groups->begin(), groups->end(), [&](const auto& g) {
                              return g && g->get_GroupId() == groupId();
                          });
        if (!ours) return;
    }
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kInfo)) Ext::SetVisiable(*table, kInfo, true);
    if (table->Exist(kNoInfo)) Ext::SetVisiable(*table, kNoInfo, false);
    // Fields the answer did not set are skipped, so their elements keep what they showed before.
    if (info->__isset.name && table->Exist(kName))
        Ext::SetText(*table, kName, info->get_Name().value_or(""));
    if (info->__isset.icon && table->Exist(kIcon))
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, info->get_Icon());
    if (info->__isset.fighting && table->Exist(kFight))
        Ext::SetText(*table, kFight, Utils::GetValString(info->get_Fighting(), 99999));
    // Must precede the redraws below, because worn() looks the godhead up in this list. An answer
    // without a list leaves the previous one in place.
    if (info->get_ArtifactInfoList()) currentequipDatas = *info->get_ArtifactInfoList();
    auto role = table->ProbeEngineElement<RoleSurface>(kRole);
    if (type == kOpGeneral) {
        if (role) {
            role->Recovery();
            if (info->__isset.modelImage && info->get_EffectList())
                role->LoadRole(info->get_ModelImage(), nullptr, {}, kRoleScale);
        }
        // A general without a model (none sent, or model 0) shows his picture there instead, so
        // the middle of the page is not left empty.
        const bool model =
            info->__isset.modelImage && info->get_ModelImage() != 0 && info->get_EffectList();
        // Stays 0 for the no-general entry even if an icon was sent, which keeps the picture
        // hidden there.
        const int32_t picture =
            info->__isset.icon && groupId() != kNoGeneral ? info->get_Icon() : 0;
        if (table->Exist(kRolePicture)) {
            Ext::SetVisiable(*table, kRolePicture, !model && picture > 0);
            if (!model && picture > 0)
                Ext::SetTexture(*table, kRolePicture, picture, QXLResType::TextureRoleHalfImage,
                                nullptr, 50);
        }
        // The part chosen earlier carries over to the next general; the configured default serves
        // only while none has been chosen.
        const int32_t part =
            currentSelectPart.value_or(ConstDict::Instance().GetI32(kDefaultPart, 0));
        if (table->Exist(kPartToggle + part)) {
            // The part's toggle turns on as its press would, then the part shows.
            auto toggle = table->ProbeEngineElement<widgets::Toggle>(kPartToggle + part);
            // A toggle that is already on is not set again, so the explicit OnFunction call is
            // what redraws the same part for a new general. Part 3 uses toggle 403 and code 503.
            if (toggle && !toggle->value()) toggle->Set(true);
            OnFunction(kPartBase + part);
        }
        return;
    }
    if (groups)
        for (const auto& g : *groups)
            for (auto& item : menuItems)
                if (g && item && item->Resp && item->Resp->get_GroupId() == g->get_GroupId())
                    item->Init(g);
    // Set before SetModelData, which uses it up to choose between the fade and a direct redraw.
    // The false argument skips the part animation, as the part has not changed.
    takeOffFade_ = type == kOpTakeOff;
    SetModelData(false);
    if (type == kOpEquip) Ext::StartAnimation(*table, kEquipTween, false, true);
    if (role && table->GetEngineElementSceneObject(kRole) &&
        table->GetEngineElementSceneObject(kRole)->activeSelf())
        role->ChangBufferList(info->get_EffectList());
    GodheadBagPanel::RefreshDisplay();
}

// The entry whose index equals the selected part, or null when no part is selected or nothing is
// worn there. Callers take null to mean an empty part.
std::shared_ptr<msg::QX8_WuQiBagResponse> GodheadShowPanel::worn() const {
    if (!currentSelectPart) return nullptr;
    for (const auto& e : currentequipDatas)
        if (e && e->get_Index() == *currentSelectPart) return e;
    return nullptr;
}

// Codes 100 and 101 are the two buttons; above 500 the remainder is the part, so 503 selects part
// 3. Other codes do nothing. These are press codes, separate from the element ids that happen to
// share numbers, such as kNoModel.
void GodheadShowPanel::OnFunction(int32_t code) {
    if (code == kTakeOff) {
        if (!currentSelectData || !currentSelectPart) return;
        // Names the part instead of an instance id. The display changes when the answer arrives,
        // not here.
        RF::SendQX8_ArtifactMakeRequest(kOpTakeOff, groupId(), 0, 0, nullptr,
                                        static_cast<int8_t>(*currentSelectPart));
        return;
    }
    if (code == kView) {
        auto entry = worn();
        if (!entry) return;
        // The callback holds its own pointer to the entry, so the pop-up shows the godhead that
        // was pressed even if the worn list is replaced while the scene loads.
        SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
            GodheadOpertaionView::SceneId, [entry](engine::Ref<GodheadOpertaionView> view) {
                if (!view) return;
                view->SetTitle1(ConstDict::Instance().Get(kTitle));
                view->Button10(true);
                view->Button3(true);
                view->Label102(false);
                view->SetItem(entry);
            });
        return;
    }
    if (code <= kPartBase) return;
    const int32_t part = code - kPartBase;
    // Set first, since SetModelData finds both the worn godhead and the animation through it.
    currentSelectPart = part;
    SetModelData(true);
    GodheadBagPanel::SetPartFiltrate(part);
    for (auto& item : menuItems)
        if (item) item->SetDefaultPart(part);
}

void GodheadShowPanel::SetModelData(bool playAnim) {
    if (currentequipDatas.empty()) return;
    auto table = RefData();
    if (!table) return;
    const auto entry = worn();
    // Take-off and view make sense only with something worn, so both buttons are disabled on an
    // empty part.
    for (int32_t id : {kTakeOffButton, kViewButton})
        Ext::SetButtonState(*table, id,
                            entry ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    if (table->Exist(kWornModel)) {
        if (takeOffFade_) {
            // Cleared before the fade starts, so a redraw during the fade takes the ordinary path.
            takeOffFade_ = false;
            engine::Ref<GodheadShowPanel> self(this);
            // Runs when the fade ends, or at once if there is no tween. It removes the model and
            // drops the highlight reference, then waits 0.3 seconds before showing the empty
            // state. Page and table are checked again after each wait.
            const auto clear = [self] {
                if (!self) return;
                auto t = self->RefData();
                if (!t) return;
                if (auto mount = t->GetEngineElementTransform(kWornModel))
                    TransformExtension::ClearChildren(mount);
                self->_ho = nullptr;
                self->StartRoutineWaitForSeconds(kFadeRest, std::function<void()>([self] {
                                                     if (!self) return;
                                                     auto tt = self->RefData();
                                                     if (!tt) return;
                                                     if (tt->Exist(kNothingWorn))
                                                         Ext::SetVisiable(*tt, kNothingWorn, true);
                                                     if (tt->Exist(kWornName)) {
                                                         Ext::SetText(*tt, kWornName, "");
                                                         Ext::SetVisiable(*tt, kWornName, false);
                                                     }
                                                 }));
            };
            if (table->ProbeEngineElement<nTweenGroup>(kTakeOffTween))
                Ext::StartAnimation(*table, kTakeOffTween, false, true, Ext::OnFinish(clear));
            else
                clear();
        } else {
            showWorn(entry);
        }
    }
    // The part's animation, by the view shown.
    auto noModel = table->GetEngineElementTransform(kNoModel);
    // Compares the scale with (1,1,1) by squared distance, with a small tolerance for float error.
    // A missing node counts as scale 0, distance 3, and so as not shown.
    const auto scale = noModel ? noModel->localScale() : engine::Vector3{0, 0, 0};
    const float dx = scale.x - 1, dy = scale.y - 1, dz = scale.z - 1;
    const bool full = dx * dx + dy * dy + dz * dz < 1e-10f;
    auto roleGo = table->Exist(kRole) ? table->GetEngineElementSceneObject(kRole) : nullptr;
    const bool roleShown = roleGo && roleGo->activeSelf();
    // Part 3 plays group 462 in the plain view and 452 with the role shown; parts count from 1,
    // hence the minus one. With neither view up the base stays 0 and nothing plays.
    int32_t base = 0;
    if (full)
        base = kPlainTween;
    else if (roleShown)
        base = kGeneralTween;
    if (base != 0 && playAnim && currentSelectPart) {
        lastPartTween_ = base + *currentSelectPart - 1;
        Ext::StartAnimation(*table, lastPartTween_, false, true);
    }
}

// Replaces the model and name at once, then loads the new model asynchronously. A missing entry or
// one without detail gives the empty state.
void GodheadShowPanel::showWorn(const std::shared_ptr<msg::QX8_WuQiBagResponse>& entry) {
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kWornModel) : nullptr;
    if (!mount) return;
    TransformExtension::ClearChildren(mount);
    _ho = nullptr;
    const auto* d = entry ? entry->get_Detail().get() : nullptr;
    if (table->Exist(kNothingWorn)) Ext::SetVisiable(*table, kNothingWorn, !d);
    if (table->Exist(kWornName)) {
        Ext::SetText(*table, kWornName, d ? d->get_Name().value_or("") : std::string());
        Ext::SetVisiable(*table, kWornName, d != nullptr);
    }
    // Only the latest load places its model.
    const uint64_t load = ++modelLoad_;
    // A godhead without a model (id 0) shows its name only: there is no template 0 to load.
    if (!d || d->get_ModelId() == 0) return;
    auto& dict = ConstDict::Instance();
    const std::string* text = dict.GetStringDictValue(kColours, d->get_Trait());
    // Falls back from the trait's own colour to entry 0, and to white if that is missing or cannot
    // be parsed.
    if (!text || text->empty()) text = dict.GetStringDictValue(kColours, 0);
    const auto colour =
        godheadshow::ParseRgba(text ? *text : std::string()).value_or(engine::Color::white());
    engine::Ref<GodheadShowPanel> self(this);
    Utils::LoadComponent<engine::GameObject>(
        d->get_ModelId(), mount,
        [self, load, colour](engine::Ref<engine::GameObject> go) {
            if (!go) return;
            // A late model would otherwise stand beside the current one, as the mount was cleared
            // before it arrived.
            if (!self || self->modelLoad_ != load) {
                engine::Destroy(engine::Ref<engine::Object>(go));
                return;
            }
            self->_ho = go->GetComponentInChildren<engine::OutlineHighlight>(true);
            if (!self->_ho) return;
            self->weaponColor = colour;
            // The glow starts 0.2 seconds after the model is placed. The load number is checked
            // again because another part may have been chosen in between.
            self->StartRoutineWaitForSeconds(kGlowDelay, std::function<void()>([self, load] {
                                                 if (self && self->_ho && self->modelLoad_ == load)
                                                     self->_ho->SwitchOn(self->weaponColor);
                                             }));
        },
        QXLResType::TemplateParticle);
}

void GodheadShowPanel::onBagPress(const InputPtr& in) {
    if (!in) return;
    auto cell = in->param.empty() ? nullptr : [&]() -> engine::Ref<ItemData6> {
        // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
        // press with another payload is ignored.
        if (const auto* c = std::any_cast<engine::Ref<ItemData6>>(&in->param[0])) return *c;
        return nullptr;
    }();
    auto entry = cell ? cell->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    if (!entry) return;
    engine::Ref<GodheadShowPanel> self(this);
    SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
        GodheadOpertaionView::SceneId, [self, entry](engine::Ref<GodheadOpertaionView> view) {
            if (!view) return;
            view->Label102(false);
            view->SetTitle1(ConstDict::Instance().Get(kTitle));
            for (int32_t b : {1, 2, 3}) view->Button(b, true);
            view->SetItem(entry);
            // Group and part are read when equip is pressed, not when the pop-up opened, so the
            // godhead goes to the selection current at that moment. The answer then returns
            // through showInfo.
            view->OnEquip = [self](const GodheadOpertaionView::Entry& e) {
                if (!self || !e || !self->currentSelectData || !self->currentSelectPart) return;
                RF::SendQX8_ArtifactMakeRequest(kOpEquip, self->groupId(), e->get_Instance_id(),
                                                QXUserInfo::GameUserId(), nullptr,
                                                static_cast<int8_t>(*self->currentSelectPart));
            };
            RF::SendQX8_ArtifactMakeRequest(kOpLook, 0, entry->get_Instance_id(), 0, nullptr, 0);
        });
}

// Makes the classes and their OnFunction handlers reachable by name. The static flag limits the
// message registration to one per process, however often this is called.
void RegisterGodheadShow() {
    static bool messages = false;
    if (!messages) {
        messages = true;
        engine::Messages::Register<GodheadShowPanel, const std::string&>(
            "ComponentLoadFinish", &GodheadShowPanel::OnComponentLoadFinish);
    }
    engine::ComponentTypes::RegisterOnce<GodheadShowPanel>("GodheadShowPanel");
    engine::ComponentTypes::RegisterOnce<GodheadShowMenuItem>("GodheadShowMenuItem");
    QXTriggerDelegate::Register<GodheadShowPanel>("OnFunction", &GodheadShowPanel::OnFunction);
    QXTriggerDelegate::Register<GodheadShowMenuItem>("OnFunction",
                                                     &GodheadShowMenuItem::OnFunction);
}

}  // namespace qx::features::generals

/*
 * Runs the mount page: it draws the current mount with its skills, experience and costs, and opens
 * the panels for bonuses, skins and skill upgrades. Requests leave through Send, and _OnInit
 * passes each answer by its type to the page or to the panel it concerns. A panel is loaded on
 * first use, kept in a member and shown again until ComponentCachePush destroys it, and its
 * content is asked for only once it exists. The latest mount is kept in response, which drawing,
 * skill handling and automatic upgrading share. Each filled page ends by letting the automatic
 * upgrade take its next step.
 */
#include "features/gear/mounts/MountView.h"

#include <exception>

#include "base/Format.h"
#include "battle/presentation/units/PlayerPlaneObject.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "engine/ParticleSystem.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/WarningResponse.h"
#include "requests/ItemRequests.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// RegisterInvokable, Invoke and CancelInvoke must agree on this name.
constexpr const char* kHideAdvance = "HideAdvance";
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.f}, kWhite{1.f, 1.f, 1.f, 1.f};

// Kinds that concern no particular mount or skill leave the ids at 0.
void Send(int8_t kind, int32_t mount = 0, int32_t skill = 0) {
    RequestFactory::Send_Mount_Request(kind, mount, skill);
}

// Plays the panel's closing group (no reset), then hides the panel unless it was shown again
// meanwhile; at once without the group.
template <class Panel>
void PlayThenHide(Panel& panel, int32_t group) {
    auto table = panel.RefData();
    // The table's type depends on Panel, so the word template is needed for the compiler to read
    // the angle bracket as an argument list.
    if (!table || !table->template ProbeEngineElement<nTweenGroup>(group)) {
        panel.gameObject().SetActive(false);
        return;
    }
    // Set before the animation starts. The finish callback hides the panel only while this still
    // holds, and ShowAgain clears it to call the hiding off.
    panel.isClosing = true;
    Ref<Panel> self(&panel);
    Ext::StartAnimation(*table, group, true, false, Ext::OnFinish(panel.Token(), [self] {
        if (!self || !self->isClosing) return;
        self->isClosing = false;
        self->gameObject().SetActive(false);
    }));
}

// Shows a panel again: one still closing stays open and plays its opening once more.
template <class Panel>
void ShowAgain(Panel& panel, int32_t opening) {
    // Read before it is cleared, since the last step needs to know whether a closing was
    // interrupted.
    const bool closing = panel.isClosing;
    panel.isClosing = false;
    if (!panel.gameObject().activeSelf()) {
        // Activating runs the panel's _OnEable, which plays the opening itself, so playing it here
        // too would start it twice.
        panel.gameObject().SetActive(true);
        return;
    }
    // A panel that is open and not closing is left as it is.
    auto table = panel.RefData();
    if (closing && table && table->template ProbeEngineElement<nTweenGroup>(opening))
        Ext::StartAnimation(*table, opening, true, true);
}
}  // namespace

// ---- the addition panel

void MountAddPanel::Init(const std::string& text) {
    desc = text;
    if (auto table = RefData()) Ext::SetText(*table, kText, text);
}

// Shows one label per non-empty line and uses the labels of earlier calls again. An empty text
// hides them all.
void MountAddPanel::InitNew(const std::string& text) {
    desc = text;
    auto table = RefData();
    if (!table) return;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further line break find gives npos, and min turns that into the end of the
        // text. For "a", two breaks and "b" the ends are 1, 2 and 4: the middle piece is empty and
        // skipped, which leaves two lines.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto parent = table->GetEngineElementTransform(kLines);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Labels are added one at a time as the index reaches the end of the list, and a failed
        // copy ends the filling.
        if (i >= labels.size()) {
            auto copy = QXRefDataBaseExtension::Instantiate(*table, parent, kText);
            if (!copy) break;
            labels.push_back(copy);
        }
        labels[i]->SetActive(true);
        if (auto label = labels[i]->GetComponent<widgets::Label>()) label->set_text(lines[i]);
    }
    // Labels left from a longer text are hidden, not destroyed, so a later text can use them.
    for (size_t i = lines.size(); i < labels.size(); ++i)
        if (labels[i]) labels[i]->SetActive(false);
    // Laid out last, once it is settled which labels are active.
    QXRefLayout::Reposition(*table, kLines, false);
}

void MountAddPanel::SetTitle(const std::string& title) {
    if (auto table = RefData()) Ext::SetText(*table, kTitle, title);
}

// Runs each time the panel is activated, which is how ShowAgain gets the opening for a hidden
// panel.
void MountAddPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, false);
}

void MountAddPanel::Hide() { PlayThenHide(*this, kClosing); }

void MountAddPanel::Show() { ShowAgain(*this, kOpening); }

// ---- the skin list

void MountSkinItem::Init(const SkinPtr& skin) {
    MountsSkinResponse = skin;
    auto table = RefData();
    if (!skin || !table) return;
    Ext::SetText(*table, kName, skin->get_Name().value_or(""));
    Ext::SetTexture(*table, kIcon, skin->get_Icon(), QXLResType::TextureUIImage, nullptr, 50);
    // State 0 is locked: grey picture and lock mark. State 2 is the skin being worn.
    Ext::SetTextureGray(*table, kIcon, skin->get_State() == 0);
    Ext::SetVisiable(*table, kLocked, skin->get_State() == 0);
    Ext::SetVisiable(*table, kWorn, skin->get_State() == 2);
    // The worn skin selects itself as it is filled, so the list opens on it. The callback and
    // Parent must therefore be set before Init.
    if (skin->get_State() == 2) OnFunction();
}

void MountSkinItem::UpdateData(const SkinPtr& skin) {
    Init(skin);
    // Selects the card whatever its state, so a skin just unlocked becomes the one on show.
    OnFunction();
}

void MountSkinItem::OnFunction() {
    // Taps are dropped while the panel loads a model. A card without a Parent is not held back.
    if (OnSelectItem && (!Parent || !Parent->IsLoading)) InvokeGuarded(OnSelectItem, *this);
}

void MountListPanel::_OnAwake() {
    SupportWindowBackButtonView::_OnAwake();
    // Used by UpdateData when the effect has no tween group whose end could hide it.
    RegisterInvokable("HideEffect", [this] {
        if (auto t = RefData()) Ext::SetVisiable(*t, kEffect, false);
    });
}

void MountListPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    auto table = RefData();
    if (!table) return;
    if (table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, false);
    // Nothing is selected yet when the panel opens, so price, buttons and description stay empty
    // until a card is chosen.
    for (int32_t id : {kPrice, kUnlock, kWear, kWorn, kEffect}) Ext::SetVisiable(*table, id, false);
    Ext::SetText(*table, kDesc, "");
}

void MountListPanel::BindData(MountSkinItem& item, const SkinPtr& skin) {
    Ref<MountListPanel> self(this);
    item.OnSelectItem = Callback<void(MountSkinItem&)>(Token(), [self](MountSkinItem& c) {
        if (self) self->SelectItem(c);
    });
    item.Parent = self;
    if (auto w = item.gameObject().GetComponent<widgets::Widget>(); w && skin)
        w->set_elementId("skin-" + std::to_string(skin->get_Mounts_skin_id()));
    // Last on purpose: a worn skin calls OnSelectItem from inside Init, and needs the callback and
    // Parent set above.
    item.Init(skin);
}

void MountListPanel::Init(const std::vector<SkinPtr>& skins) {
    auto table = RefData();
    if (!table) return;
    Ref<MountListPanel> self(this);
    QXRefList::UpdateListRef<MountSkinItem, SkinPtr>(
        *table, kCards, kCard, mountSkins, skins,
        QXRefList::SetMethod<MountSkinItem, SkinPtr>(
            Token(),
            [self](const Ref<MountSkinItem>& card, const SkinPtr& skin) {
                if (self && card) self->BindData(*card, skin);
            }),
        nullptr, nullptr, true);
    // Binding has already selected the worn skin, if the list has one. The first card is chosen
    // when nothing is selected, and an earlier choice is kept.
    if (!current && !mountSkins.empty() && mountSkins.front()) mountSkins.front()->OnFunction();
    if (table->Exist(kScroll))
        if (auto go = table->GetEngineElementSceneObject(kScroll))
            if (auto scroll = go->GetComponent<widgets::ScrollView>())
                scroll->set_enabled(skins.size() > size_t{kFixedCards});
}

// Leaves one of the loaded models visible. An entry is null while its model is still loading.
void MountListPanel::showModel() {
    for (auto& [id, model] : planModelDcit)
        if (model) model->SetActive(id == currentModelId);
}

// Shows the skin's description, price, buttons and model. Models are kept by image id, so choosing
// a skin again shows its model without a load. Just one load runs at a time, because further
// selections are refused while IsLoading is set.
void MountListPanel::SelectItem(MountSkinItem& child) {
    auto table = RefData();
    const auto skin = child.MountsSkinResponse;
    if (!table || !skin || IsLoading) return;
    // There is a single marker, and it moves onto the chosen card.
    if (auto marker = table->GetEngineElementTransform(kMarker))
        TransformExtension::Default(marker, Ref<Transform>(&child.transform()), true);
    Ext::SetText(*table, kDesc, skin->get_Add_desc().value_or(""));
    currentModelId = skin->get_Image();
    if (planModelDcit.contains(currentModelId)) {
        showModel();
    } else {
        for (auto& [id, model] : planModelDcit)
            if (model) model->SetActive(false);
        // Holds the place while loading. Failure must erase it again, or contains() would treat
        // the model as present from then on.
        planModelDcit[currentModelId] = {};
        // Set before Load because the callback clears it; should that run inside Load, setting it
        // afterwards would leave the panel blocked.
        IsLoading = true;
        Ref<MountListPanel> self(this);
        const int32_t id = currentModelId;
        auto mount = table->GetEngineElementTransform(kModel);
        try {
            QXLoader::Load<GameObject>(
                id, QXLResType::TemplateRole,
                QXLoader::OnLoaded<GameObject>(
                    [self, id, mount](const Ref<GameObject>& go, bool error) {
                        // The panel is gone, so nobody would own the loaded object; it is
                        // destroyed here.
                        if (!self) {
                            if (go) engine::Destroy(Ref<engine::Object>(go));
                            return;
                        }
                        self->IsLoading = false;
                        // A model that does not load leaves the skin shown without one; the next
                        // selection tries again.
                        if (error || !go) {
                            self->planModelDcit.erase(id);
                            return;
                        }
                        TransformExtension::Default(Ref<Transform>(&go->transform()), mount, true);
                        // The model's PlaneAni component is switched off while it stands in the
                        // panel.
                        if (auto plane = go->GetComponent<battle::presentation::units::PlaneAni>())
                            plane->set_enabled(false);
                        self->planModelDcit[id] = go;
                        self->showModel();
                    }),
                {}, 50, true, false);
        } catch (const std::exception& e) {
            // A load that throws may never reach the callback. Without this reset each later
            // selection would be refused.
            IsLoading = false;
            planModelDcit.erase(id);
            XLogger::LogException(e);
        }
    }
    // Price and buttons do not wait for the model, which may still be loading.
    contrl.Show(table->GetEngineElementTransform(kPrice), skin->get_ResourceList());
    // Must precede ButtonState, which reads the state from current.
    current = Ref<MountSkinItem>(&child);
    ButtonState();
}

// Locked (0) shows the price and the unlock button, owned (1) the wear button, worn (2) the worn
// element. Any other state hides all four.
void MountListPanel::ButtonState() {
    auto table = RefData();
    if (!table || !current || !current->MountsSkinResponse) return;
    const int8_t state = current->MountsSkinResponse->get_State();
    Ext::SetVisiable(*table, kPrice, state == 0);
    Ext::SetVisiable(*table, kUnlock, state == 0);
    Ext::SetVisiable(*table, kWear, state == 1);
    Ext::SetVisiable(*table, kWorn, state == 2);
}

// Compares skin ids, since each answer brings new skin objects that do not equal the stored
// pointers.
Ref<MountSkinItem> MountListPanel::cardOf(const SkinPtr& skin) {
    if (!skin) return {};
    for (auto& card : mountSkins)
        if (card && card->MountsSkinResponse &&
            card->MountsSkinResponse->get_Mounts_skin_id() == skin->get_Mounts_skin_id())
            return card;
    return {};
}

// Takes the answer to an unlock: refills and selects the card, then plays the effect. A skin
// without a card is ignored.
void MountListPanel::UpdateData(const SkinPtr& skin) {
    auto card = cardOf(skin);
    auto table = RefData();
    if (!card || !table) return;
    card->UpdateData(skin);
    Ext::SetVisiable(*table, kEffect, true);
    // A hide still pending from an earlier unlock would cut the new effect short.
    CancelInvoke("HideEffect");
    // Without a tween group nothing reports the end, so a timer hides the effect.
    if (!table->ProbeEngineElement<nTweenGroup>(kEffect)) {
        Invoke("HideEffect", kEffectSeconds);
        return;
    }
    // From its start each time: a second unlock shows the whole burst again.
    Ref<MountListPanel> self(this);
    Ext::StartAnimation(*table, kEffect, true, true, Ext::OnFinish(Token(), [self] {
        if (auto t = self ? self->RefData() : nullptr) Ext::SetVisiable(*t, kEffect, false);
    }));
}

void MountListPanel::UpdateMountState(const std::vector<SkinPtr>& skins) {
    for (const auto& skin : skins)
        if (auto card = cardOf(skin)) card->Init(skin);
    // Init selects a card only when its skin is worn. After a skin is taken off no card does so,
    // and the buttons have to be refreshed for the current one here.
    ButtonState();
}

void MountListPanel::OnFunction(int32_t code) {
    if (!current || !current->MountsSkinResponse) return;
    // Copied out first, because code 101 calls Hide, which clears current.
    const int32_t id = current->MountsSkinResponse->get_Mounts_skin_id();
    switch (code) {
        case 100:
            Send(MountView1::kUnlockSkin, id);
            return;
        case 101:
            Send(MountView1::kWearSkin, id);
            Hide();
            return;
        case 102:
            // Sends 0 in place of a skin id and leaves the panel open, so the answer refreshes its
            // buttons.
            Send(MountView1::kWearSkin, 0);
            return;
        default:
            return;
    }
}

void MountListPanel::Hide() {
    // The next Init then chooses afresh. Until a card is selected again, OnFunction also ignores
    // the buttons, even during the closing animation.
    current = {};
    PlayThenHide(*this, kClosing);
}

void MountListPanel::Show() { ShowAgain(*this, kOpening); }

// ---- a skill cell

void MountSkillItem::FillData(const std::shared_ptr<msg::QX8_GeneralSkillResponse>& skill) {
    // Kept even when there is no table to draw on: the click handler and the upgrade answer
    // identify the skill through it.
    SkillResponse = skill;
    auto table = RefData();
    if (!skill || !table) return;
    Ext::SetTexture(*table, kIcon, skill->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                    50);
    Ext::SetText(*table, kName, skill->get_Skill_name().value_or(""));
    IsNotActive = !skill->get_IsActivation();
    Ext::SetTextureGray(*table, kIcon, IsNotActive);
    Ext::SetColor(*table, kName, IsNotActive ? kGrey : kWhite);
}

void MountSkillItem::OnFunction() {
    if (ClickItem) InvokeGuarded(ClickItem, *this);
}

// ---- the page

void MountView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Refusals end automatic upgrading: the server will not answer with a mount.
    _OnRegistResponseHandler(kWarning);
    RegisterInvokable(std::string(AutoTrain::kTimeOut), [this] { autoTrain.Stop(*this); });
    RegisterInvokable(kHideAdvance, [this] {
        if (auto table = RefData()) Ext::SetVisiable(*table, kAdvance, false);
    });
    if (auto table = RefData()) {
        // Hidden until FillData has something to put there; the skill template stays hidden and
        // its copies are activated one by one.
        for (int32_t id : {kAdvance, kSkillTemplate, kIcon, kNextIcon})
            Ext::SetVisiable(*table, id, false);
    }
}

void MountView1::_OnDisable() {
    // Otherwise upgrades could go on spending resources while the page is out of sight.
    autoTrain.Stop(*this);
    QXRefThriftBehaviour::_OnDisable();
}

void MountView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    _OnUnregistResponseHandler(kWarning);
    QXRefThriftBehaviour::_OnDestroy();
}

// A warning is not this page's response type, so it ends here and is not passed to the base class.
bool MountView1::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    if (std::dynamic_pointer_cast<msg::WarningResponse>(record)) {
        autoTrain.Stop(*this);
        return false;
    }
    return QXRefThriftBehaviour::_OnProcessTBase(record);
}

void MountView1::ComponentLoadFinish(const std::string&) { Send(kState); }

void MountView1::StopParticle() {
    auto table = RefData();
    if (auto particles =
            table ? table->ProbeEngineElement<engine::ParticleSystem>(kParticles) : nullptr)
        particles->Stop(true);
}

// Drops the three panels with their references, so the next press loads each anew instead of
// showing a destroyed one.
void MountView1::ComponentCachePush(const std::string&) {
    if (mountAddPanel) engine::Destroy(Ref<engine::Object>(&mountAddPanel->gameObject()));
    mountAddPanel = {};
    // The tip is held by an interface, so its game object is reached through the component behind
    // it. A tip that is no component is merely let go.
    if (auto* tip = dynamic_cast<engine::Component*>(skillTip.Get()))
        engine::Destroy(Ref<engine::Object>(&tip->gameObject()));
    skillTip = {};
    if (mountListPanel) engine::Destroy(Ref<engine::Object>(&mountListPanel->gameObject()));
    mountListPanel = {};
}

void MountView1::showSkinMark(int32_t image) {
    auto table = RefData();
    if (!table) return;
    const auto worn = PlayerMgr::Instance().GetAttributeI64(
        static_cast<int32_t>(PlayerAttribute::player_mounts_image));
    // The player wears a skin when the image in the player's attributes differs from the mount's
    // own: mount 5 with image 5 hides the mark, with image 8 shows it.
    Ext::SetVisiable(*table, kSkinMark, worn != image);
}

void MountView1::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    // Reported before the sorting, and so ahead of the Continue at the end of FillData.
    autoTrain.Answered(*this);
    switch (data->get_RespType()) {
        case kState:
            // An answer without a mount keeps the earlier one, and the page is redrawn from that.
            if (data->get_MountsResponse()) response = data->get_MountsResponse();
            FillData();
            // FillData updates mountImage only when the answer carries an image, so the mark is
            // set here in either case.
            showSkinMark(mountImage);
            return;
        case kUpgrade:
            if (data->get_MountsResponse()) response = data->get_MountsResponse();
            FillData();
            return;
        case kSkins:
            // Answers for a panel that no longer exists are dropped.
            if (data->get_SkinList() && mountListPanel) mountListPanel->Init(*data->get_SkinList());
            return;
        case kUnlockSkin:
            if (data->get_SkinResponse() && mountListPanel)
                mountListPanel->UpdateData(data->get_SkinResponse());
            return;
        case kWearSkin: {
            const auto& skins = data->get_SkinList();
            if (!skins) return;
            if (mountListPanel) mountListPanel->UpdateMountState(*skins);
            // Decided by the list just received, not by the player's attribute: one worn skin is
            // enough, and an empty list hides the mark.
            Ext::SetVisiable(*table, kSkinMark,
                             std::any_of(skins->begin(), skins->end(), [](const SkinPtr& s) {
                                 return s && s->get_State() == 2;
                             }));
            return;
        }
        case kAdditions:
            if (data->get_Add_desc() && mountAddPanel) mountAddPanel->Init(*data->get_Add_desc());
            return;
        // Finds the skill pressed last in the new list and refills its cell. Calling the cell's
        // OnFunction then runs SkillClick again, which brings the open tip up to the new level.
        // The rest of the page is not redrawn.
        case kSkillUpgrade: {
            if (data->get_MountsResponse()) response = data->get_MountsResponse();
            if (!response || !response->get_SkillList() || !skillItem || !skillItem->SkillResponse)
                return;
            for (const auto& skill : *response->get_SkillList())
                if (skill && skill->get_Skill_id() == skillItem->SkillResponse->get_Skill_id()) {
                    skillItem->FillData(skill);
                    greySkillElements(*skill);
                    skillItem->OnFunction();
                    return;
                }
            return;
        }
        default:
            return;
    }
}

void MountView1::greySkillElements(const msg::QX8_GeneralSkillResponse& skill) {
    auto table = RefData();
    if (!table) return;
    const bool grey = !skill.get_IsActivation();
    // Each skill has up to two elements: skill 41 greys 41 and 410. The product is taken in 64
    // bits because ten times an id can pass the 32-bit range; 300000000 would give 3000000000,
    // which the bound then skips.
    for (int64_t id : {int64_t{skill.get_Skill_id()}, int64_t{skill.get_Skill_id()} * 10})
        if (id > 0 && id <= INT32_MAX && table->ProbeEngineElement<widgets::Widget>(int(id)))
            Ext::SetSpriteGray(*table, static_cast<int>(id), grey, true);
}

// Redraws the page from response. The order matters: the former mountId is compared before it is
// replaced, and the automatic upgrade goes on at the very end.
void MountView1::FillData() {
    auto table = RefData();
    if (!response || !table) return;
    Utils::FillAtt(response->get_Desc().value_or(""), table.Get(), att1, kLines, kLineTemplate);
    // The binding adds rows without laying them out: one under the other.
    QXRefLayout::Reposition(*table, kLines);
    Ext::SetText(*table, kName, response->get_Mounts_name().value_or(""));
    Ext::SetSpriteName(*table, kIcon, response->get_Icon());
    Ext::SetSpriteName(*table, kNextIcon, response->get_Next_image());
    // Shown once they name a picture: before the first answer, and past the last mount, an
    // empty square would stand where the mount is.
    Ext::SetVisiable(*table, kIcon, response->get_Icon() != 0);
    Ext::SetVisiable(*table, kNextIcon, response->get_Next_image() != 0);
    const float share = TrainShare(response->get_Exp(), response->get_Upgrade_exp());
    // mountId is 0 until the first fill, so opening the page does not count as an advance.
    if (mountId != 0 && mountId != response->get_Mounts_id()) {
        // The mount advanced: the effect, the bar full, then the new mount's share.
        Ext::SetVisiable(*table, kAdvance, true);
        // Cancels the timer of an earlier advance, which would hide the new effect too soon.
        CancelInvoke(kHideAdvance);
        if (table->ProbeEngineElement<nTweenGroup>(kAdvance)) {
            // From its start each time, so a second advance plays the whole burst.
            Ref<MountView1> self(this);
            Ext::StartAnimation(*table, kAdvance, true, true, Ext::OnFinish(Token(), [self] {
                if (auto t = self ? self->RefData() : nullptr)
                    Ext::SetVisiable(*t, kAdvance, false);
            }));
        } else {
            Invoke(kHideAdvance, kAdvanceSeconds);
        }
        Ref<MountView1> self(this);
        // With a share of 0.2 the bar first runs to 1 and then, from the finish callback, to 0.2.
        // Going straight there would not show the old mount's bar filling up.
        Ext::SetSliderValue(*table, kBar, 1.f, true, kBarSeconds,
                            Ext::OnFinish(Token(), [self, share] {
                                if (!self) return;
                                self->upLv = false;
                                if (auto t = self->RefData())
                                    Ext::SetSliderValue(*t, kBar, share, true, kBarSeconds);
                            }));
        // While set, the plain bar update further down is skipped, as it would break into the run
        // to full.
        upLv = true;
        // Automatic upgrading ends with an advance, and the player has to start it again for the
        // new mount.
        autoTrain.Stop(*this);
    }
    // An answer without an image keeps the known one; its default would make the mark compare
    // against the wrong picture.
    if (response->__isset.image) {
        mountImage = response->get_Image();
        showSkinMark(mountImage);
    }
    mountId = response->get_Mounts_id();
    if (const auto& skills = response->get_SkillList()) {
        Ref<MountView1> self(this);
        for (size_t i = 0; i < skills->size(); ++i) {
            const auto& skill = (*skills)[i];
            if (!skill) continue;
            if (i >= mountSkillItems.size()) {
                auto cell = QXRefDataBaseExtension::Instantiate<MountSkillItem>(
                    *table, kFirstSkill + static_cast<int32_t>(i), kSkillTemplate);
                if (!cell) break;
                // The template is hidden, so a copy has to be activated.
                cell->gameObject().SetActive(true);
                if (auto w = cell->gameObject().GetComponent<widgets::Widget>())
                    w->set_elementId("mount-skill-" + std::to_string(skill->get_Skill_id()));
                mountSkillItems.push_back(cell);
            }
            auto& cell = mountSkillItems[i];
            if (!cell) continue;
            // Existing cells are refilled, so after an upgrade the same cell shows the skill's new
            // state.
            cell->FillData(skill);
            cell->ClickItem = Callback<void(MountSkillItem&)>(Token(), [self](MountSkillItem& c) {
                if (self) self->SkillClick(c);
            });
            greySkillElements(*skill);
        }
    }
    Ext::SetText(*table, kExp,
                 TryFormat(ConstDict::Instance().Get(kCountText), response->get_Exp(),
                           response->get_Upgrade_exp()));
    Ext::SetText(*table, kChances, response->get_Probability_desc().value_or(""));
    if (!upLv) Ext::SetSliderValue(*table, kBar, share, true, kBarSeconds);
    contrl.Show(table->GetEngineElementTransform(kCostMount), response->get_ResourceList());
    // Comes last, when response, mountId and the page agree, since the next step is built from
    // response.
    autoTrain.Continue(*this, [this] { return TrainStep(); });
}

// Describes the next upgrade for the automatic run: its costs, how to send it and whether it is
// the last. Before the first answer there is no mount and so no step.
std::optional<AutoTrain::Step> MountView1::TrainStep() {
    if (!response) return std::nullopt;
    AutoTrain::Step step;
    if (const auto& list = response->get_ResourceList()) step.costs = *list;
    // The mount id is read when the request is sent, not when the step is built.
    step.send = [this] { Send(kUpgrade, response->get_Mounts_id()); };
    // A next id of 0 means no mount follows this one.
    step.last = response->get_Next_id() == 0;
    return step;
}

void MountView1::OnFunction(int32_t code) {
    // The automatic upgrade sees each button code first. When it takes one, the panels below are
    // not reached.
    if (autoTrain.Press(*this, code, [this] { return TrainStep(); })) return;
    switch (code) {
        case 102: {
            if (mountAddPanel) {
                mountAddPanel->Show();
                // Asked for at each opening, so a panel shown again gets the current bonuses.
                Send(kAdditions);
                return;
            }
            Ref<MountView1> self(this);
            LoadPageDialog<MountAddPanel>(*this, kPanelMount, MountAddPanel::Template,
                                          addPanelLoading_, [self](Ref<MountAddPanel> panel) {
                                              if (!self) return;
                                              self->mountAddPanel = panel;
                                              // Sent once the panel is stored, because _OnInit
                                              // drops this answer when there is no panel to fill.
                                              Send(kAdditions);
                                          });
            return;
        }
        case 103: {
            if (mountListPanel) {
                mountListPanel->Show();
                Send(kSkins);
                return;
            }
            Ref<MountView1> self(this);
            LoadPageDialog<MountListPanel>(*this, kPanelMount, MountListPanel::Template,
                                           listLoading_, [self](const Ref<MountListPanel>& panel) {
                                               if (!self || !panel) return;
                                               self->mountListPanel = panel;
                                               // The skin list too is requested only when a panel
                                               // is there to receive it.
                                               Send(kSkins);
                                           });
            return;
        }
        default:
            return;
    }
}

void MountView1::SkillClick(MountSkillItem& item) {
    // Remembered before anything else: a tip still loading, the upgrade button and the upgrade
    // answer all go by the cell pressed last.
    skillItem = Ref<MountSkillItem>(&item);
    const auto skill = item.SkillResponse;
    if (!skill) return;
    Ref<MountView1> self(this);
    std::function<void()> upgrade = [self] {
        if (self) self->SkillBttonClick();
    };
    if (skillTip) {
        // The tip may have been hidden since its last use, so it is activated before it is filled.
        if (auto* tip = dynamic_cast<engine::Component*>(skillTip.Get()))
            tip->gameObject().SetActive(true);
        // The callback may be moved here because this path returns; the loading path below
        // captures a copy instead.
        skillTip->SetUpgradeSkill(skill, std::move(upgrade));
        return;
    }
    LoadPageDialog<ISkillUpgradeTip>(*this, kPanelMount, ISkillUpgradeTip::MountTemplateId,
                                     skillTipLoading_,
                                     [self, upgrade](const Ref<ISkillUpgradeTip>& tip) {
                                         if (!self || !tip) return;
                                         self->skillTip = tip;
                                         // The cell pressed last, not the one that started it.
                                         const auto& cell = self->skillItem;
                                         if (cell && cell->SkillResponse)
                                             tip->SetUpgradeSkill(cell->SkillResponse, upgrade);
                                     });
}

// Called from the tip's upgrade button. It goes by skillItem at that moment, and does nothing
// without a filled cell.
void MountView1::SkillBttonClick() {
    if (!skillItem || !skillItem->SkillResponse) return;
    Send(kSkillUpgrade, mountId, skillItem->SkillResponse->get_Skill_id());
}

// Ties the names used for components, triggers and messages to the classes here; a trigger that
// calls by name reaches just the methods listed.
void RegisterMountView() {
    engine::ComponentTypes::RegisterOnce<MountAddPanel>("MountAddPanel");
    engine::ComponentTypes::RegisterOnce<MountListPanel>("MountListPanel");
    engine::ComponentTypes::RegisterOnce<MountSkinItem>("MountSkinItem");
    QXTriggerDelegate::Register<MountListPanel>("OnFunction", &MountListPanel::OnFunction);
    QXTriggerDelegate::Register<MountListPanel>("Hide", &MountListPanel::Hide);
    QXTriggerDelegate::Register<MountSkinItem>("OnFunction", &MountSkinItem::OnFunction);
    engine::ComponentTypes::RegisterOnce<MountSkillItem>("MountSkillItem");
    engine::ComponentTypes::RegisterOnce<MountView1>("MountView1");
    QXTriggerDelegate::Register<MountAddPanel>("Hide", &MountAddPanel::Hide);
    QXTriggerDelegate::Register<MountSkillItem>("OnFunction", &MountSkillItem::OnFunction);
    QXTriggerDelegate::Register<MountView1>("OnFunction", &MountView1::OnFunction);
    QXTriggerDelegate::Register<MountView1>("StopParticle", &MountView1::StopParticle);
    // Keeps the message handlers from being registered again when this is called more than once.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<MountView1, const std::string&>("ComponentLoadFinish",
                                                               &MountView1::ComponentLoadFinish);
    engine::Messages::Register<MountView1, const std::string&>("ComponentCachePush",
                                                               &MountView1::ComponentCachePush);
}

}  // namespace qx::features::gear

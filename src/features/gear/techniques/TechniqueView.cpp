/*
 * Runs the technique page: a row per technique with its progress, the renown level with its bar,
 * and three panels loaded on demand. When its component has loaded, the page asks for the renown
 * data and takes the cached list through an event; the first row press loads the operation panel,
 * later ones reuse it. Merged changes arrive through the update event and refresh the operation
 * panel, the named rows, the techniques they unlock, the red dots and the level, in that order.
 * Loads and closing tweens finish later, so their callbacks hold a Ref and test it first.
 */
#include "features/gear/techniques/TechniqueView.h"

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/gear/equipment/EquipBagManager.h"
#include "features/gear/techniques/TechniqueManager.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/AttributesAll.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/RenownInfo.h"
#include "requests/ItemRequests.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

constexpr int32_t kCountText = 1005;

void Send(int8_t kind) { RequestFactory::SendQX8_ArtificeRequest(kind, 0, 0, 0, nullptr); }

// A configured text that does not format shows as it is.
template <class... Args>
std::string Text(int32_t id, const Args&... args) {
    return TryFormat(ConstDict::Instance().Get(id), args...);
}

// Feeds both the progress bar and the unlocking of techniques that require this one, so the two
// agree on what complete means. Null children are not counted. Of three children, two without a
// part in state 0 give 2.
int32_t CompleteChildren(const msg::Artifice& technique) {
    const auto& children = Items(technique.get_ArtificeChildList());
    return static_cast<int32_t>(std::count_if(
        children.begin(), children.end(), [](const auto& c) { return c && ChildComplete(*c); }));
}

// Plays the panel's tween group `id`, then `done`; without the group `done` runs at once.
void PlayGroup(QXRefBehaviour& panel, int32_t id, bool ignoreTimeScale, bool reset,
               std::function<void()> done = nullptr) {
    auto table = panel.RefData();
    if (!table || !table->ProbeEngineElement<nTweenGroup>(id)) {
        if (done) done();
        return;
    }
    Ext::StartAnimation(*table, id, ignoreTimeScale, reset,
                        done ? Ext::OnFinish(panel.Token(), std::move(done)) : Ext::OnFinish());
}

void DestroyAfterClosing(QXRefBehaviour& panel, int32_t id) {
    // Without the tween group the destroy is issued within this call, so callers make it their
    // last step. With the group, the Ref covers a panel that something else destroys while the
    // tween plays.
    Ref<QXRefBehaviour> self(&panel);
    PlayGroup(panel, id, true, true, [self] {
        if (self) engine::Destroy(Ref<engine::Object>(&self->gameObject()));
    });
}

// Loads a pop-up panel under `mount`; `arrived` gets it, or none when the load failed.
template <class Panel, class F>
void LoadPanel(int32_t id, const Ref<Transform>& mount, F arrived) {
    // A load that fails or throws still reaches `arrived`, which lets a caller clear its loading
    // flag after a failure too.
    try {
        QXLoader::Load<GameObject>(
            id, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([mount, arrived](const Ref<GameObject>& go, bool error) {
                if (error || !go) {
                    arrived(Ref<Panel>{});
                    return;
                }
                // The mount can disappear while the load runs. The new object would then have no
                // parent, so it is destroyed and the load reported as failed.
                if (!mount) {
                    engine::Destroy(Ref<engine::Object>(go));
                    arrived(Ref<Panel>{});
                    return;
                }
                TransformExtension::Default(Ref<Transform>(&go->transform()), mount, true);
                arrived(go->GetComponent<Panel>());
            }),
            {}, 50, true, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        arrived(Ref<Panel>{});
    }
}
}  // namespace

// ---- TechniqueItem1

void TechniqueItem1::Init(const TechniquePtr& data, bool active) {
    if (!data) return;
    Response = data;
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("technique-" + std::to_string(data->get_Id()));
    // Has to come before the dot: Active sets isActive and, for an unlocked row, refreshes the
    // counts, and CheckRedDot reads them all.
    Active(active);
    CheckRedDot();
}

void TechniqueItem1::Active(bool active) {
    isActive = active;
    auto table = RefData();
    if (!table || !Response) return;
    Ext::SetText(*table, kName, Response->get_Name().value_or(""));
    Ext::SetSpriteName(*table, kIcon, std::to_string(Response->get_Icon()));
    Ext::SetText(*table, kRequired,
                 active ? std::string() : Response->get_RequiredStr().value_or(""));
    Ext::SetVisiable(*table, kBar, active);
    if (Ext::GetVisiable(*table, kBar)) UpdateData(false);
}

void TechniqueItem1::UpdateData(bool isUpdate) {
    auto table = RefData();
    if (!table || !Response || !Response->get_ArtificeChildList()) return;
    // Both counts are members because others read them: CheckRedDot compares the two, and the page
    // measures ActiveCount against the number a dependent technique requires.
    TotalCount = static_cast<int32_t>(Response->get_ArtificeChildList()->size());
    ActiveCount = CompleteChildren(*Response);
    // A technique without children counts as complete: a full bar, never 0 / 0.
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(ActiveCount, TotalCount, 1.f), isUpdate,
                        kTweenSeconds);
    Ext::SetText(*table, kCount, Text(kCountText, ActiveCount, TotalCount));
}

void TechniqueItem1::CheckRedDot() {
    if (!isActive || !Response) return;
    const auto materials = EquipBagManager::HasInstance()
                               ? EquipBagManager::Instance().GetAllTypeEquipData(3)
                               : EquipBagList{};
    // While there is no bag list the badge stays as it was, neither set nor cleared.
    if (!materials) return;
    bool due = false;
    for (const auto& child : Items(Response->get_ArtificeChildList())) {
        // The break below leaves just the inner loop, so `due` also makes the remaining children
        // pass unread. One held, inactive part is enough for the dot, whereas a row in the
        // operation panel is ready only when the materials of all its inactive parts are held.
        if (!child || due) continue;
        for (const auto& part : Items(child->get_ArtificePartList()))
            if (part && part->get_PartState() == 0 && BagHolds(materials, *part)) {
                due = true;
                break;
            }
    }
    if (ActiveCount >= TotalCount) return;
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->OnTagNew(due ? 1 : 0);
}

void TechniqueItem1::OnFunction() {
    if (OnClickItem && Response && isActive) InvokeGuarded(OnClickItem, *this);
}

// ---- TechniqueAdditionPanel

void TechniqueAdditionPanel::Init(int32_t clv, int32_t a, int32_t b) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kLevel, Text(kLevelText, clv));
    // Equal additions mean there is no further level to show. Level 5 with additions 10 and 12
    // shows levels 5 and 6; with 12 and 12 it shows 5 twice.
    Ext::SetText(*table, kNextLevel, Text(kLevelText, a != b ? clv + 1 : clv));
    Ext::SetText(*table, kAddition, Text(kAdditionText, a));
    Ext::SetText(*table, kNextAddition, Text(kAdditionText, b));
}

void TechniqueAdditionPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    PlayGroup(*this, kOpening, true, false);
}

void TechniqueAdditionPanel::OnClose() {
    // The panel lives on until its closing tween ends, so a second press can still arrive; the
    // flag keeps it from starting another close.
    if (closing_) return;
    closing_ = true;
    DestroyAfterClosing(*this, kClosing);
}

// ---- TechniqueAllAdditionPanel

void TechniqueAllAdditionPanel::Init(const std::shared_ptr<msg::AttributesAll>& all) {
    auto table = RefData();
    if (!all || !table) return;
    Ext::SetText(*table, kSummary,
                 ConstDict::Instance().Get(kSummaryText) +
                     Text(kCountText, all->get_Num(), all->get_SumNum()));
    // One list is enough: Items gives an empty one for the missing list, and SetData then leaves
    // that half alone. The table is repositioned after the rows are bound, since their number and
    // texts decide its layout.
    if (all->get_ChildStr() || all->get_PartStr()) {
        SetData(Items(all->get_ChildStr()), Items(all->get_PartStr()));
        Ext::RepositionAll(*table, kTable, true, true);
    }
}

void TechniqueAllAdditionPanel::SetData(const std::vector<std::string>& childStrList,
                                        const std::vector<std::string>& partStrList) {
    auto table = RefData();
    if (!table) return;
    if (!childStrList.empty())
        QXRefList::UpdateListRef<TacticsChildAttributeItem, std::string>(
            *table, kChildRows, kChildRow, tacticsChildAttributeItem, childStrList,
            QXRefList::SetMethod<TacticsChildAttributeItem, std::string>(
                [](Ref<TacticsChildAttributeItem> row, const std::string& text) {
                    if (row) row->InitChild(text);
                }));
    if (!partStrList.empty())
        QXRefList::UpdateListRef<TacticPartAttributeItem, std::string>(
            *table, kPartRows, kPartRow, tacticsPartAttributeItem, partStrList,
            QXRefList::SetMethod<TacticPartAttributeItem, std::string>(
                [](Ref<TacticPartAttributeItem> row, const std::string& text) {
                    if (row) row->InitPart(text);
                }));
}

void TechniqueAllAdditionPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    PlayGroup(*this, kOpening, false, false);
}

void TechniqueAllAdditionPanel::Close() {
    if (closing_) return;
    closing_ = true;
    DestroyAfterClosing(*this, kClosing);
}

// ---- TechniqueView1

void TechniqueView1::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Kept in a member because UnRegister has to be given the same handler that was registered.
    updateHandler_ = GameEventHandler(
        Token(), [this](const InputPtr& in) { return UpdateTechiniqueData(in); }, this);
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kRow, false);
        for (auto [id, name] : {std::pair{kLevelUp, "technique-level-up"}})
            if (auto w = table->ProbeEngineElement<widgets::Widget>(id)) w->set_elementId(name);
    }
}

void TechniqueView1::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    GameEventManager::Instance().Register(GameEventConst::UPDATE_TECHINIQUE_DATA, updateHandler_);
}

void TechniqueView1::_OnDisable() {
    // Only the page's own handler: others listening for technique changes keep theirs.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_TECHINIQUE_DATA,
                                                updateHandler_);
    costList.Hide();
    QXRefThriftBehaviour::_OnDisable();
}

void TechniqueView1::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

void TechniqueView1::ComponentLoadFinish(const std::string&) {
    Send(kRenown);
    costList.Show(gameObject());
    Ref<TechniqueView1> self(this);
    // The answer comes to the callback as parameter 0. A page destroyed in the meantime, an empty
    // answer or one of another type is dropped, and no rows are bound.
    GameEventManager::Instance().Dispatch(GameEventConst::GET_TECHINIQUE_ALL_DATA,
                                          std::make_shared<InputEventParam>(),
                                          [self](const OutPtr& out) {
                                              if (!self || !out || out->param.empty()) return;
                                              try {
                                                  self->bindRows(out->GetParam<TechniqueList>(0));
                                              } catch (const std::bad_any_cast&) {
                                              }
                                          });
}

void TechniqueView1::bindRows(const TechniqueList& list) {
    auto table = RefData();
    if (!table || !list) return;
    // Null records are dropped here, so the setter below can read `technique` without a test. The
    // lookup of the required technique still walks the full list and tests for itself.
    std::vector<TechniquePtr> data;
    for (const auto& t : *list)
        if (t) data.push_back(t);
    Ref<TechniqueView1> self(this);
    QXRefList::UpdateListRef<TechniqueItem1, TechniquePtr>(
        *table, kRows, kRow, items, data,
        QXRefList::SetMethod<TechniqueItem1, TechniquePtr>(
            [self, list](Ref<TechniqueItem1> row, const TechniquePtr& technique) {
                if (!row || !self) return;
                row->OnClickItem =
                    Callback<void(TechniqueItem1&)>(self->Token(), [self](TechniqueItem1& r) {
                        if (self) self->SelectItem(r);
                    });
                auto required = std::find_if(list->begin(), list->end(), [&](const auto& t) {
                    return t && t->get_Id() == technique->get_RequiredId();
                });
                // A required id that matches no technique counts as no condition. Otherwise, with
                // a required number of 3, a technique whose forerunner has 2 complete children
                // stays locked, and a third unlocks it.
                const bool unlocked = required == list->end() ||
                                      CompleteChildren(**required) >= technique->get_RequiredNum();
                row->Init(technique, unlocked);
            }),
        nullptr, nullptr, true);
}

void TechniqueView1::ViewEnable(const std::string&) {
    // Init reads the bag again, so an open panel shows materials gained while the page was away.
    // With no panel open, the dots of the rows are worked out again instead.
    if (currentItem && techniqueOpertaionPanel &&
        techniqueOpertaionPanel->gameObject().activeSelf()) {
        techniqueOpertaionPanel->Init(currentItem->Response);
        return;
    }
    for (const auto& row : items)
        if (row) row->CheckRedDot();
}

void TechniqueView1::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    switch (data->get_RespType()) {
        // Types 1 and 2 carry the same record: 1 takes it over whole, 2 treats it as an update,
        // which can only raise the stored level. Type 5 brings the totals and opens their panel.
        case 1:
            FillData1(data->get_RenownInfo(), false);
            return;
        case 2:
            FillData1(data->get_RenownInfo(), true);
            return;
        case 5:
            OpenTechniqueAllAdditionPanel(data->get_AttributesAll());
            return;
        default:
            return;
    }
}

void TechniqueView1::OnFunction(int32_t code) {
    if (!QXThriftData()) return;
    switch (code) {
        case 1:
            // The same button raises the level when the experience suffices and shows the
            // additions otherwise; code 10 shows them in either case.
            if (canUpLv)
                Send(kRaiseRenown);
            else
                OpenTechniqueAdditionPanel();
            return;
        case 10:
            OpenTechniqueAdditionPanel();
            return;
        case 2:
            GotoRunner::Goto(ConstDict::Instance().Get(kBagGoto), GotoSource::Config, nullptr);
            return;
        case 3:
            Send(kAllAdditions);
            return;
        case 4:
            GotoRunner::Goto(ConstDict::Instance().Get(kFurtherGoto), GotoSource::Config, nullptr);
            return;
        default:
            return;
    }
}

void TechniqueView1::SelectItem(TechniqueItem1& row) {
    // Stored before anything else, so a press made during a load still changes which technique the
    // arriving panel shows.
    currentItem = Ref<TechniqueItem1>(&row);
    if (techniqueOpertaionPanel) {
        techniqueOpertaionPanel->Init(row.Response);
        techniqueOpertaionPanel->gameObject().SetActive(true);
        return;
    }
    auto table = RefData();
    // One load at a time: without the flag, two quick presses would create two panels.
    if (!table || panelLoading_) return;
    panelLoading_ = true;
    Ref<TechniqueView1> self(this);
    LoadPanel<TechniqueOpertaionPanel>(
        TechniqueOpertaionPanel::Template, table->GetEngineElementTransform(kPanelMount),
        [self](Ref<TechniqueOpertaionPanel> panel) {
            if (!self) {
                if (panel) engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
                return;
            }
            // Cleared before the panel is tested, so that after a failed load the next press can
            // try again.
            self->panelLoading_ = false;
            if (!panel) return;
            self->techniqueOpertaionPanel = panel;
            // The row chosen last, which a later press may have changed.
            if (self->currentItem) panel->Init(self->currentItem->Response);
        });
}

OutPtr TechniqueView1::UpdateTechiniqueData(const InputPtr& input) {
    if (!input) return nullptr;
    TechniqueChildParts changed;
    TechniqueChildList completed;
    TechniqueList named;
    std::shared_ptr<msg::RenownInfo> renown;
    int8_t respType = 0;
    // Positions and types must match what the dispatcher puts in. All five are read before any
    // widget changes, so a mismatch drops the update as a whole instead of applying half of it.
    try {
        changed = input->GetParam<TechniqueChildParts>(0);
        completed = input->GetParam<TechniqueChildList>(1);
        named = input->GetParam<TechniqueList>(2);
        renown = input->GetParam<std::shared_ptr<msg::RenownInfo>>(3);
        respType = input->GetParam<int8_t>(4);
    } catch (const std::bad_any_cast&) {
        return nullptr;
    }
    if (techniqueOpertaionPanel) techniqueOpertaionPanel->UpdateData(changed, completed, respType);
    for (const auto& technique : Items(named)) {
        if (!technique) continue;
        auto row = std::find_if(items.begin(), items.end(),
                                [&](const auto& r) { return r && r->Response == technique; });
        // The row is refreshed before its dependents, which are measured against its ActiveCount:
        // when that goes from 2 to 3, a dependent requiring 3 unlocks in the same pass.
        if (row == items.end()) continue;
        (*row)->UpdateData(true);
        // Every technique behind this one, not only the first found.
        for (const auto& dependent : items)
            if (dependent && dependent->Response &&
                dependent->Response->get_RequiredId() == technique->get_Id())
                dependent->Active((*row)->ActiveCount >= dependent->Response->get_RequiredNum());
    }
    // All rows, not just the named ones: dependents may have been unlocked above, and the bag is
    // shared by every technique.
    for (const auto& row : items)
        if (row) row->CheckRedDot();
    FillData1(renown, true);
    return nullptr;
}

void TechniqueView1::FillData1(const std::shared_ptr<msg::RenownInfo>& renownInfo, bool isUpdate) {
    auto table = RefData();
    if (!renownInfo || !table) return;
    const auto& r = *renownInfo;
    bool rose = false;
    if (isUpdate) {
        // An update keeps the stored level and additions unless the level is higher. With 5
        // stored, a record for level 5 moves only the experience; one for level 6 replaces all
        // three values and sets `rose`.
        if (r.get_Level() > currentLv) {
            currentLv = r.get_Level();
            currentAddition = r.get_Addition();
            nextAddition = r.get_NextAddition();
            rose = true;
        }
    } else {
        currentLv = r.get_Level();
        currentAddition = r.get_Addition();
        nextAddition = r.get_NextAddition();
    }
    Ext::SetText(*table, kLevel, Text(kLevelText, currentLv));
    Ext::SetText(*table, kLevelLine, Text(kLevelLineText, currentLv));
    // Emptied at once, without a tween, so that after a level gained the bar fills from the start
    // instead of running back from the old mark.
    if (rose) Ext::SetSliderValue(*table, kBar, 0, false);
    // The last level may send a maximum of 0: a full bar.
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(r.get_Exp(), r.get_MaxExp(), 1.f), isUpdate,
                        kTweenSeconds);
    Ext::SetText(*table, kExp, Text(kCountText, r.get_Exp(), r.get_MaxExp()));
    // 100 of 100 and 120 of 100 allow the raise, 80 of 100 does not. OnFunction goes by this flag
    // when the button is pressed.
    canUpLv = r.get_Exp() >= r.get_MaxExp();
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kLevelUp)) {
        NewTagInfo badge;
        badge.templateId = kLevelUpBadge;
        trigger->OnTagNew(canUpLv ? 1 : 0, badge);
    }
    // Experience can exceed its maximum, as with 120 of 100; the bar is then sent to exactly full.
    if (canUpLv) Ext::SetSliderValue(*table, kBar, 1, true, kTweenSeconds);
}

void TechniqueView1::OpenTechniqueAdditionPanel() {
    auto table = RefData();
    if (!table) return;
    Ref<TechniqueView1> self(this);
    LoadPanel<TechniqueAdditionPanel>(
        TechniqueAdditionPanel::Template, table->GetEngineElementTransform(kPanelMount),
        [self](Ref<TechniqueAdditionPanel> panel) {
            if (!panel) return;
            if (!self) {
                engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
                return;
            }
            // Read when the panel arrives, not at the press, so a level gained during the load is
            // already shown.
            panel->Init(self->currentLv, self->currentAddition, self->nextAddition);
        });
}

void TechniqueView1::OpenTechniqueAllAdditionPanel(const std::shared_ptr<msg::AttributesAll>& all) {
    auto table = RefData();
    if (!table) return;
    // The callback shares ownership of `all`, so the totals stay valid through the load even if
    // the page's response is replaced meanwhile.
    Ref<TechniqueView1> self(this);
    LoadPanel<TechniqueAllAdditionPanel>(
        TechniqueAllAdditionPanel::Template, table->GetEngineElementTransform(kPanelMount),
        [self, all](Ref<TechniqueAllAdditionPanel> panel) {
            if (!panel) return;
            if (!self) {
                engine::Destroy(Ref<engine::Object>(&panel->gameObject()));
                return;
            }
            panel->Init(all);
        });
}

void RegisterTechniqueView() {
    RegisterTechniqueOperationPanel();
    engine::ComponentTypes::RegisterOnce<TechniqueItem1>("TechniqueItem1");
    engine::ComponentTypes::RegisterOnce<TechniqueAdditionPanel>("TechniqueAdditionPanel");
    engine::ComponentTypes::RegisterOnce<TechniqueAllAdditionPanel>("TechniqueAllAdditionPanel");
    engine::ComponentTypes::RegisterOnce<TechniqueView1>("TechniqueView1");
    QXTriggerDelegate::Register<TechniqueItem1>("OnFunction", &TechniqueItem1::OnFunction);
    QXTriggerDelegate::Register<TechniqueView1>("OnFunction", &TechniqueView1::OnFunction);
    QXTriggerDelegate::Register<TechniqueAdditionPanel>("OnClose",
                                                        &TechniqueAdditionPanel::OnClose);
    QXTriggerDelegate::Register<TechniqueAllAdditionPanel>("Close",
                                                           &TechniqueAllAdditionPanel::Close);
    // Guards the message registrations alone: a second call runs the registrations above again but
    // gets no further than this.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<TechniqueView1, const std::string&>(
        "ComponentLoadFinish", &TechniqueView1::ComponentLoadFinish);
    engine::Messages::Register<TechniqueView1, const std::string&>("ViewEnable",
                                                                   &TechniqueView1::ViewEnable);
}

}  // namespace qx::features::gear

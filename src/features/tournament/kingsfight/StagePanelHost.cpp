/*
 * Builds a set of stage panels by chained asynchronous loads, then switches between them and runs
 * a once-per-second notice countdown on the owning screen. Load fills queue_ and LoadNext takes
 * one entry at a time, each successful load starting the next, until the queue is empty and
 * onAllLoaded_ runs. Show picks from the panels map that this chain fills, and ForwardSupport
 * passes updates to whichever panel Show chose last. StartNotice sets residueTime and Tick
 * consumes it; the repeating call belongs to the owner, so the owner has to answer the invoke name
 * kTick. Titles are remembered here because the frame may arrive after the text.
 */
#include "features/tournament/kingsfight/StagePanelHost.h"

#include <utility>

#include "data/ConstDict.h"
#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::tournament {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int32_t kPanelPriority = 50;

// Gives null when the owner carries no reference table, so callers must test the result. The raw
// pointer is meant for use on the spot.
IQXRefData* TableOf(engine::Behaviour& owner) {
    auto* b = dynamic_cast<IQXRefDataBehaviour*>(&owner);
    return b ? b->RefData().Get() : nullptr;
}
}  // namespace

// With no map, or an empty one, the queue stays empty and onAllLoaded runs before Load returns, so
// the caller must be ready for it by then.
void StagePanelHost::Load(engine::Behaviour& owner, int32_t templates,
                          std::function<void()> onAllLoaded) {
    onAllLoaded_ = std::move(onAllLoaded);
    queue_.clear();
    if (const auto map = ConstDict::Instance().GetI32Dict(templates))
        for (const auto& [stage, templateId] : *map) queue_.emplace_back(stage, templateId);
    LoadNext(Ref<engine::Behaviour>(&owner));
}

// Handles one queue entry per call. The load callback calls it again, which keeps one load of the
// chain running at a time and brings the panels in map order.
void StagePanelHost::LoadNext(const Ref<engine::Behaviour>& owner) {
    if (!owner) return;
    if (queue_.empty()) {
        if (onAllLoaded_) onAllLoaded_();
        return;
    }
    // Both numbers are copied out before pop_front, which destroys the pair they come from.
    const int32_t stage = queue_.front().first, templateId = queue_.front().second;
    queue_.pop_front();
    // The host lives in its owner: while the owner stands, so does the host.
    StagePanelHost* host = this;
    QXLoader::Load<engine::GameObject>(
        templateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [owner, host, stage](const Ref<engine::GameObject>& obj, bool error) {
                // The owner can be destroyed while the load runs. The new object has no parent
                // yet, so it is destroyed here, and host is not touched because it went with the
                // owner.
                if (!owner) {
                    if (obj) engine::Destroy(Ref<engine::Object>(obj.Get()));
                    return;
                }
                // A failed load ends the chain: later stages stay without a panel.
                if (error || !obj) return;
                auto* t = TableOf(*owner);
                if (!t) return;
                TransformExtension::Default(Ref<engine::Transform>(&obj->transform()),
                                            t->GetEngineElementTransform(kPanels), true);
                IBattleKingPanel* panel = nullptr;
                // The panel is found by its interface, not by a concrete class, so different
                // templates can serve different stages. The first component that implements it is
                // taken.
                for (const auto& c : obj->GetComponents<QXRefBehaviour>())
                    if ((panel = dynamic_cast<IBattleKingPanel*>(c.Get()))) break;
                if (!panel) return;
                obj->set_name("StagePanel" + std::to_string(stage));
                host->panels[stage] = panel;
                // Each panel starts hidden; Show is what makes one visible.
                panel->Active(false);
                host->LoadNext(owner);
            }),
        {}, kPanelPriority);
}

// The old panel is hidden before the lookup, so an unknown stage leaves nothing on screen and
// returns null. Asking for the stage already shown switches it off and on again.
IBattleKingPanel* StagePanelHost::Show(int32_t stage) {
    if (currentShow) currentShow->Active(false);
    const auto found = panels.find(stage);
    currentShow = found == panels.end() ? nullptr : found->second;
    if (currentShow) currentShow->Active(true);
    return currentShow;
}

void StagePanelHost::StartNotice(engine::Behaviour& owner, IQXRefData& t, bool hasCountdown,
                                 int32_t countdown, const std::string& content) {
    Ext::SetVisiable(t, kCountdownNotice, false);
    Ext::SetVisiable(t, kCountdown, false);
    Ext::SetVisiable(t, kNotice, false);
    // One tick at a time: a new notice restarts it, never doubles it.
    owner.CancelInvoke(kTick);
    if (hasCountdown && countdown > 0) {
        residueTime = countdown;
        Ext::SetText(t, kCountdownNotice, content);
        Ext::SetVisiable(t, kCountdownNotice, true);
        Ext::SetVisiable(t, kCountdown, true);
        // The first Tick is called directly so the label is filled at once; the repeating call
        // takes over one second later.
        Tick(owner, &t);
        owner.InvokeRepeating(kTick, 1.f, 1.f);
    } else {
        Ext::SetText(t, kNotice, content);
        Ext::SetVisiable(t, kNotice, true);
    }
}

// Shows the current value and then lowers it. From 3 the label reads 3, 2, 1 at seconds 0, 1, 2,
// and the tick at second 3 finds 0, cancels itself and writes the end text. The count runs on even
// when there is no table to write to.
void StagePanelHost::Tick(engine::Behaviour& owner, IQXRefData* t) {
    auto& dict = ConstDict::Instance();
    if (residueTime < 1) {
        owner.CancelInvoke(kTick);
        if (t) Ext::SetText(*t, kCountdown, dict.Get(kOverText));
    } else if (t) {
        Ext::SetText(
            *t, kCountdown,
            dict.Get(kLeftText) + leftGap_ + Utils::GetTimeHHMMSS(residueTime, false, 1, false));
    }
    --residueTime;
}

void StagePanelHost::ForwardSupport(const KingsPlayer& update) {
    if (!update) return;
    if (currentShow) currentShow->UpdateData(update);
    auto& stack = SceneMgr::Instance();
    // The details view is updated only if it is already on the scene stack; a support update does
    // not open it.
    if (stack.Contain(BattleKingVsDetailView::SceneId))
        if (auto view = stack.Get<BattleKingVsDetailView>(BattleKingVsDetailView::SceneId))
            view->UpdateData(update);
}

void StagePanelHost::SetTitle(const Ref<IQXUIBackground>& frame, const std::string& text) {
    title_ = text;
    OnFrame(frame);
}

// An empty title leaves the frame's own text alone, and a frame of another class is ignored.
void StagePanelHost::OnFrame(const Ref<IQXUIBackground>& frame) {
    if (auto* shown = dynamic_cast<QXUIBackground*>(frame.Get()); shown && !title_.empty())
        shown->SetTitle(title_);
}

void StagePanelHost::OpenDetails(const KingsPlayers& players, std::function<void(int32_t)> onPick) {
    SceneMgr::Instance().LoadAsync<BattleKingVsDetailView>(
        BattleKingVsDetailView::SceneId,
        [players, onPick = std::move(onPick)](const Ref<BattleKingVsDetailView>& view) {
            if (!view) return;
            // The callback is set before Init, so it is in place when the view fills itself.
            view->OnClickButton = onPick;
            view->Init(players);
        });
}

void StagePanelHost::OpenAwards(const AdvanceAwards& awards, const std::string& content) {
    SceneMgr::Instance().LoadAsync<BattleKingDetailView>(
        BattleKingDetailView::SceneId, [awards, content](const Ref<BattleKingDetailView>& view) {
            if (view) view->Init(awards, content);
        });
}

}  // namespace qx::features::tournament

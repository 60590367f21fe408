/*
 * Runs a caravan along a trade path by playing a ready-made animator clip and counting its length
 * down frame by frame. Init builds the run record that the other methods work on, so it has to
 * come before either TriggerMove, which does not start a run without it. The first start also
 * moves the bubble and tip out of the caravan, and Update then carries them along and ends the run
 * when the countdown reaches zero. OnEndMove either destroys the caravan or hands its record to
 * OnArrive. The bubble list is shared through its pointer, so a depth change made here shows for
 * every holder.
 */
#include "features/city/map/CarAnimationMove.h"

#include <algorithm>
#include <set>

#include "engine/ComponentTypes.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/TweenKinds.h"

namespace qx::features::city {

using engine::Ref;

const std::map<int32_t, std::string>& CarAnimationMove::PathMapping() {
    // The last three rows are this content's multi-city regions.
    static const std::map<int32_t, std::string> mapping{{1, "6"},   {8, "7"}, {12, "8"}, {14, "9"},
                                                        {18, "10"}, {3, "3"}, {6, "4"},  {9, "5"}};
    return mapping;
}

// The id is stored even when it is 0 or there is no notifier, so Guid() returns the last value
// set.
void CarAnimationMove::RunTimeHorsePath::SetGuid(int32_t id) {
    guid_ = id;
    if (id == 0 || !Template) return;
    if (auto notify = Template->GetComponent<QXGuideNotify>()) notify->SetGuid(id);
}

void CarAnimationMove::RunTimeHorsePath::DestorySelf(float delay,
                                                     const BubbleDestroy& bubbleDestroy) {
    if (FirstTimeTip) engine::Destroy(Ref<engine::Object>(FirstTimeTip.Get()), delay);
    if (Tanhao) {
        // The callback gets an empty panel when the bubble has no Panel component, so it must
        // check for that.
        if (bubbleDestroy) bubbleDestroy(Tanhao->GetComponent<widgets::Panel>());
        engine::Destroy(Ref<engine::Object>(Tanhao.Get()), delay);
    }
    if (Template) engine::Destroy(Ref<engine::Object>(Template.Get()), delay);
}

void CarAnimationMove::RunTimeHorsePath::AwakeAnimator() {
    if (!Ani || CurrentAnimationName.empty()) return;
    // Play takes a fraction of the clip: with 6 of 8 seconds left, 1 - 6/8 starts it at 0.25. A
    // zero length starts it at 0 instead of dividing by zero.
    const float at =
        AnimationDuration > 0 ? 1.0f - CurrentAnimationDuration / AnimationDuration : 0.0f;
    Ani->Play(CurrentAnimationName, 0, at);
}

void CarAnimationMove::Init(const DungeonCityCtrl::TradePath& path) {
    auto horse = std::make_shared<RunTimeHorsePath>();
    horse->BindUserId = horse->UserId = path.UserId;
    if (path.Mapping) {
        horse->StartCity = path.Mapping->StartCityIndex;
        horse->EndCity = path.Mapping->EndCityIndex;
        horse->PathName = path.Mapping->Name;
    }
    horse->Template = Ref<engine::GameObject>(&gameObject());
    horse->Ani = gameObject().GetComponent<engine::Animator>();
    horse->CarEntity = Ref<CarAnimationMove>(this);
    runTimeHorse_ = std::move(horse);
}

Ref<engine::GameObject> CarAnimationMove::Detach(const char* childName) {
    for (engine::Transform* child : transform().ChildrenRaw()) {
        if (child->gameObject().name() != childName) continue;
        Ref<engine::GameObject> obj(&child->gameObject());
        auto parent = transform().parent();
        auto grand = parent ? parent->parent() : Ref<engine::Transform>{};
        // Beside the caravan, so it does not turn and scale with the caravan's own transform.
        TransformExtension::Default(Ref<engine::Transform>(child), grand, true);
        // Returns right after the move, because reparenting can change the child list this loop
        // walks. A child already moved out is not found by a second call.
        return obj;
    }
    return {};
}

void CarAnimationMove::TriggerMove(bool isTheFirstTime, BubbleList bubbles) {
    bubbles_ = std::move(bubbles);
    if (runTimeHorse_) {
        if (auto bubble = Detach(kBubbleChild)) {
            runTimeHorse_->Tanhao = bubble;
            if (auto panel = bubble->GetComponent<widgets::Panel>(); panel && bubbles_) {
                // Pushed before the depth is set, so the size counts this panel: with two in the
                // list, it gets depth 3.
                bubbles_->push_back(panel);
                // The newest bubble is drawn on top.
                panel->depth = static_cast<int>(bubbles_->size());
            }
        }
        if (auto tip = Detach(kTipChild)) {
            runTimeHorse_->FirstTimeTip = tip;
            // On later visits the tip is still moved out, but stays hidden.
            tip->SetActive(isTheFirstTime);
            if (isTheFirstTime) {
                auto fade = tip->AddComponent<widgets::TweenAlpha>();
                fade->from = 1;
                fade->to = 0;
                fade->delay = kTipDelay;
                fade->duration = kTipFade;
                fade->style = widgets::TweenStyle::Once;
                fade->ResetToBeginning();
                fade->PlayForward();
            }
        }
    }
    TriggerMove();
}

void CarAnimationMove::TriggerMove() {
    if (!runTimeHorse_ || !runTimeHorse_->Ani) return;
    const auto& mapping = PathMapping();
    const auto prefix = mapping.find(DungeonId);
    if (prefix == mapping.end()) {
        // Logged once per region: the caravan stands instead of failing in a frame callback.
        static std::set<int32_t> told;
        if (told.insert(DungeonId).second)
            XLogger::LogError("CarAnimationMove: no caravan clips for region " +
                              std::to_string(DungeonId));
        return;
    }
    for (const auto& clip : runTimeHorse_->Ani->animationClips()) {
        if (!clip) continue;
        const auto& name = clip->name();
        // Both texts may stand anywhere in the clip name, and the first match in the animator's
        // order wins.
        if (name.find(prefix->second) == std::string::npos ||
            name.find(runTimeHorse_->PathName) == std::string::npos)
            continue;
        runTimeHorse_->CurrentAnimationName = name;
        // Update counts the first value down; the second keeps the full length for AwakeAnimator.
        runTimeHorse_->CurrentAnimationDuration = runTimeHorse_->AnimationDuration = clip->length();
        runTimeHorse_->Ani->Play(name);
        moving_ = true;
        return;
    }
}

void CarAnimationMove::Update() {
    if (!runTimeHorse_) return;
    // Done every frame, even when the caravan stands, since the two objects are no longer its
    // children and would not follow it.
    auto raised = transform().position();
    raised.y += hourseIconOffset;
    for (const auto& o : {runTimeHorse_->Tanhao, runTimeHorse_->FirstTimeTip})
        if (o) o->transform().set_position(raised);
    if (!moving_) return;
    runTimeHorse_->CurrentAnimationDuration -= engine::Time::deltaTime();
    if (runTimeHorse_->CurrentAnimationDuration <= 0) {
        // Cleared before the call, so a new run started from OnArrive keeps its own true value.
        moving_ = false;
        OnEndMove();
    }
}

void CarAnimationMove::RemoveBubble(const BubbleList& bubbles, const Ref<widgets::Panel>& panel) {
    if (!bubbles || !panel) return;
    bubbles->erase(std::remove(bubbles->begin(), bubbles->end(), panel), bubbles->end());
    // Depths 1, 3, 4 left after a removal become 1, 2, 3, with ties kept in list order.
    std::stable_sort(bubbles->begin(), bubbles->end(), [](const auto& a, const auto& b) {
        return (a ? a->depth : 0) < (b ? b->depth : 0);
    });
    int order = 0;
    for (auto& p : *bubbles)
        if (p) p->depth = ++order;
}

void CarAnimationMove::OnEndMove() {
    // Local copies keep the record and list alive if a callback replaces the members.
    auto horse = runTimeHorse_;
    if (!horse) return;
    auto bubbles = bubbles_;
    // A caravan marked for deletion ends here, without a call to OnArrive.
    if (horse->WaitDelete) {
        horse->DestorySelf(0, [bubbles](const Ref<widgets::Panel>& panel) {
            if (bubbles && panel)
                bubbles->erase(std::remove(bubbles->begin(), bubbles->end(), panel),
                               bubbles->end());
        });
        return;
    }
    if (horse->Tanhao)
        if (auto panel = horse->Tanhao->GetComponent<widgets::Panel>())
            RemoveBubble(bubbles, panel);
    if (OnArrive) OnArrive(horse);
}

void RegisterCaravans() {
    engine::ComponentTypes::RegisterOnce<CarAnimationMove>("CarAnimationMove");
}

}  // namespace qx::features::city

/*
 * Fills two screens from one leader record and turns their buttons into bandit requests. Each Init
 * stores the record first and then builds the rewards or cost through a widget that is loaded once
 * and kept; the load callbacks read the stored record, so an Init that comes during a load decides
 * what is shown. The challenge button sends nothing itself: it opens the formation panel, whose
 * send callback sends the request and closes the screen. The quick button sends directly. Both
 * OnFunction handlers repeat the condition that Init used for the button's look.
 */
#include "features/heirs/hunt/ChildHookChallenge.h"

#include <string>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "requests/BattleRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// Finds the panel through the service registry, so this code needs only the opener interface.
// Without a registered opener nothing opens, and the static flag limits the warning to one per run
// however often the button is pressed.
void OpenChildFormation(int32_t leaderId, Ref<ChildHookChallengeView> challenge) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        static bool logged = false;
        if (!logged)
            XLogger::LogWarning("ChildHookChallengeView: no formation panel to fight with");
        logged = true;
        return;
    }
    FormationPanelSetup setup;
    setup.screenId = FormationPanelSetup::ChildrenScreenId;
    setup.generalType = ChildHookChallengeView::kChildGeneralType;
    setup.embattleType = ChildHookChallengeView::kChildFight;
    // Runs when the panel sends, which may be long after the press. The id is held by value, so a
    // later Init with another leader does not change a fight already being set up; the view is
    // checked again before it is closed.
    setup.onSend = [leaderId, challenge] {
        RequestFactory::SendQX8_ChildrenBanditRequest(kBanditFight, leaderId, nullptr);
        if (challenge) challenge->OnClose();
    };
    opener->Open(std::move(setup));
}
}  // namespace

// ---- challenge

void ChildHookChallengeView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    Ref<ChildHookChallengeView> self(this);
    // The positions are read when the delayed callback runs, not here, so the move starts from
    // wherever the name part stands after 0.1 s.
    QXTickHelper::Waitfor(
        [self] {
            auto t = self ? self->RefData() : nullptr;
            if (!t) return;
            auto part = t->GetEngineElementSceneObject(kName);
            auto rest = t->GetEngineElementTransform(kNameRest);
            if (!part || !rest) return;
            auto move = part->GetOrAddComponent<widgets::TweenPosition>();
            // Both end points are world positions, so the tween has to work in world space too; as
            // local values they would be wrong wherever the parent is not at the origin.
            move->worldSpace = true;
            move->from = part->transform().position();
            move->to = rest->position();
            move->duration = 0.15f;
            move->style = widgets::TweenStyle::Once;
            // GetOrAddComponent can return a tween that is already on the part, so it is rewound
            // before it is played.
            move->ResetToBeginning();
            move->PlayForward();
            auto scale = part->GetOrAddComponent<widgets::TweenScale>();
            scale->from = part->transform().localScale();
            scale->to = {1, 1, 1};
            scale->duration = 0.15f;
            scale->style = widgets::TweenStyle::Once;
            scale->ResetToBeginning();
            scale->PlayForward();
        },
        0.1f, this);
}

void ChildHookChallengeView::PlayAnimOff(std::function<void()> callback) {
    (void)callback;
    Ref<ChildHookChallengeView> self(this);
    // The ending is handed to the base's closing step: the owner's OnCloseProcess runs first,
    // while the view is still loaded, and OnUnload comes last.
    QXSceneViewerNoneResponse::PlayAnimOff([self] {
        if (!self) return;
        if (self->OnCloseProcess) self->OnCloseProcess();
        self->OnUnload();
    });
}

// May be called again with a new record; a null one leaves the screen as it was. With level 30 and
// a required level of 35 the button looks disabled and the text names 35; at exactly 35 the button
// is normal and the text is cleared, which matters when an earlier Init had filled it.
void ChildHookChallengeView::Init(const LeaderRecord& record) {
    auto t = RefData();
    if (!t || !record) return;
    // Has to be stored before buildAwards, which takes its list from this field.
    leader = record;
    Ext::SetText(*t, kName, record->get_Dungeon_general_name().value_or(""));
    Ext::SetTexture(*t, kPortrait, record->get_Leader_icon(), QXLResType::TextureRoleHalfImage);
    buildAwards();
    const int32_t level = PlayerMgr::Instance().GetAttributeI32(kPlayerLevel);
    const int32_t required = record->get_Required_level();
    if (level < required) {
        Ext::SetButtonState(*t, kButton, QXUITriggerState::ShowButDisable);
        Ext::SetText(*t, kLevelText, qx::Format(ConstDict::Instance().Get(kLevelFormat), required));
    } else {
        Ext::SetButtonState(*t, kButton, QXUITriggerState::Normal);
        Ext::SetText(*t, kLevelText, "");
    }
    Ext::SetText(*t, kLeaderName, record->get_Leader_name().value_or(""));
    const int32_t id = record->get_Dungeon_general_id();
    Ref<ChildHookChallengeView> self(this);
    // Replaced on each Init, so the press fights the leader that was shown last.
    OnClickButton = [id, self] { OpenChildFormation(id, self); };
}

// Three cases: a grid that exists is rebuilt, a load under way is left to finish, otherwise a load
// starts. The loading flag is handed to LoadAwards and only read here.
void ChildHookChallengeView::buildAwards() {
    auto t = RefData();
    if (!t || !leader) return;
    if (awards) {
        awards->Build(leader->get_LeaderItemConditionList());
        return;
    }
    if (awardsLoading_) return;
    auto mount = t->GetEngineElementTransform(kAwards);
    if (!mount) return;
    Ref<ChildHookChallengeView> self(this);
    Utils::LoadAwards(mount, awardsLoading_, [self](Ref<ResourceTemplateContrl> grid) {
        if (!self || !grid) return;
        self->awards = grid;
        grid->Build(self->leader ? self->leader->get_LeaderItemConditionList() : nullptr);
    });
}

void ChildHookChallengeView::OnFunction(int32_t code) {
    if (code != kChallengeCode || !OnClickButton) return;
    // A disabled button still reports its key; below the level nothing opens.
    if (leader &&
        PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < leader->get_Required_level())
        return;
    OnClickButton();
}

// ---- quick challenge

void ChildHookQuikChallengeItem::Init(const std::shared_ptr<hmsg::QX8_ResourceResponse>& r) {
    // Stored before the loading check: a second Init during a load only swaps the resource, and
    // the cell shows the newer one when it arrives.
    resource = r;
    if (cell) {
        if (r) cell->SetData(*r);
        return;
    }
    auto t = RefData();
    if (!t || loading_) return;
    loading_ = true;
    Ref<ChildHookQuikChallengeItem> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *t, kCellMount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self](Ref<ItemData6> c) {
            if (!self) return;
            // Cleared before the null check, so that after a failed load the next Init can try
            // again.
            self->loading_ = false;
            if (!c) return;
            self->cell = c;
            c->SetMode(ItemData6::Mode::Simple);
            c->SetClickEvent([](ItemData6* tapped) {
                if (tapped) Utils::ShowItemTip(tapped, 0);
            });
            if (self->resource) c->SetData(*self->resource);
        }));
}

void ChildHookQuikChallengeView::Init(const LeaderRecord& record) {
    auto t = RefData();
    if (!t || !record) return;
    leader = record;
    const auto& l = *record;
    // An absent reward list becomes an empty one, so the list update still runs and does not leave
    // the previous leader's rewards standing.
    std::vector<std::shared_ptr<hmsg::QX8_ResourceResponse>> rewards;
    if (const auto& f = l.get_FastResource()) rewards = *f;
    Ext::UpdateListRef<ChildHookQuikChallengeItem, std::shared_ptr<hmsg::QX8_ResourceResponse>>(
        *this, kCells, kCellTemplate, childHookQuikChallengeItems, rewards,
        [](Ref<ChildHookQuikChallengeItem> item,
           const std::shared_ptr<hmsg::QX8_ResourceResponse>& r) { item->Init(r); },
        nullptr, nullptr, true);
    // State 1 lifts the limit on the count. State 0 with 3 left shows the left text and group with
    // a normal button; state 0 with 0 left puts the red colour tag before the 0, hides the group
    // and disables the button; state 1 with 0 left shows the count text instead and keeps the
    // button normal.
    const bool special = l.get_FastKillState() == 1;
    const int32_t left = l.get_FastKillNum();
    auto& dict = ConstDict::Instance();
    Ext::SetText(*t, kCountText,
                 dict.Get(kCountTitle) + ":" + qx::Format(dict.Get(kCountFormat), left));
    Ext::SetVisiable(*t, kCountText, special);
    Ext::SetText(*t, kLeftText,
                 special ? std::string()
                         : qx::Format("{0}:{1}{2}", dict.Get(kLeftTitle),
                                      left == 0 ? "[FF0000]" : "", left));
    Ext::SetVisiable(*t, kLeftGroup, !special && left != 0);
    buildCost();
    Ext::SetButtonState(
        *t, kButton,
        special || left >= 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    const int32_t id = l.get_Dungeon_general_id();
    onButtonClick = [id] {
        RequestFactory::SendQX8_ChildrenBanditRequest(kBanditQuick, id, nullptr);
    };
}

void ChildHookQuikChallengeView::buildCost() {
    auto t = RefData();
    if (!t || !leader) return;
    // Called either at once or when the bar has loaded, and reads the leader at that moment. An
    // absent cost or a view that is gone gives an empty list, so Build is not handed null.
    auto list = [self = Ref<ChildHookQuikChallengeView>(this)] {
        auto c = self && self->leader ? self->leader->get_KillResource() : nullptr;
        return c ? c : std::make_shared<ConsumableTemplateContrl::ResourceList>();
    };
    if (costBar) {
        costBar->Build(list());
        return;
    }
    if (costLoading_) return;
    auto mount = t->GetEngineElementTransform(kCost);
    if (!mount) return;
    // LoadConsumable takes no flag, unlike LoadAwards, so it is set here and cleared in the
    // callback.
    costLoading_ = true;
    Ref<ChildHookQuikChallengeView> self(this);
    Utils::LoadConsumable(mount, [self, list](Ref<ConsumableTemplateContrl> bar) {
        if (!self || !bar) return;
        self->costLoading_ = false;
        self->costBar = bar;
        bar->Build(list());
    });
}

void ChildHookQuikChallengeView::OnFunction(int32_t code) {
    if (code != kQuickCode || !onButtonClick || !leader) return;
    // The same test as for the button's look in Init: with state 0 and 0 left the press is
    // dropped, with state 1 the count does not matter.
    if (leader->get_FastKillState() != 1 && leader->get_FastKillNum() < 1) return;
    onButtonClick();
}

void RegisterHuntChallenges() {
    engine::ComponentTypes::RegisterOnce<ChildHookChallengeView>("ChildHookChallengeView");
    engine::ComponentTypes::RegisterOnce<ChildHookQuikChallengeView>("ChildHookQuikChallengeView");
    engine::ComponentTypes::RegisterOnce<ChildHookQuikChallengeItem>("ChildHookQuikChallengeItem");
    // Methods are registered under plain strings, which the compiler does not tie to the C++
    // names: renaming a method leaves its string as it was. OnClose is inherited but is registered
    // for each screen type separately.
    QXTriggerDelegate::Register<ChildHookChallengeView>("OnFunction",
                                                        &ChildHookChallengeView::OnFunction);
    QXTriggerDelegate::Register<ChildHookChallengeView>("OnClose",
                                                        &ChildHookChallengeView::OnClose);
    QXTriggerDelegate::Register<ChildHookQuikChallengeView>(
        "OnFunction", &ChildHookQuikChallengeView::OnFunction);
    QXTriggerDelegate::Register<ChildHookQuikChallengeView>("OnClose",
                                                            &ChildHookQuikChallengeView::OnClose);
}

}  // namespace qx::features::heirs

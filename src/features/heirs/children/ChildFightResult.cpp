/*
 * Fills the result screen of a child fight from one fight record and answers its buttons. _OnInit
 * picks the side to show from the fight state, then sets the texts, cards and awards. The
 * statistics and log pages are loaded on first use, kept, and handed the current record whenever
 * they are shown again; both share _isLoading, so one page load runs at a time. The page and award
 * callbacks check that the view still exists and read its record afresh. OnBack takes the fight's
 * own screens down before closing this one.
 */
#include "features/heirs/children/ChildFightResult.h"

#include <utility>

#include "app/QXUserInfo.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/FightPlayerData.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using battle::presentation::results::LegendOfEmpireGradingGeneralItem;
using battle::presentation::results::PlayerCompareManager;
using GeneralList = std::vector<std::shared_ptr<rmsg::QX8_GeneralResponse>>;
constexpr int8_t kWon = 1;

// The isset flag tells a user id that was sent from one left at its default, so the id's value is
// not judged. A null side counts as having no user.
bool HasUser(const std::shared_ptr<rmsg::FightPlayerData>& p) {
    return p && p->__isset.player_userId;
}

// A missing name becomes an empty string. The id gets no such check here, so the caller tests
// HasUser first.
PlayerCompareManager::PlayerDetail Detail(const rmsg::FightPlayerData& p) {
    return {p.get_Player_userId(), p.get_Player_name().value_or(""), p.get_Player_icon()};
}
}  // namespace

// The attacker goes in as Self and the target as Other, whichever side won. Both are tested before
// either is dereferenced.
std::optional<IPlayerCompareView::CompareDict> CompareSides(const rmsg::RpgFightResponse& fight) {
    const auto& a = fight.get_AttackerData();
    const auto& b = fight.get_TargetData();
    if (!HasUser(a) || !HasUser(b)) return std::nullopt;
    using Type = PlayerCompareManager::PlayerCompareType;
    return IPlayerCompareView::CompareDict{{Type::Self, Detail(*a)}, {Type::Other, Detail(*b)}};
}

void ChildFightResultView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    const bool win = r->get_Fight_state() == kWon;
    Ext::SetVisiable(*t, kWin, win);
    Ext::SetVisiable(*t, kLoss, !win);
    Ext::SetTextureGray(*t, kGreyTexture, !win);
    const auto* result =
        ConstDict::Instance().GetStringDictValue(kResultTexts, r->get_Result_type());
    // Both elements get the same text, and the visibility set above decides which one is seen. A
    // result type without a text clears them.
    Ext::SetText(*t, kWin, result ? *result : std::string());
    Ext::SetText(*t, kLoss, result ? *result : std::string());
    // State 1 takes the attacker's name and generals, any other value the target's. With state 0,
    // for instance, win is false, the loss element shows and the cards are the target's.
    const auto& side = win ? r->get_AttackerData() : r->get_TargetData();
    const std::string name = side ? side->get_Player_name().value_or("") : std::string();
    const auto& generals = win ? r->get_Attacker_generalList() : r->get_Target_generalList();
    Ext::UpdateListRef<LegendOfEmpireGradingGeneralItem,
                       std::shared_ptr<rmsg::QX8_GeneralResponse>>(
        *this, kCards, kCardTemplate, gradingGeneralItems, generals ? *generals : GeneralList{},
        [](Ref<LegendOfEmpireGradingGeneralItem> card,
           const std::shared_ptr<rmsg::QX8_GeneralResponse>& g) { card->Init(g); },
        nullptr, nullptr, true);
    Ext::SetText(*t, kName, widgets::EscapeMarkup(name));
    // The raw name is compared, not the escaped one, which could differ from the role name when it
    // holds markup characters.
    Ext::SetColor(*t, kName,
                  name == QXUserInfo::GameRoleName() ? Utils::GetMineNameColor()
                                                     : Utils::GetOtherNameColor());
    const auto& list = r->get_ListAward();
    Ext::SetVisiable(*t, kAwards, win && list && !list->empty());
    if (win && list && !list->empty()) {
        if (awards_) {
            awards_->Build(list);
        } else if (auto mount = t->GetEngineElementTransform(kAwardMount)) {
            Ref<ChildFightResultView> self(this);
            Utils::LoadAwards(mount, awardsLoading_, [self](Ref<ResourceTemplateContrl> grid) {
                if (!self || !grid) return;
                self->awards_ = grid;
                grid->StylePivot(static_cast<int>(widgets::Pivot::Center));
                // The list comes from the record the view holds now, not the one seen when the
                // load began, as another may have been set meanwhile.
                const auto& rec = self->QXThriftData();
                if (rec && rec->get_ListAward()) grid->Build(rec->get_ListAward());
            });
        }
    }
    const auto& target = r->get_TargetData();
    Ext::SetVisiable(*t, kCompare, HasUser(target));
    Ext::StartAnimation(*t, win ? kWinTween : kLossTween, false, true);
}

template <class Page>
void ChildFightResultView::showPage(Ref<Page>& page, int32_t templ) {
    const auto record = QXThriftData();
    // A page that is already loaded gets the record before it is made active, so it does not
    // appear with an earlier fight's data.
    if (page) {
        page->SetQXThriftData(record);
        page->gameObject().SetActive(true);
        return;
    }
    auto t = RefData();
    // A press during a page load is dropped, not queued: asking for the log while the statistics
    // load has no effect and must be repeated afterwards.
    if (_isLoading || !t) return;
    auto mount = t->GetEngineElementTransform(kPages);
    if (!mount) return;
    // Set after the mount is found, because the load's callbacks are what clear it; a return
    // between the two would leave both pages blocked.
    _isLoading = true;
    Ref<ChildFightResultView> self(this);
    Utils::LoadComponent<Page>(
        templ, mount,
        [self, &page](Ref<Page> loaded) {
            // The reference to page points at a member of this view, so this test has to come
            // before any use of it.
            if (!self) return;
            self->_isLoading = false;
            if (!loaded) return;
            page = loaded;
            loaded->SetQXThriftData(self->QXThriftData());
            loaded->gameObject().SetActive(true);
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->_isLoading = false;
        });
}

void ChildFightResultView::compare() {
    const auto& r = QXThriftData();
    if (!r) return;
    auto sides = CompareSides(*r);
    if (!sides) return;
    // The sides are copied into the callback, since the screen opens later and the record may have
    // been replaced by then. The general type is set ahead of Init.
    SceneMgr::Instance().LoadAsync(
        kCompareScreen,
        [map = *sides](const Ref<IQXSceneViewer>& viewer) {
            if (auto* view = viewer ? dynamic_cast<IPlayerCompareView*>(viewer.Raw()) : nullptr) {
                view->SetCompareGeneralType(kChildrenCompare);
                view->Init(map);
            }
        },
        false, false);
}

void ChildFightResultView::OnFunction(int32_t code) {
    switch (code) {
        case 1:
            showPage(resultCountPage, kCountPageTemplate);
            break;
        case 2:
            // A replay needs a controller that is also a battle field; without one the press does
            // nothing.
            if (auto controller = battle::QXFightLoader::Instance().Controller())
                if (auto* field =
                        dynamic_cast<battle::presentation::IQXFBattleField*>(controller.Raw()))
                    field->Replay();
            break;
        case 3:
            showPage(resultLogPage, kLogPageTemplate);
            break;
        case 4:
            compare();
            break;
        default:
            break;
    }
}

void ChildFightResultView::OnBack() {
    for (const auto& card : gradingGeneralItems)
        if (card) card->ResetItem();
    // The fight screens go first, then the loader's fight, and the base call that closes this view
    // comes last, after its own clean-up is done.
    auto& stack = SceneMgr::Instance();
    stack.Remove(kFightView, false, true);
    stack.Remove(kChildFightView, false, true);
    battle::QXFightLoader::Instance().ClearAll(false);
    QXSceneViewer::OnBack();
}

void RegisterChildFightResult() {
    engine::ComponentTypes::RegisterOnce<ChildFightResultView>("ChildFightResultView");
    QXTriggerDelegate::Register<ChildFightResultView>("OnFunction",
                                                      &ChildFightResultView::OnFunction);
    QXTriggerDelegate::Register<ChildFightResultView>("OnClose", &ChildFightResultView::OnClose);
}

}  // namespace qx::features::heirs

/*
 * Lets a player compose an issue from offered plates, publish it and claim a reward, with the
 * server's answers driving the pages. _OnInit branches on the request kind an answer carries; a
 * page still being composed gets its plates built, and their presses come back through
 * OnSelectNewspaper. Hand picks and RandomPick end in the same three steps: the number left, the
 * buttons, and the choice sent to the server, whose answer refreshes the preview. While composing,
 * selectNewIdxList, count and the marks on the plates describe one selection and must change
 * together. NewspaperItem draws one issue, for the preview as well as for the history rows.
 */
#include "features/activity/minigames/NewspaperView.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "protocol/NewspaperPlateInfo.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Plate = std::shared_ptr<msg::NewspaperPlateInfo>;
using Issue = std::shared_ptr<msg::NewspaperInfo>;
using Offer = std::pair<int32_t, std::string>;

// An element can carry a table of its own, with its own numbering. The result is an empty Ref when
// the element or its table is absent, so callers test it before use.
Ref<IQXRefData> SubTable(IQXRefData& t, int32_t id) {
    auto tr = t.GetEngineElementTransform(id);
    return tr ? tr->gameObject().GetComponent<IQXRefData>() : Ref<IQXRefData>();
}

// The state is the key into the dictionary of button texts: 0 while composing, 1 once published. A
// state without an entry gives an empty text.
std::string PublishText(int32_t state) {
    const auto* text =
        ConstDict::Instance().GetStringDictValue(NewspaperView::kPublishTexts, state);
    return text ? *text : std::string();
}
}  // namespace

std::vector<int32_t> PickPlates(const std::vector<int32_t>& free, int32_t wanted,
                                const std::function<int32_t(int32_t)>& below) {
    // Draws without replacement: a picked id leaves the pool, so none comes twice as long as free
    // holds no duplicates. With free 4, 7, 9, wanted 2 and below answering 1 both times, it picks
    // 7, then 9 from the remaining 4, 9. A wanted of 0 or less picks nothing.
    std::vector<int32_t> pool = free, picked;
    while (wanted > 0 && !pool.empty()) {
        // The clamp keeps the index inside the pool whatever below returns; the pool is not empty
        // here, so the upper bound is at least 0.
        const auto at = static_cast<size_t>(std::clamp(below(static_cast<int32_t>(pool.size())), 0,
                                                       static_cast<int32_t>(pool.size()) - 1));
        picked.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        --wanted;
    }
    return picked;
}

// ---- a plate to choose

void NewspaperPlateItem::Init(int32_t id, const std::string& title) {
    SelectIdx = id;
    gameObject().set_name("Plate" + std::to_string(id));
    if (auto t = RefData()) {
        Ext::SetText(*t, kTitle, title);
        // The mark's visibility is the chosen state itself, so hiding it also resets a plate that
        // is filled again for a new page.
        Ext::SetVisiable(*t, kMark, false);
    }
}

// There is no separate flag: the answer is the mark's own active switch, which does not depend on
// whether a parent is hidden. A plate without a mark counts as not chosen.
bool NewspaperPlateItem::Chosen() {
    auto t = RefData();
    auto tr = t ? t->GetEngineElementTransform(kMark) : nullptr;
    return tr && tr->gameObject().activeSelf();
}

void NewspaperPlateItem::SetChosen(bool on) {
    if (auto t = RefData()) Ext::SetVisiable(*t, kMark, on);
}

void NewspaperPlateItem::SetOpen(bool open) {
    if (auto trigger = gameObject().GetComponent<QXUIEventTrigger>())
        trigger->SetState(open ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    auto t = RefData();
    auto title = t ? t->GetEngineElement<widgets::Label>(kTitle, false) : Ref<widgets::Label>();
    if (!title) return;
    // The template's colour is remembered before the first overwrite. Taken later, it could
    // already be the grey, and an opened plate would stay grey.
    if (!titleColor_) titleColor_ = title->color();
    title->set_color(open ? *titleColor_ : kShut);
}

void NewspaperPlateItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (keyEvent == 100 && OnSelect) OnSelect(SelectIdx, Ref<NewspaperPlateItem>(this));
}

// ---- an issue

void NewspaperItem::Init(const Issue& info) {
    Response = info;
    auto t = RefData();
    if (!t || !info) return;
    // The player name is escaped, so markup characters in it show as plain text instead of
    // changing the label.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(info->get_PlayerName().value_or(std::string())));
    Ext::SetText(*t, kDate, Utils::GetMonthAndDay(info->get_Create_time()));
    const auto& plates = info->get_NewspaperPlateInfos();
    // An issue without a plate list keeps its name and date and hides the plate area, so plates
    // drawn earlier in this item do not stay on show.
    if (!plates) {
        Ext::SetVisiable(*t, kPlates, false);
        return;
    }
    Ext::SetVisiable(*t, kPlates, true);
    size_t k = 0;
    Ref<NewspaperItem> self(this);
    Ext::UpdateListRef<QXRefData, Plate>(
        *this, kPlates, kPlate, datas, *plates,
        Ext::SetMethod<QXRefData, Plate>([&k](const Ref<QXRefData>& v, const Plate& p) {
            // The position is taken before the null test, so an empty entry still counts and the
            // second place stays the second place.
            const size_t at = k++;
            if (!v || !p) return;
            Ext::SetSpriteName(*v, kIcon, p->get_Icon());
            Ext::SetText(*v, kTitle, p->get_Title().value_or(std::string()));
            Ext::SetText(*v, kReporter, p->get_Reporter().value_or(std::string()));
            Ext::SetText(*v, kContent, p->get_Content().value_or(std::string()));
            // The second plate has its picture and title the other way round.
            if (at != 1) return;
            // The swapped positions are stored in the row's own table as numbers; one that is
            // absent or not a float counts as 0.
            auto num = [&](int32_t id) {
                return v->IsThat<float>(id) ? static_cast<float>(v->GetElement<float>(id)) : 0.f;
            };
            if (auto icon = v->GetEngineElementTransform(kIcon))
                icon->set_localPosition({num(kSecondIconX), 0, 0});
            if (auto title = v->GetEngineElementTransform(kTitle))
                title->set_localPosition({num(kSecondTitleX), num(kSecondTitleY), 0});
        }),
        Ext::OnFinish([self] {
            // Layout waits for the finish callback because the rows have to be in place before
            // they can be arranged.
            if (auto t = self ? self->RefData() : nullptr) Ext::RepositionAll(*t, kPlates, true);
        }));
}

// ---- the screen

int32_t NewspaperView::N() {
    // The size of an issue comes from the template, so a layout with other places needs no code
    // change. Without that number it is 0, and OnSelectNewspaper and RandomPick then add nothing.
    auto t = RefData();
    return t && t->IsThat<int32_t>(kPlateCount)
               ? static_cast<int32_t>(t->GetElement<int32_t>(kPlateCount))
               : 0;
}

Ref<IQXRefData> NewspaperView::RewardBox() {
    auto t = RefData();
    return t ? SubTable(*t, kReward) : Ref<IQXRefData>();
}

void NewspaperView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Stored before the branches and only when the answer carries it, so an answer without the
    // field keeps the last state. The press on the reward reads it later to decide between
    // claiming and showing the awards.
    if (r->__isset.rewardState) rewardState = r->get_RewardState();
    auto box = RewardBox();
    switch (r->get_ReqType()) {
        case kHistoryKind:
            // Without a list the page on show stays as it is; the switch to the history happens
            // only when there is something to fill it with.
            if (!r->get_NewspaperInfoList()) break;
            Ext::SetVisiable(*t, kHistoryPage, true);
            Ext::SetVisiable(*t, kComposePage, false);
            {
                Ref<NewspaperView> self(this);
                Ext::UpdateListRef<NewspaperItem, Issue>(
                    *this, kHistory, kHistoryItem, newspaperItems, *r->get_NewspaperInfoList(),
                    Ext::SetMethod<NewspaperItem, Issue>(
                        [](const Ref<NewspaperItem>& item, const Issue& i) {
                            if (item) item->Init(i);
                        }),
                    Ext::OnFinish([self] {
                        if (auto tt = self ? self->RefData() : nullptr)
                            Ext::RepositionAll(*tt, kHistory, true);
                    }));
            }
            break;
        case kPage:
            ComposingPage(*r);
            break;
        case kChoice:
            Preview(*r);
            break;
        case kPublishKind:
            selectRandomIdxList.clear();
            selectNewIdxList.clear();
            Ext::StartAnimation(*t, kPublished, false, true);
            if (r->__isset.state && r->get_State() == 1) {
                Preview(*r);
                PublishedButton();
            }
            // State 1 is a reward that can be claimed: its mark is hidden and its animation runs.
            // The claim answer below brings state 2, which shows the mark and stops the animation.
            if (r->__isset.rewardState && box && r->get_RewardState() == 1) {
                Ext::SetVisiable(*box, kRewardMark, false);
                Ext::StartAnimation(*box, kRewardAnim, false, true);
            }
            Progress(*r);
            break;
        case kClaim:
            if (r->__isset.rewardState && box && r->get_RewardState() == 2) {
                Ext::SetVisiable(*box, kRewardMark, true);
                Ext::StopAnimation(*box, kRewardAnim, false, true);
            }
            Progress(*r);
            break;
        default:
            break;
    }
}

// Puts the button into its published look: disabled, with the text for state 1, and no number of
// plates left to choose.
void NewspaperView::PublishedButton() {
    auto t = RefData();
    if (!t) return;
    Ext::SetButtonState(*t, kPublish, QXUITriggerState::ShowButDisable);
    Ext::SetButtonText(*t, kPublish, PublishText(1));
    Ext::SetText(*t, kLeft, "");
}

void NewspaperView::ComposingPage(const msg::QX9_NewspaperResponse& r) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kHistoryPage, false);
    Ext::SetVisiable(*t, kComposePage, true);
    Ext::SetButtonState(*t, kRandom, QXUITriggerState::Normal);
    // Publishing starts disabled, since a fresh page has no plates chosen; UpdateButtons enables
    // it once the issue is full. The state branches below come after these defaults and override
    // them.
    Ext::SetButtonState(*t, kPublish, QXUITriggerState::ShowButDisable);
    Ext::SetButtonText(*t, kPublish, PublishText(0));
    // Preview runs for either state: a page still being composed can already carry an issue, and a
    // published one shows its result.
    if (r.__isset.state) {
        Preview(r);
        if (r.get_State() == 0) {
            Ext::StartAnimation(*t, kComposing, false, true);
            BuildPlates(r);
        } else if (r.get_State() == 1) {
            Ext::StartAnimation(*t, kPublished, false, true);
            for (int32_t id : {5, 9, 50, 51}) Ext::SetAlpha(*t, id, 1);
            Ext::SetVisiable(*t, kHidden, false);
            Ext::SetVisiable(*t, kRandom, false);
            Ext::SetButtonText(*t, kPublish, PublishText(1));
            Ext::SetText(*t, kLeft, "");
        }
    }
    if (auto box = RewardBox(); box && r.__isset.rewardState) {
        if (r.get_RewardState() == 1) {
            Ext::SetVisiable(*box, kRewardMark, false);
            Ext::StartAnimation(*box, kRewardAnim, false, true);
        } else {
            Ext::SetVisiable(*box, kRewardMark, r.get_RewardState() == 2);
        }
    }
    Progress(r);
}

void NewspaperView::BuildPlates(const msg::QX9_NewspaperResponse& r) {
    // The maps are emptied before the list is updated, because the setter below refills them as it
    // goes through the offers.
    dicNewspaperPlate.clear();
    idxList.clear();
    // A new page starts an empty issue: nothing is chosen on its fresh plates.
    selectNewIdxList.clear();
    selectRandomIdxList.clear();
    count = 0;
    // The list helper takes a sequence, so the map's id and title pairs are copied into one; its
    // order is also the order of idxList.
    std::vector<Offer> offers;
    if (const auto& map = r.get_OprationTypeMap())
        for (const auto& [id, title] : *map) offers.emplace_back(id, title);
    Ref<NewspaperView> self(this);
    Ext::UpdateListRef<NewspaperPlateItem, Offer>(
        *this, kPlates, kPlateTemplate, plateItems, offers,
        Ext::SetMethod<NewspaperPlateItem, Offer>(
            [self](const Ref<NewspaperPlateItem>& plate, const Offer& o) {
                if (!plate || !self) return;
                plate->Init(o.first, o.second);
                // The first plate registered for an id stays, which keeps idxList free of
                // duplicates and in step with dicNewspaperPlate. RandomPick relies on that for
                // distinct picks.
                if (!self->dicNewspaperPlate.count(o.first)) {
                    self->dicNewspaperPlate[o.first] = plate;
                    self->idxList.push_back(o.first);
                }
                plate->OnSelect = [self](int32_t id, const Ref<NewspaperPlateItem>& p) {
                    if (self) self->OnSelectNewspaper(id, p);
                };
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kPlates, true);
    // Nothing is chosen yet, so the whole size of the issue is still left.
    ShowLeft(N());
}

void NewspaperView::ShowLeft(int32_t left) {
    if (auto t = RefData())
        Ext::SetText(*t, kLeft, Format(ConstDict::Instance().Get(kLeftFormat), left));
}

void NewspaperView::Preview(const msg::QX9_NewspaperResponse& r) {
    auto t = RefData();
    const auto& list = r.get_NewspaperInfoList();
    // An empty or absent list leaves the preview as it was. Of a longer list only the first issue
    // is shown.
    if (!t || !list || list->empty()) return;
    if (auto item = t->GetEngineElement<NewspaperItem>(kPreview, false)) item->Init(list->front());
}

void NewspaperView::Progress(const msg::QX9_NewspaperResponse& r) {
    auto t = RefData();
    if (!t) return;
    // Despite its name, SurplusTime is used as the amount done: it fills the bar and lights the
    // marks from the first on.
    const int32_t done = r.get_SurplusTime(), all = r.get_AllSurplusTime();
    Ext::SetText(*t, kProgressText, Format(ConstDict::Instance().Get(kProgressFormat), done, all));
    // A whole of 0 or less is an empty bar.
    Ext::SetSliderValue(*t, kProgressBar, Ext::Ratio(done, all));
    const auto& reward = r.get_RewardInfoList();
    // An answer without a reward list changes neither the stored awards nor the marks; text and
    // bar are already up to date by then.
    if (!reward) return;
    awards.assign(reward->begin(), reward->end());
    // With done 3 of 7 the marks 0, 1 and 2 are lit. When done equals the whole, all of them are
    // lit, even if the whole is smaller than the number of marks.
    for (int32_t k = 0; k < kMarkCount; ++k)
        if (auto mark = SubTable(*t, kFirstMark + k))
            Ext::SetVisiable(*mark, kMarkLit, k < done || done == all);
}

void NewspaperView::UpdateButtons() {
    auto t = RefData();
    if (!t) return;
    // The random pick and publishing are never enabled together: one needs room in the issue, the
    // other needs it full. Chosen plates stay open in a full issue, so the player can still take
    // one back.
    const bool full = count == N();
    Ext::SetButtonState(*t, kRandom,
                        full ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetButtonState(*t, kPublish,
                        full ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    // A full issue takes no further plate: those left out show it.
    for (const auto& [id, plate] : dicNewspaperPlate)
        if (plate) plate->SetOpen(!full || plate->Chosen());
}

// Sends the whole selection, not the change, as a copy that later edits of selectNewIdxList do not
// touch. An answer of this kind only refreshes the preview.
void NewspaperView::SendChoice() {
    RequestFactory::SendQX9_NewspaperRequest(
        kChoice, std::make_shared<std::vector<int32_t>>(selectNewIdxList));
}

void NewspaperView::OnSelectNewspaper(int32_t id, const Ref<NewspaperPlateItem>& plate) {
    if (!plate) return;
    const bool chosen = plate->Chosen();
    // The limit holds only for adding. With N at 4 and 4 chosen, a press on a fifth plate does
    // nothing, while a press on a chosen one brings count to 3 and reopens the others.
    if (!chosen && count >= N()) return;
    if (chosen) {
        plate->SetChosen(false);
        selectNewIdxList.erase(std::remove(selectNewIdxList.begin(), selectNewIdxList.end(), id),
                               selectNewIdxList.end());
        --count;
    } else {
        plate->SetChosen(true);
        selectNewIdxList.push_back(id);
        ++count;
    }
    ShowLeft(N() - count);
    UpdateButtons();
    SendChoice();
}

// Keeps what was picked by hand and draws only the rest. With 4 places, plate 2 chosen and plates
// 1, 2, 3 on offer, free is 1 and 3, both are drawn, count becomes 3 and one place is left.
void NewspaperView::RandomPick() {
    const int32_t n = N();
    if (count >= n) return;
    std::vector<int32_t> free;
    // Only ids with a live plate enter free, which is why the loop over the picks can use the
    // plate without testing it again.
    for (int32_t id : idxList)
        if (std::find(selectNewIdxList.begin(), selectNewIdxList.end(), id) ==
                selectNewIdxList.end() &&
            dicNewspaperPlate.count(id) && dicNewspaperPlate[id])
            free.push_back(id);
    selectRandomIdxList =
        PickPlates(free, n - count, [](int32_t size) { return Utils::GetRand(0, size - 1); });
    for (int32_t id : selectRandomIdxList) {
        dicNewspaperPlate[id]->SetChosen(true);
        selectNewIdxList.push_back(id);
    }
    // Only what was chosen counts: too few plates on offer leave the issue short.
    count = static_cast<int32_t>(selectNewIdxList.size());
    ShowLeft(n - count);
    UpdateButtons();
    SendChoice();
}

void NewspaperView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    switch (keyEvent) {
        case 1:
            RequestFactory::SendQX9_NewspaperRequest(kPage, nullptr);
            break;
        case 2:
            RandomPick();
            break;
        case 3:
            RequestFactory::SendQX9_NewspaperRequest(
                kPublishKind, std::make_shared<std::vector<int32_t>>(selectNewIdxList));
            break;
        case 4:
            // Only state 1 sends a claim. In any other state the press opens the awards of the
            // last answer that listed them, or does nothing if none did.
            if (rewardState == 1)
                RequestFactory::SendQX9_NewspaperRequest(kClaim, nullptr);
            else if (!awards.empty())
                AwardReview::Review(awards, std::string());
            break;
        default:
            break;
    }
}

void RegisterNewspaperView() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<NewspaperView>("NewspaperView");
    ComponentTypes::RegisterOnce<NewspaperPlateItem>("NewspaperPlateItem");
    ComponentTypes::RegisterOnce<NewspaperItem>("NewspaperItem");
    // The trigger names are the link between presses in the templates and these methods, so they
    // have to match what the templates carry.
    QXTriggerDelegate::Register<NewspaperView>("OnFunction", &NewspaperView::OnFunction);
    QXTriggerDelegate::Register<NewspaperView>("OnClose", &NewspaperView::OnClose);
    QXTriggerDelegate::Register<NewspaperPlateItem>("OnFunction", &NewspaperPlateItem::OnFunction);
}

}  // namespace qx::features::activity

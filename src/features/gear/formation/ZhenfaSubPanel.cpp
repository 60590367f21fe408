/*
 * Draws one formation record in the side panel and animates the change from an old record to a new
 * one. FillRightPanelData writes the whole panel, while UpdateRightPanelData1 plays an upgrade as
 * a chain in which the end of one stage starts the next. The counting stages live in countUps and
 * move only when Update steps them. Cards and empty slots are pooled, so unused ones are hidden
 * and not destroyed. Callbacks that may run later hold a Ref to the panel and test it before
 * touching anything.
 */
#include "features/gear/formation/ZhenfaSubPanel.h"

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/Formation.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;

const engine::Color kGainColour{1.f, 0.92156863f, 0.015686275f, 1.f};

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }
// The record stores the bonus above 100, and the panel shows the total: 20 reads 120. Zero or less
// reads 0, not 100.
int32_t Bonus(int32_t add3) { return add3 > 0 ? add3 + 100 : 0; }
// Only gains of 1 or more get a plus sign: 5 gives "+5", 0 gives "0" and -3 gives "-3".
std::string Gain(int64_t v) { return v >= 1 ? "+" + std::to_string(v) : std::to_string(v); }
}  // namespace

// The kEmpty element is only the pattern that fillEmpty copies, so it is hidden here and the
// copies are switched on one by one.
void ZhenfaSubPanel::_OnAwake() {
    if (auto table = RefData(); table && table->Exist(kEmpty))
        Ext::SetVisiable(*table, kEmpty, false);
    Ref<ZhenfaSubPanel> self(this);
    try {
        QXLoader::Load<GameObject>(
            kFloatTemplate, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<GameObject>([self](const Ref<GameObject>& go, bool error) {
                if (error || !go) return;
                // The load may finish after the panel is gone. Nobody would own the object then,
                // so it is destroyed here.
                if (!self) {
                    engine::Destroy(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<Transform>(&go->transform()),
                                            Ref<Transform>(&self->transform()), true);
                // Stays inactive as the pattern for floatGains, which activates its copies. Until
                // `source` is set, floatGains returns without showing anything.
                go->SetActive(false);
                self->source = go;
            }),
            {}, 50, false, false);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

// Keeps the item, not just its record, because _OnFunction later reads the id from whatever
// Response the item holds at that moment. Passing true selects the short bar fill of kInitSeconds.
void ZhenfaSubPanel::Init(ZhenfaItem& uItem) {
    currentZhenfaItem = Ref<ZhenfaItem>(&uItem);
    FillRightPanelData(uItem.Response, true);
}

void ZhenfaSubPanel::editorTeam() {
    if (OnEditorTeam) InvokeGuarded(OnEditorTeam);
}

// `last` is inclusive. With three stars, elements 150 to 152 get the icon and those from 153 to
// `last` get -1, which also resets stars left from the formation shown before.
void ZhenfaSubPanel::fillStars(int32_t starLevel, int32_t starIcon, int32_t last) {
    auto table = RefData();
    if (!table) return;
    const int32_t n = FormationStars(starLevel);
    for (int32_t id = kFirstStar; id <= last; ++id)
        Ext::SetSpriteName(*table, id, id - kFirstStar < n ? starIcon : -1);
    Ext::SetText(*table, kStarLevel, TryFormat(Text(kStarLevelText), starLevel));
}

// Shows exactly `count` empty slots where copies can be made, growing the pool only when it is too
// small. With three pooled slots and a count of 1, the first is shown and the other two are
// hidden. Index starts at 1, the pool position at 0.
void ZhenfaSubPanel::fillEmpty(int32_t count, bool moveToEnd) {
    auto table = RefData();
    if (!table) return;
    Ref<ZhenfaSubPanel> self(this);
    for (int32_t k = 1; k <= count; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        if (i >= emptyItems.size()) {
            auto copy = QXRefDataBaseExtension::Instantiate<EmptyItem>(*table, kRow, kEmpty);
            if (!copy) break;
            emptyItems.push_back(copy);
        }
        auto& item = emptyItems[i];
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->Index = k;
        if (auto w = item->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("formation-empty-" + std::to_string(k));
        // Pooled slots may already stand in front of cards added later. Moving each to the end in
        // rising order puts them behind the cards and keeps their own order.
        if (moveToEnd) item->transform().SetAsLastSibling();
        item->SetAction(Callback<void()>(Token(), [self] {
            if (self) self->editorTeam();
        }));
    }
    // A count below zero must be clamped before the cast, or it would turn into a huge index and
    // hide nothing. Six generals give 5 - 6 = -1, which becomes 0 and hides every pooled slot.
    for (size_t i = static_cast<size_t>(std::max(count, 0)); i < emptyItems.size(); ++i)
        if (emptyItems[i]) emptyItems[i]->gameObject().SetActive(false);
    QXRefLayout::Reposition(*table, kRow, false);
}

// Without a record or table nothing changes. Fields tested through __isset are written only when
// the record carries them; otherwise the panel keeps what it showed before.
void ZhenfaSubPanel::FillRightPanelData(const FormationPtr& data, bool isInit) {
    auto table = RefData();
    if (!data || !table) return;
    if (auto tags = QXServices::Instance().GetService<INewTagExtraId>())
        tags->SetExtraId(data->get_Id());
    const auto& d = *data;
    const std::string addition = d.get_AdditionStr().value_or("");
    Ext::SetText(*table, kAdd2,
                 TryFormat("{0} +{1}", TryFormat(Text(kAdd2Text), addition), d.get_Add2()));
    Ext::SetText(*table, kLevel, TryFormat(Text(kLevelText), d.get_Level()));
    Ext::SetText(*table, kAdd3, TryFormat(Text(kAdd3Text), Bonus(d.get_Add3())));
    Ext::SetText(*table, kName, d.get_Name().value_or(""));
    Ext::SetText(
        *table, kAdd1,
        TryFormat("{0} +{1}", TryFormat(d.get_Title().value_or(""), addition), d.get_Add1()));
    if (d.__isset.fightExp && d.__isset.maxFightExp) {
        // Emptied first, so the animated call below fills the bar from zero and not from the share
        // of the formation shown before.
        Ext::SetSliderValue(*table, kBar, 0.f);
        Ext::SetSliderValue(*table, kBar, FormationShare(d.get_FightExp(), d.get_MaxFightExp()),
                            true, isInit ? kInitSeconds : kFillSeconds);
        Ext::SetText(*table, kExp,
                     TryFormat(Text(kCountText), d.get_FightExp(), d.get_MaxFightExp()));
    }
    if (const auto& ids = d.get_BattleGeneralIdList()) {
        std::vector<GeneralPtr> generals;
        // An id without a general record is skipped, so its position becomes an empty slot: four
        // ids with one unknown give three cards and two empty slots.
        for (int32_t id : *ids)
            if (auto g = GeneralMgr::Instance().GetGeneralResponse(id)) generals.push_back(g);
        const int32_t shown = static_cast<int32_t>(generals.size());
        Ref<ZhenfaSubPanel> self(this);
        QXRefList::UpdateListPoolUnitRef<QXGeneralCard, GeneralPtr>(
            *this, kRow, kIconTemplate, QXLResType::TemplateUIComponent, tempCache, generals,
            QXRefList::SetMethod<QXGeneralCard, GeneralPtr>(
                Token(),
                [self](const Ref<QXGeneralCard>& card, const GeneralPtr& g) {
                    if (!self || !card) return;
                    card->transform().set_localScale({kIconScale, kIconScale, 1.f});
                    card->SetClickEvent([self](QXGeneralCard&) {
                        if (self) self->editorTeam();
                    });
                    // Bound every fill, the same general too: the row shows his values now.
                    card->SetQXThriftData(g);
                    if (auto w = card->gameObject().GetComponent<widgets::Widget>())
                        w->set_elementId("formation-general-" +
                                         std::to_string(g->get_General_id()));
                }),
            Callback<void()>(Token(), [self, shown] {
                if (self) self->fillEmpty(kTeamSize - shown, true);
            }));
    } else {
        // Without a team list the row is all empty slots. No card is visible, so their order does
        // not need changing.
        for (auto& icon : tempCache)
            if (icon) icon->gameObject().SetActive(false);
        fillEmpty(kTeamSize, false);
    }
    if (d.__isset.battleStr) Ext::SetText(*table, kBattle, d.get_BattleStr().value_or(""));
    if (d.__isset.starLevel) fillStars(d.get_StarLevel(), d.get_StarIcon(), kLastStar - 1);
    if (d.__isset.starStr)
        Ext::SetText(*table, kStarText,
                     TryFormat(d.get_StarStr().value_or(""), Bonus(d.get_Add3())));
    if (d.__isset.consumeResource) {
        contrl.Style([](ConsumableTemplateContrl& bar) { bar.StylePivot(widgets::Pivot::Right); });
        contrl.Show(table->GetEngineElementTransform(kCostMount), d.get_ConsumeResource());
    }
}

// Plays the stages in this order: the add3 count, the add1 count, then the experience bar together
// with its numbers, and last the gains over the cards. The lambdas are written in reverse because
// each stage captures the one that follows it.
void ZhenfaSubPanel::UpdateRightPanelData1(const FormationPtr& newData, const FormationPtr& oldData,
                                           const std::shared_ptr<std::vector<int64_t>>& fvs) {
    auto table = RefData();
    if (!newData || !oldData || !table) return;
    fillStars(newData->get_StarLevel(), newData->get_StarIcon(), kLastStar);
    // Refreshes a cost bar that already exists; the first one is created by FillRightPanelData.
    if (contrl.Bar())
        contrl.Show(table->GetEngineElementTransform(kCostMount), newData->get_ConsumeResource());
    Ref<ZhenfaSubPanel> self(this);
    auto experience = [self, now = newData, before = oldData, fvs] {
        auto t = self ? self->RefData() : Ref<QXRefData>{};
        if (!t) return;
        Ext::SetSliderValue(*t, kBar, 0.f);
        Ext::SetSliderValue(*t, kBar, FormationShare(now->get_FightExp(), now->get_MaxFightExp()),
                            true, kUpgradeSeconds, Ext::OnFinish(self->Token(), [self, fvs] {
                                if (self) self->floatGains(fvs);
                            }));
        self->StartChangeAnimation(before, now);
    };
    auto additions = [self, now = newData, before = oldData, experience] {
        if (!self) return;
        const std::string line =
            TryFormat(now->get_Title().value_or(""), now->get_AdditionStr().value_or(""));
        // Going from 10 to 20, the first frames show 11, 11 and 12, as each covers a tenth of what
        // is left and the fraction is cut off. Equal values write the target and call `experience`
        // inside Start, so an unchanged bonus causes no delay.
        self->countUps.Start(
            before->get_Add1(), now->get_Add1(),
            [self, line](int64_t v) {
                if (auto t = self ? self->RefData() : Ref<QXRefData>{})
                    Ext::SetText(*t, kAdd1, TryFormat("{0}+{1}", line, v));
            },
            experience);
    };
    // The count runs on the stored values and 100 is added only in the text: 20 to 30 starts at
    // 121 and ends at 130.
    countUps.Start(
        oldData->get_Add3(), newData->get_Add3(),
        [self, now = newData](int64_t v) {
            auto t = self ? self->RefData() : Ref<QXRefData>{};
            if (!t) return;
            Ext::SetText(*t, kStarText, TryFormat(now->get_StarStr().value_or(""), v + 100));
            Ext::SetText(*t, kAdd3, TryFormat(Text(kAdd3Text), v + 100));
        },
        additions);
}

void ZhenfaSubPanel::StartChangeAnimation(const FormationPtr& oldData,
                                          const FormationPtr& newData) {
    if (!oldData || !newData) return;
    Ref<ZhenfaSubPanel> self(this);
    // Experience and its maximum run as a pair so that both are written in one text. With
    // experience going from 100 to 200 and a maximum staying at 500, the first step shows 120 and
    // 500.
    countUps.Start(
        oldData->get_FightExp(), newData->get_FightExp(), oldData->get_MaxFightExp(),
        newData->get_MaxFightExp(), kExpShare,
        [self](int64_t v, int64_t w) {
            if (auto t = self ? self->RefData() : Ref<QXRefData>{})
                Ext::SetText(*t, kExp, Text(kExpPrefix) + TryFormat(Text(kCountText), v, w));
        },
        nullptr);
}

// The pool also holds hidden cards, and its order need not be the row's. Filtering and sorting
// make position i here the i-th visible card, which floatGains relies on.
std::vector<Ref<QXGeneralCard>> ZhenfaSubPanel::ShownIcons() const {
    std::vector<Ref<QXGeneralCard>> shown;
    for (const auto& icon : tempCache)
        if (icon && icon->gameObject().activeSelf()) shown.push_back(icon);
    // Row order is the order of the row's children.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
    });
    return shown;
}

void ZhenfaSubPanel::floatGains(const std::shared_ptr<std::vector<int64_t>>& fvs) {
    auto table = RefData();
    if (!source || !fvs || !table) return;
    auto parent = table->GetEngineElementTransform(kFloats);
    if (!parent) return;
    const auto icons = ShownIcons();
    // Gains are matched to cards by position, and the surplus on either side is dropped: five
    // gains over three cards show three.
    const size_t n = std::min(icons.size(), fvs->size());
    for (size_t i = 0; i < n; ++i) {
        auto copy = engine::Instantiate(source, parent.Get(), false);
        if (!copy) continue;
        // The copy hangs under kFloats and not in the row, so the world position is copied; a
        // local one would be relative to a different parent.
        copy->transform().set_position(icons[i]->transform().position());
        copy->SetActive(true);
        if (auto label = copy->GetComponentInChildren<widgets::Label>(true)) {
            label->set_color(kGainColour);
            label->set_text(Gain((*fvs)[i]));
        }
        if (auto w = copy->GetComponent<widgets::Widget>())
            w->set_elementId("formation-gain-" + std::to_string(i));
        auto group = copy->GetComponent<nTweenGroup>();
        if (!group) continue;
        // Each copy removes itself when its animation ends. The callback holds the copy and not
        // the panel, so the removal does not depend on the panel still being there.
        group->SetFinish([object = copy] {
            if (object) engine::DestroyImmediate(Ref<engine::Object>(object));
        });
        group->ResetToBegin();
        group->OnStart(true, 1);
    }
}

// Only key 101 sends the upgrade request, and only while an item with a record is selected.
void ZhenfaSubPanel::_OnFunction(int keyEvent) {
    if (keyEvent != 101 || !currentZhenfaItem || !currentZhenfaItem->Response) return;
    RequestFactory::SendQX8_FormationRequset(ZhenfaView1::kUpgrade,
                                             currentZhenfaItem->Response->get_Id(), nullptr);
}

// Covers the case where the panel was inactive: Show only activates the object and leaves the
// opening animation to this method.
void ZhenfaSubPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData(); table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, true);
}

void ZhenfaSubPanel::Hide() {
    auto table = RefData();
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        gameObject().SetActive(false);
        return;
    }
    // Marks the closing as pending. Show clears the mark to call it off, and the finish callback
    // below hides the panel only if it is still set.
    isClosing = true;
    Ref<ZhenfaSubPanel> self(this);
    Ext::StartAnimation(*table, kClosing, true, true, Ext::OnFinish(Token(), [self] {
        if (!self || !self->isClosing) return;
        self->isClosing = false;
        self->gameObject().SetActive(false);
    }));
}

void ZhenfaSubPanel::Show() {
    // Shown again while it closes: it stays open and opens once more.
    const bool closing = isClosing;
    isClosing = false;
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);
        return;
    }
    auto table = RefData();
    // The object never became inactive during the closing, so _OnEable does not run again and the
    // opening must be started here. A panel that is open and not closing is left alone.
    if (closing && table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, true);
}

// A stage started by a finish during this step takes its own first step in the next frame.
void ZhenfaSubPanel::Update() { countUps.Step(); }

void RegisterZhenfaSubPanel() {
    engine::ComponentTypes::RegisterOnce<ZhenfaSubPanel>("ZhenfaSubPanel");
    QXTriggerDelegate::Register<ZhenfaSubPanel>("OnFunction", &ZhenfaSubPanel::OnFunction);
    QXTriggerDelegate::Register<ZhenfaSubPanel>("Hide", &ZhenfaSubPanel::Hide);
}

}  // namespace qx::features::gear

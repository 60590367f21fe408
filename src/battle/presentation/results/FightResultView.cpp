/*
 * Shows the outcome of a fight on one of two panels, with names, a result text, stars on the first
 * panel and a card for each general. A single state number selects both the panel and the level.
 * Init draws the panel first, then sorts the generals and has their cards created, while the stars
 * and the final layout of the grid follow in callbacks that first check that the view still
 * exists. OnClose resets the cards before the base class closes the view.
 */
#include "battle/presentation/results/FightResultView.h"

#include <algorithm>

#include "app/QXUserInfo.h"
#include "battle/presentation/results/ResultHelpers.h"
#include "data/ConstDict.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;
using engine::Ref;

void FightResultView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto table = RefData();
    if (!table) return;
    // Both panels stay hidden until Init knows which one the state asks for.
    Ext::SetVisiable(*table, kPanel1, false);
    Ext::SetVisiable(*table, kPanel2, false);
    // The element table holds a key, not an image: the key is looked up in kImages, and 0 is used
    // when it has no entry.
    const int32_t key = table->GetElement<int32_t>(kTextureKey);
    Ext::SetTexture(*table, kTexture, ConstDict::Instance().GetI32DictValue(kImages, key, 0),
                    QXLResType::TextureUIImage, nullptr, QXLoader::DefaultPrority);
}

void FightResultView::Init(int32_t state, int32_t pId, const std::string& pName,
                           const std::vector<GeneralPtr>* generalList) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // The tens digit picks the panel and the ones digit the level: 13 is the first panel at level
    // 3, 23 the second at level 3. Any state outside 10 to 29 leaves both panels hidden and ends
    // before the cards.
    const auto level = static_cast<int8_t>(state % 10);
    const bool first = state >= 10 && state <= 19;
    const bool second = state >= 20 && state <= 29;
    Ext::SetVisiable(t, kPanel1, first);
    Ext::SetVisiable(t, kPanel2, second);
    // The name text is "<before>#<after>"; without a "#" both labels show it whole.
    const auto hash = pName.find('#');
    const std::string before = pName.substr(0, hash);
    const std::string after = hash == std::string::npos ? pName : pName.substr(hash + 1);
    const bool self = pId == QXUserInfo::GameUserId();
    const engine::Color color = self ? Utils::GetMineNameColor() : Utils::GetOtherNameColor();
    int grid = 0;
    // Both panels number their elements alike from a base, so one helper serves 100 and 200. For
    // "A#B" on the first panel, element 101 shows B and 105 shows A.
    auto names = [&](int base) {
        Ext::SetText(t, base + 1, widgets::EscapeMarkup(after));
        Ext::SetText(t, base + 5, widgets::EscapeMarkup(before));
        Ext::SetGradientColor(t, base + 1, {1, 1, 1, 1}, color);
        Ext::SetGradientColor(t, base + 5, {1, 1, 1, 1}, color);
        // Elements base + 2 and base + 6 are opposites: just one of them shows, depending on
        // whether the id is the user's own.
        Ext::SetVisiable(t, base + 2, !self);
        Ext::SetVisiable(t, base + 6, self);
    };
    if (first) {
        grid = kGrid1;
        names(100);
        Ext::StartAnimation(t, kSeqPanel1, false, true);
        Ext::SetText(t, 107, ConstTextMap(kResultTexts, level));
        // Every star is hidden first, so that the delayed step only has to switch on the ones
        // earned.
        for (int i = 0; i < kStars; ++i) Ext::SetVisiable(t, kStarBase + i, false);
        // The view may be gone before the delay is over, so the routine holds a Ref and tests it,
        // not a bare `this`.
        Ref<FightResultView> view(this);
        StartRoutineWaitForSeconds(kStarDelay, [view, level] {
            if (view) view->StarAnimation(level);
        });
    } else if (second) {
        grid = kGrid2;
        names(200);
        Ext::StartAnimation(t, kSeqPanel2, false, true);
        // The second panel's texts sit under negative keys in the same map: state 23 looks up -3,
        // where state 13 looks up 3.
        Ext::SetText(t, 207, ConstTextMap(kResultTexts, -level));
    }
    if (!generalList || grid == 0) return;
    std::vector<GeneralPtr> fallen, standing;
    for (const auto& g : *generalList) {
        // Entries without attributes are dropped before their HP is asked for, so the grid can
        // hold fewer cards than the list has generals.
        if (!g || !g->get_AttributeList()) continue;
        (GeneralHp(*g) < 1 ? fallen : standing).push_back(g);
    }
    // Generals with HP below 1 come first in their given order, then the rest by falling HP share.
    // Shares of 0.2, 0 and 0.9 end up as 0, 0.9, 0.2. The stable sort keeps equal shares in list
    // order.
    std::stable_sort(standing.begin(), standing.end(),
                     [](const GeneralPtr& a, const GeneralPtr& b) {
                         return GeneralHpShare(*a) > GeneralHpShare(*b);
                     });
    fallen.insert(fallen.end(), standing.begin(), standing.end());
    auto parent = t.GetEngineElementTransform(grid);
    Ext::UpdateListRef<LegendOfEmpireGradingGeneralItem, GeneralPtr>(
        t, grid, kCardItem, gradingGeneralItems, fallen,
        [parent](Ref<LegendOfEmpireGradingGeneralItem> card, const GeneralPtr& general) {
            if (!card) return;
            if (parent)
                TransformExtension::Default(Ref<engine::Transform>(&card->transform()), parent,
                                            false);
            card->Init(general);
        },
        Ext::OnFinish(Token(), [view = Ref<FightResultView>(this), grid] {
            if (!view) return;
            // The grid is laid out once the list update has finished; the table is fetched anew,
            // as it may no longer be there.
            if (auto tt = view->RefData()) Ext::Reposition(*tt, grid, true, true);
        }));
}

void FightResultView::StarAnimation(int32_t count) {
    auto table = RefData();
    if (!table || count < 1) return;
    // The count is capped at kStars, so a higher level does not touch elements beyond the star
    // range.
    for (int32_t i = 0; i < count && i < kStars; ++i) Ext::SetVisiable(*table, kStarBase + i, true);
}

void FightResultView::OnFunction(int32_t code) {
    if (code != kButton) return;
    // The callback runs while the view is still open. The view then closes whether or not a
    // callback was set.
    if (OnClickButton) OnClickButton();
    OnClose();
}

void FightResultView::OnClose() {
    for (auto& card : gradingGeneralItems)
        if (card) card->ResetItem();
    QXSceneViewerNoneResponse::OnClose();
}

}  // namespace qx::battle::presentation::results

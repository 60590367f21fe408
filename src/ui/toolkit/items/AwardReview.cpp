/*
 * Opens a pop-up scene and fills it with one item cell per award, after sizing the background to
 * the length of the list. Review only starts the asynchronous load; SetData does the layout once
 * the view exists, taking its sizes from integers in the view's own table. The cells are held in
 * cells_, which is handed to the pooled list update together with the awards.
 */
#include "ui/toolkit/items/AwardReview.h"

#include <algorithm>
#include <utility>

#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/items/CellName.h"
#include "widgets/Layout.h"

namespace qx {

namespace {
using X = QXRefDataExtension;
}

void AwardReview::Review(std::vector<ResourcePtr> awards, std::string title) {
    SceneMgr::Instance().LoadAsync<AwardReview>(
        ReviewSceneId,
        [awards = std::move(awards), title = std::move(title)](engine::Ref<AwardReview> view) {
            if (view) view->SetData(awards, title);
        });
}

// With 100 per award and bounds of 250 and 600, 2 awards give 250, 4 give 400 and 9 give 600. The
// upper bound is applied last, so it wins if the two bounds cross.
int AwardReview::Width(int n, int perAward, int smallest, int largest) {
    int width = n * perAward;
    if (width < smallest) width = smallest;
    if (width > largest) width = largest;
    return width;
}

void AwardReview::SetData(const std::vector<ResourcePtr>& awards, const std::string& title) {
    auto table = RefData();
    if (!table) return;
    const int n = static_cast<int>(awards.size());
    const int width =
        Width(n, table->GetElement<int32_t>(WidthPerAward),
              table->GetElement<int32_t>(SmallestWidth), table->GetElement<int32_t>(LargestWidth));
    int perLine = DefaultPerLine;
    if (auto grid = table->GetEngineElement<widgets::Grid>(GridElement, false))
        perLine = grid->maxPerLine;
    // At six per line, 6 awards take the one-line height and 7 the other one; a third line adds
    // nothing more.
    const int height = table->GetElement<int32_t>(n > perLine ? MoreLinesHeight : OneLineHeight);
    X::SetSize(*table, BackElement,
               engine::Vector2{static_cast<float>(width), static_cast<float>(height)});

    engine::Ref<AwardReview> self(this);
    auto setCell = [self](engine::Ref<ItemData6> cell, const ResourcePtr& award) {
        if (!self || !cell) return;
        auto own = self->RefData();
        auto parent =
            own ? own->GetEngineElementTransform(GridElement) : engine::Ref<engine::Transform>{};
        TransformExtension::Default(engine::Ref<engine::Transform>(&cell->transform()), parent,
                                    false);
        // A pooled cell may still carry another view's mode and scale, so both are set before the
        // record is bound.
        cell->SetMode(ItemData6::Mode::Normal);
        cell->SetScale(1);
        cell->SetResponse(award);
        items::WriteCellName(*cell, award && award->get_Resource() ? *award->get_Resource() : "");
    };
    X::UpdateListPoolUnitRef<ItemData6, ResourcePtr>(
        *this, GridElement, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells_, awards,
        X::SetMethod<ItemData6, ResourcePtr>(Token(), setCell));
    if (!title.empty()) X::SetText(*table, TitleElement, title);
}

}  // namespace qx

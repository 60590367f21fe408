#pragma once
// Pieces the channel screens share: constant texts, the award cells under a list element, and the
// escaping of server texts before they reach a label.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "framework/IQXRefData.h"
#include "ui/toolkit/item/ItemData6.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}

namespace qx::shell {

namespace channelsupport {

using Resource = com::tolvo::messages::QX8_ResourceResponse;
using ResourceList = std::vector<std::shared_ptr<Resource>>;

// The constant dictionary's text of `id`; empty when absent.
std::string ConstText(int32_t id);

// Server text shown as sent: no colour, style or link of its own.
std::string Plain(std::string_view text);
// Server text whose only markup is its links ([url=...]...[/url]); everything else, colours and
// styles included, shows as sent. A link that is not closed shows as sent too.
std::string LinksOnly(std::string_view text);

// Pooled item cells under element `parentId` of the owner's table, one per award, in `mode`; each
// cell's own element 1 shows the name the cell took for the award (its item, weapon or arms
// detail's, else the award's text), or with `awardText` the award's own text, and a tap opens the
// item tip.
void FillAwards(IQXRefDataBehaviour& owner, int32_t parentId,
                std::vector<engine::Ref<ItemData6>>& cells, const ResourceList& awards,
                ItemData6::Mode mode, bool awardText = false);

// Shows or hides element `id` of the table.
void Show(IQXRefData& table, int32_t id, bool shown);

// The item tip of a cell, when the tip service is there.
void ShowTip(ItemData6* cell);

}  // namespace channelsupport

}  // namespace qx::shell

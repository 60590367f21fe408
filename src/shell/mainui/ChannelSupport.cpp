/*
 * Gives the channel screens their shared helpers for constant texts, escaping, visibility, item
 * tips and award cells. FillAwards updates the caller's own cell vector from the award list and
 * leads a tap on a cell to ShowTip. Nothing is stored here, so the calling screens own the cells
 * and have to keep the vectors between calls.
 */
#include "shell/mainui/ChannelSupport.h"

#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/AwardGrid.h"
#include "widgets/Markup.h"

namespace qx::shell::channelsupport {

using Ext = QXRefDataExtension;

std::string ConstText(int32_t id) { return ConstDict::Instance().Get(id); }

std::string Plain(std::string_view text) { return widgets::EscapeMarkup(text); }

// Copies the tags of closed links raw and escapes the rest piece by piece. For "Go
// [url=x]here[/url]!" it escapes "Go ", copies "[url=x]", escapes "here", copies the closing tag
// and escapes "!".
std::string LinksOnly(std::string_view text) {
    static constexpr std::string_view kOpen = "[url=";
    static constexpr std::string_view kClose = "[/url]";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, kOpen.size()) == kOpen) {
            // The closing tag is searched for behind the ']' of the opening one. Without a ']' the
            // result is npos as well, so the single test below covers both kinds of broken link.
            const size_t end = text.find(']', i + kOpen.size());
            const size_t close = end == std::string_view::npos ? end : text.find(kClose, end + 1);
            if (close != std::string_view::npos) {
                out += text.substr(i, end + 1 - i);
                out += widgets::EscapeMarkup(text.substr(end + 1, close - end - 1));
                out += kClose;
                i = close + kClose.size();
                continue;
            }
        }
        // Starting at i + 1 steps over an unclosed opening at i, which is then escaped as plain
        // text, and makes sure that i moves forward on each pass.
        const size_t next = text.find(kOpen, i + 1);
        const size_t stop = next == std::string_view::npos ? text.size() : next;
        out += widgets::EscapeMarkup(text.substr(i, stop - i));
        i = stop;
    }
    return out;
}

void Show(IQXRefData& table, int32_t id, bool shown) { Ext::SetVisiable(table, id, shown); }

void ShowTip(ItemData6* cell) {
    if (!cell) return;
    if (auto tips = QXServices::Instance().GetService<IItemTips>()) tips->ShowItemTip(*cell, 0);
}

void FillAwards(IQXRefDataBehaviour& owner, int32_t parentId,
                std::vector<engine::Ref<ItemData6>>& cells, const ResourceList& awards,
                ItemData6::Mode mode, bool awardText) {
    using Award = std::shared_ptr<Resource>;
    Ext::UpdateListPoolUnitRef<ItemData6, Award>(
        owner, parentId, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, awards,
        [mode, awardText](engine::Ref<ItemData6> cell, const Award& award) {
            if (!cell) return;
            // Mode and award go in before ItemName is read, since the name depends on what the
            // cell was given.
            cell->SetMode(mode);
            cell->SetResponse(award);
            // The cell leaves its name label to the view: the name the cell drew (the item
            // detail's when there is one), or the award's own text where the screen shows that.
            const std::string name = awardText && award
                                         ? award->get_Resource().value_or(std::string())
                                         : cell->ItemName();
            if (auto table = cell->RefData()) Ext::SetText(*table, 1, Plain(name));
            // The handler captures nothing and works on the cell it is handed, so it stays right
            // when a pooled cell is refilled with another award.
            cell->SetClickEvent([](ItemData6* c) { ShowTip(c); });
        });
}

}  // namespace qx::shell::channelsupport

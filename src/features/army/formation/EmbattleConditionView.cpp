/*
 * Fills a pooled list of rows, one for each non-null condition, and runs a row's stored goto
 * command when its button is pressed. Init pairs the conditions with the rows kept in rows_, adds
 * a row when the pool is too short, and has CommandFor put the general's id into the command
 * before Set stores it. RegisterConditionView ties the component names and the button's trigger
 * name to these classes.
 */
#include "features/army/formation/EmbattleConditionView.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;
}

void EmbattleConditionItemView::Set(const std::string& desc, const std::string& gotoCmd) {
    // Stored before the table check, so OnFunction has the current command even when there is no
    // table to draw on.
    command = gotoCmd;
    auto table = RefData();
    if (!table) return;
    // The tables author the condition texts, colours and all.
    Ext::SetText(*table, kDesc, desc);
    Ext::SetVisiable(*table, kGoto, !gotoCmd.empty());
}

void EmbattleConditionItemView::OnFunction() {
    // Conditions come from the server's fight records.
    if (!command.empty()) GotoRunner::Goto(command, GotoSource::Server, nullptr);
}

std::string EmbattleConditionView::CommandFor(const std::string& gotoCmd, int32_t generalId) {
    std::string out;
    const std::string id = std::to_string(generalId);
    for (char c : gotoCmd) {
        // Each '#' is replaced, not just the first: "a#b#" with general 12 becomes "a12b12".
        if (c == '#')
            out += id;
        else
            out += c;
    }
    return out;
}

void EmbattleConditionView::Init(
    int32_t generalId,
    const std::vector<std::shared_ptr<com::tolvo::messages::EmbattleConditionItem>>& conditions) {
    auto table = RefData();
    if (!table) return;
    // Rows are reused; the ones left over are hidden.
    size_t used = 0;
    for (const auto& c : conditions) {
        if (!c) continue;
        // used never passes rows_.size(), so equality means the pool is used up. A row that cannot
        // be created ends the fill, and the rows filled so far stay shown.
        if (used == rows_.size()) {
            auto row = Ext::Instantiate<EmbattleConditionItemView>(*table, kList, kRow);
            if (!row) break;
            rows_.push_back(row);
        }
        auto& row = rows_[used++];
        if (!row) continue;
        row->gameObject().SetActive(true);
        const std::string cmd = c->get_GotoCmd().value_or(std::string());
        row->Set(c->get_Desc().value_or(std::string()),
                 cmd.empty() ? std::string() : CommandFor(cmd, generalId));
    }
    for (size_t i = used; i < rows_.size(); ++i)
        if (rows_[i]) rows_[i]->gameObject().SetActive(false);
    // Rows() builds its end iterator from this, so it must not exceed rows_.size().
    shown_ = used;
    Ext::Reposition(*table, kList, false);
}

void RegisterConditionView() {
    engine::ComponentTypes::RegisterOnce<EmbattleConditionView>("EmbattleConditionView");
    engine::ComponentTypes::RegisterOnce<EmbattleConditionItemView>("EmbattleConditionItemView");
    QXTriggerDelegate::Register<EmbattleConditionItemView>("OnFunction",
                                                           &EmbattleConditionItemView::OnFunction);
}

}  // namespace qx::features::army

/*
 * Builds the fight log from the record once: it walks the actions in their order, puts in a header
 * when the round changes and adds a row for each log line in the current language. mInst stops a
 * second build, so a later record only resets the panel's position and replays the opening.
 * Closing hides the page after its tween, and the rows stay for the next showing.
 */
#include "battle/presentation/results/QXFightResultLogPage.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "protocol/FightActionResponse.h"
#include "protocol/battle/FightRecordRules.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;
using engine::Ref;

void QXFightResultLogPage::repositionTable() {
    if (auto table = RefData()) Ext::RepositionUIPanel(*table, kPanel, false);
}

void QXFightResultLogPage::_OnInit() {
    QXRefThriftBehaviour<msg::RpgFightResponse>::_OnInit();
    auto table = RefData();
    auto record = QXThriftData();
    if (!table || !record) return;
    auto& t = *table;
    if (mInst) {
        repositionTable();
    } else {
        mInst = true;
        int32_t lastRound = 0;
        const std::string language = LanguageHelper::Instance().CurrentUseLanguage();
        const auto& format = ConstDict::Instance().Get(kRoundFormat);
        if (const auto& actions = record->get_FightActionList()) {
            for (const auto& action : *actions) {
                // Tested before the round, so a round whose actions carry no log list gets no
                // header.
                if (!action || !action->__isset.fight_log_list) continue;
                // Rounds 1, 1, 2 give two headers, one before the first action and one before the
                // third. As lastRound starts at 0, actions of round 0 at the head of the list get
                // none.
                if (action->get_Round() != lastRound) {
                    if (auto header = Ext::Instantiate<QXFightResultLogItem>(t, kTable, kRoundItem))
                        header->SetData(qx::Format(format, action->get_Round()));
                    lastRound = action->get_Round();
                }
                const auto lines = protocol::ActionLogLines(*action, language);
                if (!lines) continue;
                for (const auto& line : *lines)
                    if (auto item = Ext::Instantiate<QXFightResultLogItem>(t, kTable, kLineItem))
                        // Lines come from the fight record: shown as sent, never as markup.
                        item->SetData(widgets::EscapeMarkup(line), true);
            }
        }
        // One layout after the last row serves them all.
        Ext::Reposition(t, kTable, false, true);
    }
    // Both paths end here, so the opening plays on the first showing and on later ones.
    Ext::StartAnimation(t, kSeqOpen, false, true);
}

void QXFightResultLogPage::OnFunction(int32_t keyCode) {
    if (keyCode != kClose) return;
    auto table = RefData();
    if (!table) return;
    Ref<QXFightResultLogPage> self(this);
    Ext::StartAnimation(*table, kSeqClose, false, true, Ext::OnFinish(Token(), [self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

}  // namespace qx::battle::presentation::results

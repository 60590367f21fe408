#pragma once
// The ranking feature's compact row, which this feature's tests do not link: it writes the
// player's name (escaped) and rank as the real one does. The quiz's template names it.
#include <string>

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RankingSeams.h"
#include "widgets/Markup.h"

namespace qx::features::activity::test {

class TestRankRow final : public QXRefBehaviour, public IConciseRankRow {
  public:
    void ConciseInit(const IRankBoard::Player& entry) override {
        if (auto t = RefData(); t && entry) {
            QXRefDataExtension::SetText(
                *t, 1, widgets::EscapeMarkup(entry->get_User_name().value_or(std::string())));
            QXRefDataExtension::SetText(*t, 3, std::to_string(entry->get_Top_id()));
        }
    }
    static void Register() { engine::ComponentTypes::RegisterOnce<TestRankRow>("RankingItem"); }
};

}  // namespace qx::features::activity::test

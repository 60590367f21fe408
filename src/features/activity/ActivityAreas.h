#pragma once
// The activity feature's areas, each registering what is not registered yet.
namespace qx::features::activity {

// Everything below, in order.
void RegisterAll();

namespace hub {
// The operational activity hub 97201 with its entry buttons (6701001), the quest-list panel
// 97202 with its rows (670100201), the sign-in panel 97203 with its days (670100501) and the
// next-day reward 97206, the collection panel 97214, the guess panel 97215 and the single-quest
// panels 97223 and 97224.
void Register();
}  // namespace hub

namespace hall {
// The activity hall (69011, 69012: the dispatch target IHuoDongUI), the daily degree and
// quests screen 60401, the treasure lottery 97210 with its winners' log (6009602), fishing
// 97211, the target screen 97216 with the seven-day targets (97217) and the general targets
// 97222 with their goal rows (700010201).
void Register();
}  // namespace hall

namespace escort {
// The convoy map 97204 with its convoy and tomb markers, over the escort controller.
void Register();
}  // namespace escort

namespace minigames {
// Today's recharge steps 6907903, the two-dice throw 97205, the dice march 97212 with its
// score-award list (6907902), the card flip 97213, the newspaper 97218, the quiz 97220, the
// consume cards 97221 and the prize wheel 97219.
void Register();
}  // namespace minigames

}  // namespace qx::features::activity

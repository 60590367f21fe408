#pragma once
// The shop feature's areas, each registering what is not registered yet.
namespace qx::features::shop {

// Everything below, in order.
void RegisterAll();

namespace bag {
// The bag 97101 with its tabs, rows of item cells and item actions; the package choice 97110.
void Register();
}  // namespace bag

namespace market {
// The market 60227 with its shop-type and group tabs and its shelf; the quantity panel 60009.
void Register();
}  // namespace market

namespace recharge {
// The recharge frame 97102 with its shop panel and packs, its VIP privileges tab, the welfare
// card 60232 and the privilege card 97115.
void Register();
}  // namespace recharge

namespace chest {
// The treasure chest 97111 with its opening animation.
void Register();
}  // namespace chest

namespace forge {
// The forge 1600021202 with its shelf and automatic refresh.
void Register();
}  // namespace forge

namespace giftshop {
// The gift shop 97130, the consecutive-purchase screen 97131 and their gift cells, the value
// gift shop 97132 and a general's growth shop 97133.
void Register();
}  // namespace giftshop

namespace shelves {
// The free-buy gift screen 97112, the customised gift shop 97113 with its selection panel
// 6021001, and the groceries shop 97114.
void Register();
}  // namespace shelves

namespace offers {
// The first, second and third recharge offers 97116-97118, the growth fund 97119, the
// recharge gift general screen 69083 and the recharge shop activity 60253.
void Register();
}  // namespace offers

namespace player {
// The rename 97123 and portrait 97124 screens, another player's profile 97125, the player
// comparison 69082 with its manager (the business centre's compare slot).
void Register();
}  // namespace player

}  // namespace qx::features::shop

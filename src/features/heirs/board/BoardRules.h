#pragma once
// The military-flag board's client-side rules, apart from the screens: the answer kinds, line
// colours, the chest decisions, the claimable score boxes, the card row's arrivals and order,
// the drawn number's digits, the fight's one-key decision and the suit battles' default choice.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Math.h"
#include "protocol/ChildrenSuitBattle.h"
#include "protocol/DrawResourceResponse.h"
#include "protocol/MilitaryFlagBossInfo.h"

namespace qx::features::heirs {

namespace bmsg = com::tolvo::messages;

// The board request's and answer's kinds (request 242, answer 585).
inline constexpr int8_t kBoardWhole = 0, kBoardMove = 1, kBoardMedicament = 2, kBoardResolve = 3,
                        kBoardClaimBox = 4, kBoardTeam = 5, kBoardBosses = 6, kBoardDrawOpen = 7,
                        kBoardDrawStep = 8, kBoardDrawAnnounced = 9, kBoardTimeOut = 100;
// Event kinds of a site and the special event's rules.
inline constexpr int32_t kEventFight = 1, kEventDialog = 2, kEventDialogOther = 3,
                         kEventSpecial = 4;
inline constexpr int32_t kRuleTransfer = 0, kRuleInfo = 2, kRuleBuffs = 3;
// The suit-battle request's kinds (request 240, answer 586).
inline constexpr int8_t kSuitList = 0, kSuitFight = 1, kSuitSweep = 2, kSuitTimes = 3;

// A line colour as six hex digits ("ff8800", a leading '#' allowed); none for anything else.
std::optional<engine::Color> ParseLineColour(std::string_view text);
// An opaque white line is not drawn at all.
bool LineVanishes(const engine::Color& c);

// A score box can be claimed when it is unclaimed (state 0) and the integral reached it.
bool ScoreBoxClaimable(int32_t state, int32_t integral, int32_t threshold);
// The integral bar's fill against the last box's threshold; no box or a threshold of 0 or less
// is an empty bar.
float IntegralFill(int32_t integral, std::optional<int32_t> lastThreshold);

// What a chest entry does to the board.
enum class ChestStep { Update, Create, Skip };
ChestStep ChestFor(bool shown, bool siteOnBoard);

using DrawCards = std::vector<std::shared_ptr<bmsg::DrawResourceResponse>>;
// The drawn card (state 1) takes the third place when the row holds more than two cards.
void DrawnCardToThird(DrawCards& cards);
// The index of the drawn card, none without one.
std::optional<size_t> DrawnCard(const DrawCards& cards);

// The last card (in row order) that reached or passed the recycling point this frame: its
// distance is within `reach`, or it stood right of the point before the frame's step and
// stands left of it now (a long frame jumps further than the reach). None when no card did.
std::optional<size_t> ArrivedCard(const std::vector<float>& xsBefore, const std::vector<float>& xs,
                                  float endX, float reach);

// The drawn number's three digits (hundreds, tens, units); the number is kept within 0..999.
std::array<int, 3> NumberDigits(int32_t num);

// The fight's one-key fill: walking the saved formation's sites, true as soon as a placed heir
// is listed without hit points (attribute 47 below 1), false while each is fine; none when no
// formation or site map is saved (the panel keeps its default).
inline constexpr int32_t kHpAttribute = 47;
std::optional<bool> OnceKeyCheck(const std::shared_ptr<OrderedMap<int32_t, int32_t>>& sites,
                                 const bmsg::MilitaryFlagBossInfo& boss);

using SuitBattles = std::vector<std::shared_ptr<bmsg::ChildrenSuitBattle>>;
// The battle chosen by default: the first open one (state 1) without stars, else the last;
// none for an empty list.
std::optional<size_t> DefaultBattle(const SuitBattles& battles);
// The number of battles with at least one star.
int32_t StarredBattles(const SuitBattles& battles);

}  // namespace qx::features::heirs

#pragma once
// The shops' part of the dev game server: the bag. The captain's bag is the one the generals'
// world keeps (its books), with the stacks of shop_bag.json added. Request 12: 3 sells a count of
// a stack (310 with its new count, 0 when it is gone); 6 uses a count (310, then the use's gain:
// a new stack as 307, or a changed one as 404); every other sub-command goes on to the generals'
// world (the list, the books). Selling what may not be sold, using what cannot be used, an
// unknown stack, a count beyond the stack, or another role's sale is refused with a warning and
// changes nothing.
// The market (request 171): two shop types from shop_market_1.json (a plain shelf) and
// shop_market_2.json (two groups); 0 answers a type's shelf (420; an unknown type, -1 included,
// answers the first); 1 buys an entry by id and site once, paid in the currencies its price shows
// (421 with the entry sold, then the goods into the captain's bag as 307, then what is left of
// each currency paid as 38; a price beyond the purse is refused and takes nothing); 2 refreshes
// while free refreshes remain (420 again, every entry for sale); a second purchase, an unknown
// entry or type, a refresh without a free one and any other sub-command are refused with a warning.
// The forge (request 171, shop type 36, shop_forge.json): 0 answers its shelf, 1 buys as on the
// market, 2 refreshes at a price the client checks: the n-th refresh gives the entries the
// qualities 2 + (n + i) % 3, and every third one the first entry quality 5.
// The package choice (request 184, shop_package.json): 0 answers the package's rewards (560),
// 1 opens a count of the captain's packages for one reward (310 for the package, 307 for an item
// reward, then 560 kind 1); another package, reward or count is refused with a warning.
// Recharge (request 197): 0 answers the frame's record of shop_recharge.json (422, kind 0: the
// captain's VIP 2, another role's own; the packs, the privileges); other sub-commands are
// refused with a warning.
// Gift shops (request 194, ShopWorldGifts.cpp): 0 answers the shop of shop_gifts.json (565, open);
// 1 buys and 3 or 8 claims a gift of the shop that is not paid with money (565 update: the gift's
// new state 4 and the gold left); 2 of a gift whose countdown ran out answers it expired
// (downTime 0). 0 for shop 4 answers the same gifts as the consecutive-purchase shop (565 kind 6,
// "Seven days"). A gift paid with money, one already taken or unknown, and any other sub-command
// are refused with a warning.
// Shelves (ShopWorldShelves.cpp). The free-buy shop (request 194 for shop 2, shop_free_buy.json):
// 0 answers it (565 kind 5, the shelf), 3 chooses a gift (565 kind 3), 4 bargains once for the
// chosen gift (565 kind 4 at 60 % of its price). The customised gift shop (request 224,
// shop_custom_gifts.json): 0 answers the shelf (562 kind 0), 1 the choices for every slot of a
// gift (562 kind 1), 2 saves a gift's slots when each is one of its slot's choices (562 kind 2).
// The groceries (request 190, shop_groceries.json): 0 answers the shop (563 kind 0), 1 buys an
// entry (a count of a quantity entry) for the shop's tokens (563 kind 1 with the tokens left and
// the entry). Anything else, and what is sold out, unknown or beyond the tokens or the stock, is
// refused with a warning. VIP gifts (request 197, ShopWorldShelves.cpp): 2 buys a level's
// special gift and 3 claims its free gift, once each and only up to the captain's VIP level (422
// kind 2 or 3 with the level's new gift state; the frame's record keeps it).
// Offers (ShopWorldOffers.cpp, shop_first_charge.json, shop_fund.json,
// shop_recharge_generals.json): 199 0 answers the first-recharge offer (566), 1 claims it once
// while claimable (566 kind 1, state 2); 198 0 answers the funds (567), 1 claims a reached quest
// of an owned fund once (440 with the quest's id); 213 0 pushes the recharge gift generals (377).
// Profiles (ShopWorldProfiles.cpp). The comparison (request 187): 0 answers the sides' generals
// with the lords' rows (shop_compare.json), or for generalType 1 the sides' children
// (shop_compare_children.json); 1 compares one of each side's generals or children (568 kind 1:
// the potential and the fight power, with details). A general or child of neither list and any
// other sub-command are refused with a warning. The player update (request 176): 1 renames the
// captain for one rename card (1063, two in the bag, beside the login road's helms and banners,
// given their item detail here) when the name is 1 to 12 characters without
// control characters or markup brackets and not the current one (310 for the card, then the
// attribute userName 156 as 37); 2 takes any other portrait above 0 (the attribute icon 154 as
// 37). Another role's update, and anything else, is refused
// with a warning. The player detail (request 72): 1 answers the profile of player 5150 (a
// friend, shop_profile_5150.json) or 5151 (shop_profile_5151.json), or the captain's own from
// its name and portrait (569 kind 1); 0 answers the details of 5150 (seven generals, or for
// generalType 1 two heirs) or 5151 (two generals) (ShopWorldDetails.cpp, shop_details_*.json,
// 569 kind 0); other players and other sub-commands are refused with a warning. A player the
// other worlds' screens name (FindPlayersThrough) has his profile too, as 5151's stands, and his
// details under his own name: 5151's generals, 5150's heirs.
// The recharge shop activity (request 124 for its quest type 6025301, ShopWorldDetails.cpp,
// shop_recharge_activity.json): 0 answers its quests with the description and three days left
// (440); 1 claims a claimable quest of it once (440 with the quest's id; the quest leaves the
// list). Every other 124 goes on to the activities' world.
// Payments (ShopWorldPayments.cpp): the payment provider's notice of a paid order pays out an
// offer the captain can order (a recharge pack, a growth fund, a gift of the gift shop or the value
// gift shop paid with money, a customised gift), or a recharge pack of any other role that entered
// the game, when amount, goods id and shop id match one on sale, once per trade: the offer's push
// (fund 567 kind 2, gift 565 kind 1 or 10, customised gift 562 kind 3), the VIP head with the pack
// (422 kind 4, ten VIP points per unit paid, into the role's own VIP record: the captain's from
// shop_recharge.json, every other role's from VIP 0), at the captain's first payment the
// first-recharge offer made claimable (566 kind 1, state 1), a pack's gold into the purse (ten a
// unit and its bonus, or a card's gold at once; the gold now held as 38) and last the player told
// "Your payment of N came through: G gold." (27), all on the role's game connection.
// The treasure chest (request 237, ShopWorldChest.cpp, shop_chest.json; the captain's chests and
// keys are in shop_bag.json): 0 answers the chest (561 kind 0), 1 opens a count of chests for a
// key each (310 for the chests and the keys, 307 for each drop, then 561 kind 1 with the drops and
// the progress; the chest that fills the progress wins the grand prize, which comes first among
// the drops and is named in richState, and the progress starts again). The general growth shop
// (request 221, shop_growth.json): 0 answers the shop (385 kind 0), 1 takes a pack not paid with
// money once (385 kind 1 with its id; the pack leaves the shop). Another chest, a count beyond the
// chests or keys held, an unknown or taken pack, and any other sub-command are refused with a
// warning.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/QX8_OpenPackageResponse.h"
#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_BagResponse;
class QX8_CompareResponse;
class QueryPlayerDetailResponse;
class QueryPlayerDetailRequest;
class ActivityQuestResponse;
class QX8_CustomizeGiftResponse;
class QX8_GenralAwardResponse;
class GenralAwardInfo;
class GiftInfo;
class QX8_GiftShopResponse;
class QX8_GroceriesShopResponse;
class QX8_RechargeVipAllResponse;
class QX8_PlayerBagResponse;
class QX8_ResourceResponse;
class QX8_ShopResponse;
class QX8_TreasureChestResponse;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class GeneralsWorld;

class ShopWorld final : public FeatureWorld {
  public:
    // `quests` takes the activity-quest requests that are not the recharge shop activity's.
    explicit ShopWorld(GeneralsWorld* generals, FeatureWorld* quests = nullptr);

    static constexpr int16_t kBagRequest = 12, kShopRequest = 171;
    static constexpr int16_t kShopAnswer = 420, kShopEntry = 421;
    static constexpr int16_t kRechargeRequest = 197, kRechargeAnswer = 422;
    static constexpr int16_t kPackageRequest = 184, kPackageAnswer = 560;
    static constexpr int16_t kGiftRequest = 194, kGiftAnswer = 565;
    static constexpr int16_t kGroceriesRequest = 190, kGroceriesAnswer = 563;
    static constexpr int16_t kCustomGiftRequest = 224, kCustomGiftAnswer = 562;
    static constexpr int16_t kFirstChargeRequest = 199, kFirstChargeAnswer = 566;
    static constexpr int16_t kFundRequest = 198, kFundAnswer = 567, kQuestAnswer = 440;
    static constexpr int16_t kRechargeGeneralsRequest = 213, kRechargeGeneralsAnswer = 377;
    static constexpr int16_t kCompareRequest = 187, kCompareAnswer = 568;
    static constexpr int16_t kPlayerUpdateRequest = 176, kAttributePush = 37;
    static constexpr int32_t kRenameCard = 1063, kDefaultPortrait = 10005;
    static constexpr int16_t kDetailRequest = 72, kDetailAnswer = 569;
    static constexpr int16_t kActivityQuestRequest = 124;
    static constexpr int16_t kChestRequest = 237, kChestAnswer = 561;
    static constexpr int16_t kGrowthRequest = 221, kGrowthAnswer = 385;
    static constexpr int32_t kRechargeActivityQuests = 6025301;
    static constexpr int32_t kFreeBuyShop = 2, kValueGiftShop = 3, kRowGiftShop = 4;
    static constexpr int8_t kShopFetch = 0, kShopBuy = 1, kShopRefresh = 2, kForgeShop = 36;
    static constexpr int16_t kBagList = 307, kBagCount = 310, kBagDetail = 404;
    static constexpr int8_t kList = 0, kSell = 3, kUse = 6;
    // What using one of the captain's supply chests gives: gold coins, a new stack at first.
    static constexpr int32_t kChestItem = 20101, kGainItem = 20102, kGainPerUse = 50;

    std::string Name() const override { return "shop"; }
    std::vector<int16_t> RequestTypes() const override {
        return {kBagRequest,        kShopRequest,
                kRechargeRequest,   kPackageRequest,
                kGiftRequest,       kGroceriesRequest,
                kCustomGiftRequest, kFirstChargeRequest,
                kFundRequest,       kRechargeGeneralsRequest,
                kCompareRequest,    kPlayerUpdateRequest,
                kDetailRequest,     kActivityQuestRequest,
                kChestRequest,      kGrowthRequest};
    }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The captain's stacks: instance id -> count.
    std::map<int32_t, int32_t> Counts();

    // The market's entry of that shop type and site: its state, -1 when there is none.
    int32_t EntryState(int8_t shopType, int32_t site);
    // The gift shop's gift `id`: its state, -1 when there is none.
    int32_t GiftState(int32_t id);
    // The first-recharge offer's state.
    int8_t FirstChargeState();
    // The captain's role name and portrait as the player updates left them.
    std::string CaptainName();
    int32_t CaptainIcon();

    // ShopWorldPayments.cpp: the payment provider's word that an order was paid (what the SDK
    // stand-in reports; never the player's pay token).
    struct PaidNotice {
        std::string tradeNo;
        int32_t amount = 0, goodsId = 0, shopId = 0;
        std::string role;
    };
    // Pays out an order the role placed for an offer on sale at that amount, goods id and shop
    // id, once per trade number: the records a server pushes then, also sent on the role's game
    // connection while it is in the game. Empty, with the reason in `refusal`, for anything else.
    std::vector<std::pair<int16_t, std::string>> OnPaid(const PaidNotice& notice,
                                                        std::string* refusal = nullptr);
    void OnEntered(const std::string& role, const Reply& reply) override;
    // Pays a role gold where its purse is kept, answering the push that tells the client its
    // gold; without one, a pack's gold is shown but paid nowhere.
    using GoldPayer =
        std::function<std::pair<int16_t, std::string>(const std::string& role, int64_t gold)>;
    void PayGoldThrough(GoldPayer payer);
    // Takes a price from where the role's currency is kept (gold, resource type 2; money, type
    // 1): the push of what is left, or none when the role holds less (a negative amount gives
    // back). A market purchase is paid through them in the currency its entry shows; without
    // one, that currency is not taken.
    using PriceCharger = std::function<std::optional<std::pair<int16_t, std::string>>(
        const std::string& role, int64_t amount)>;
    void ChargeGoldThrough(PriceCharger charger);
    void ChargeMoneyThrough(PriceCharger charger);
    // The players other worlds' screens name, for their profiles (request 72 kind 1): their
    // name, portrait, level and power; none for an id no world knows.
    using OtherPlayer = KnownPlayer;
    using PlayerFinder = std::function<std::optional<OtherPlayer>(int32_t userId)>;
    void FindPlayersThrough(PlayerFinder finder);
    // The gold a recharge pack brings: ten a unit paid, and its bonus.
    static constexpr int32_t kGoldPerUnit = 10;
    // The VIP level the role's recharge frame shows: the level the game server enters him at.
    int32_t VipLevelOf(const std::string& role);

  private:
    // The recharge frame's record of a role: the captain's is vip_; every other role starts
    // from the same frame without any recharge (VIP 0). Under lock_.
    std::shared_ptr<com::tolvo::messages::QX8_RechargeVipAllResponse> VipOf(
        const std::string& role);
    std::map<std::string, std::shared_ptr<com::tolvo::messages::QX8_RechargeVipAllResponse>>
        roleVips_;
    using Shelf = std::shared_ptr<com::tolvo::messages::QX8_ShopResponse>;
    bool OnBag(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnShop(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnRecharge(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnGifts(const ParsedRequest& request, const Reply& reply);
    Shelf ShelfOf(int8_t shopType);
    // ShopWorldShelves.cpp: the free-buy shop's requests (false for another shop), 224 and 190.
    bool OnFreeBuy(const ParsedRequest& request, const Reply& reply);
    // Under lock_: a free-buy gift's "Left:N", and the answers to its change (the chosen gift's
    // panel or its shelf row; bought: one fewer left and the award popup).
    static int FreeBuyLeft(const com::tolvo::messages::GiftInfo& gift);
    std::vector<std::pair<int16_t, std::string>> FreeBuyChanged(
        const std::shared_ptr<com::tolvo::messages::GiftInfo>& gift, bool bought);
    bool OnCustomGifts(const ParsedRequest& request, const Reply& reply);
    bool OnGroceries(const ParsedRequest& request, const Reply& reply);
    // ShopWorldShelves.cpp: 197 sub-commands 2 and 3 (false for the others).
    bool OnVipGift(const std::string& role, const ParsedRequest& request, const Reply& reply);
    void LoadShelves();
    // ShopWorldOffers.cpp: requests 199, 198 and 213.
    struct Offers;
    void LoadOffers();
    // Under lock_, for the payment backend: a fund on sale bought with this order (its push,
    // none when no fund matches), and the first-recharge offer made claimable at the first
    // payment (none after).
    std::optional<std::pair<int16_t, std::string>> PayFund(const PaidNotice& notice);
    // Under lock_: the growth shop's pack of this id (none when it has none), and taking it out
    // of the shop with its "bought" answer.
    std::shared_ptr<com::tolvo::messages::GenralAwardInfo> GrowthPack(int32_t id) const;
    std::pair<int16_t, std::string> TakeGrowthPack(int32_t id);
    std::optional<std::pair<int16_t, std::string>> FirstPayment();
    bool OnOffers(const ParsedRequest& request, const Reply& reply);
    // ShopWorldProfiles.cpp: the profiles' records, and request 187.
    void LoadProfiles();
    bool OnCompare(const ParsedRequest& request, const Reply& reply);
    bool OnPlayerUpdate(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnPlayerDetail(const ParsedRequest& request, const Reply& reply);
    // ShopWorldDetails.cpp: the details (72 sub-command 0) and the recharge shop activity (124).
    void LoadDetails();
    bool OnPlayerDetails(const com::tolvo::messages::QueryPlayerDetailRequest& asked,
                         const Reply& reply);
    bool OnRechargeActivity(const std::string& role, const ParsedRequest& request,
                            const Reply& reply);
    // ShopWorldPayments.cpp
    struct Payments;
    void LoadPayments();
    // The value gift shop's opening answer (565 kind 9) as it stands, the sold gifts taken.
    std::string ValueShopRecord();
    // ShopWorldForge.cpp: a refresh of the forge's shelf, under lock_.
    void RefreshForge(com::tolvo::messages::QX8_ShopResponse& shelf);
    // ShopWorldChest.cpp: requests 237 and 221.
    void LoadChest();
    bool OnChest(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnGrowth(const ParsedRequest& request, const Reply& reply);
    // ShopWorldForge.cpp: request 184.
    bool OnPackage(const std::string& role, const ParsedRequest& request, const Reply& reply);
    std::shared_ptr<com::tolvo::messages::QX8_BagResponse> Into(
        com::tolvo::messages::QX8_PlayerBagResponse& bag,
        const com::tolvo::messages::QX8_ResourceResponse& goods);

    GeneralsWorld* generals_;
    FeatureWorld* quests_ = nullptr;
    int32_t nextInstance_ = 9000;
    std::mutex lock_;
    std::vector<Shelf> shelves_;
    std::string recharge_;
    int32_t forgeRefreshes_ = 0;
    com::tolvo::messages::QX8_OpenPackageResponse package_;
    std::shared_ptr<com::tolvo::messages::QX8_GiftShopResponse> gifts_;
    std::shared_ptr<com::tolvo::messages::QX8_GiftShopResponse> freeBuy_;
    int32_t freeBuyChosen_ = 0;
    bool bargained_ = false;
    std::shared_ptr<com::tolvo::messages::QX8_CustomizeGiftResponse> customGifts_;
    std::shared_ptr<com::tolvo::messages::QX8_GroceriesShopResponse> groceries_;
    std::shared_ptr<com::tolvo::messages::QX8_RechargeVipAllResponse> vip_;
    std::shared_ptr<Offers> offers_;
    std::shared_ptr<Payments> payments_;
    PriceCharger chargeGold_, chargeMoney_;
    // ShopWorldProfiles.cpp
    std::shared_ptr<com::tolvo::messages::QX8_CompareResponse> compare_, compareChildren_;
    std::string captainName_;
    std::vector<std::shared_ptr<com::tolvo::messages::QueryPlayerDetailResponse>> profiles_;
    // The stored profile another server's player is shown as (under his own name): the last.
    std::shared_ptr<com::tolvo::messages::QueryPlayerDetailResponse> strangerProfile() const {
        return profiles_.empty() ? nullptr : profiles_.back();
    }
    PlayerFinder findPlayer_;
    int32_t captainIcon_ = kDefaultPortrait;
    // ShopWorldDetails.cpp: by user id and general type.
    std::map<std::pair<int32_t, int8_t>,
             std::shared_ptr<com::tolvo::messages::QueryPlayerDetailResponse>>
        details_;
    std::shared_ptr<com::tolvo::messages::ActivityQuestResponse> rechargeActivity_;
    // ShopWorldChest.cpp
    std::shared_ptr<com::tolvo::messages::QX8_TreasureChestResponse> chest_;
    int32_t chestOpenings_ = 0;
    std::shared_ptr<com::tolvo::messages::QX8_GenralAwardResponse> growth_;
};

}  // namespace qx::devserver

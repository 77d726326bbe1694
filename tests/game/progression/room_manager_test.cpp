// Coins and the room: prices, purchases, decorations, the room button and the follow bonus.
#include "game/progression/room_manager.h"

#include <gtest/gtest.h>

#include "game/progression/coin_reward_manager.h"
#include "game/services/remote_config_data_store.h"
#include "tests/game/progression/progression_world.h"

namespace game::progression {
namespace {

using game::values::ClearedStageLevel;
using game::values::RoomLevel;

// The state loops by itself, so whether the button pulses is read from the animator's own speed,
// which the room sets to 1 or 0.
std::shared_ptr<const engine::render::AnimatorController> BuyPulse() {
    auto c = std::make_shared<engine::render::AnimatorController>();
    c->states = {{.name = "Normal",
                  .clip = {.name = "pulse", .length = 1, .loop = true, .curves = {}},
                  .speed = 1,
                  .speedParameter = ""}};
    return c;
}

// A room of three items, with a decoration for levels 2 and up and one for levels 0 to 3.
struct RoomWorld : progression_test::ProgressionWorld {
    // The base class is built before these members, so the engine is already there for their
    // initialisers. They run in the order declared: the balance and its observer come first, and
    // buy has to stand before pulse, which is added to the same object.
    TotalCoinObserver& coins;
    game::services::RemoteConfigDataStore& remote =
        Engine().CreateObject("RemoteConfigDataStore").AddComponent<game::services::RemoteConfigDataStore>();
    engine::SceneObject& openBtn = ImageObject("RoomOpenBtn").Owner();
    engine::ui::Button& buy = ImageObject("Buy").Owner().AddComponent<engine::ui::Button>();
    engine::render::Animator& pulse = buy.Owner().AddComponent<engine::render::Animator>(BuyPulse());
    engine::SceneObject& badge = Engine().CreateObject("Badge");
    engine::ui::TextLabel& price = ImageObject("Price").Owner().AddComponent<engine::ui::TextLabel>("");
    engine::ui::TextLabel& total = ImageObject("Total").Owner().AddComponent<engine::ui::TextLabel>("");
    std::vector<engine::ui::Image*> items;
    std::vector<engine::SceneObject*> decorations;
    RoomManager* room = nullptr;

    // The saved levels are set and the manager's fields filled while its object is inactive, so
    // activation starts from a complete room. The extra frame lets start-up finish before a test
    // reads anything.
    RoomWorld(std::int32_t coinCount, std::int32_t roomLevel, std::int32_t cleared = 0)
        : coins(Coins(coinCount)) {
        openBtn.AddComponent<engine::ui::Button>();
        RoomLevel::SetValue(roomLevel);
        ClearedStageLevel::SetValue(cleared);
        engine::SceneObject& o = Inactive("RoomManager");
        room = &o.AddComponent<RoomManager>();
        for (int i = 0; i < 3; ++i) {
            items.push_back(&ImageObject("Item" + std::to_string(i)));
            room->_roomItems.emplace_back(*items.back());
        }
        // An end of -1 means no upper limit, and both bounds are inclusive. decorations[0]
        // therefore appears from level 2 on, and decorations[1] goes after level 3.
        for (auto [start, end] : {std::pair{2, -1}, std::pair{0, 3}}) {
            decorations.push_back(&Engine().CreateObject("Decoration"));
            room->_visibles.push_back(
                {.StartLevel = start, .EndLevel = end, .Item = decorations.back()->GetHandle()});
        }
        room->_roomOpenBtn = openBtn.GetHandle();
        room->_buyBtn = engine::Handle<engine::ui::Button>(buy);
        room->_buyBtnAnim = engine::Handle<engine::render::Animator>(pulse);
        room->_badge = badge.GetHandle();
        room->_needCoinText = engine::Handle<engine::ui::TextLabel>(price);
        room->_roomTotalCoin = engine::Handle<engine::ui::TextLabel>(total);
        o.SetActive(true);
        world.Frames(1);
    }
    // Counts the items whose own object is active, each bool adding 0 or 1.
    int VisibleItems() const {
        int n = 0;
        for (auto* item : items) n += item->Owner().IsActiveSelf();
        return n;
    }
};

TEST(RoomManager, PricesGrowByAHundredPerItem) {
    // The argument is the number of the item being bought, counted from 1. A room at level 2 is
    // buying its third item and asks 300.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 100}, {2, 200}, {3, 300}, {10, 1000}};
    for (auto [level, price] : cases) EXPECT_EQ(RoomManager::CalcNeedCoin(level), price) << level;
}

TEST(RoomManager, APurchaseNeedsThePriceAndAnItemLeft) {
    struct Case {
        const char* name;
        std::int32_t coins, roomLevel;
        bool canBuy;
        const char* priceText;
        std::int32_t coinsAfter, levelAfter, itemsAfter;
    };
    // The price must be met exactly or better: 99 fails and 100 leaves 0. With all three items
    // bought the label still reads 400, the price of a fourth, yet 5000 coins buy nothing because
    // no item is left.
    const Case cases[] = {
        {"99 coins", 99, 0, false, "100", 99, 0, 0},
        {"100 coins", 100, 0, true, "100", 0, 1, 1},
        {"one short of the third", 299, 2, false, "300", 299, 2, 2},
        {"the third", 350, 2, true, "300", 50, 3, 3},
        {"every item bought", 5000, 3, false, "400", 5000, 3, 3},
        {"a broken negative balance reads as none", -50, 0, false, "100", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, since a purchase changes the stored coins and room level.
        RoomWorld w(c.coins, c.roomLevel);
        EXPECT_EQ(w.room->CanBuy(), c.canBuy);
        EXPECT_EQ(w.badge.IsActiveSelf(), c.canBuy);
        EXPECT_EQ(w.buy.IsInteractable(), c.canBuy);
        EXPECT_EQ(w.pulse.speed, c.canBuy ? 1.0f : 0.0f);
        EXPECT_EQ(w.price.Text(), c.priceText);
        w.buy.SetInteractable(true);  // a request that slips past the button changes nothing either
        w.buy.Click();
        // The observer and the stored value are checked separately, as a purchase has to change
        // both or neither.
        EXPECT_EQ(w.coins.Coin.Value(), c.coinsAfter);
        EXPECT_EQ(game::values::TotalCoin::Value(), c.coinsAfter);
        EXPECT_EQ(RoomLevel::Value(), c.levelAfter);
        EXPECT_EQ(w.VisibleItems(), c.itemsAfter);
        // For a start of zero or more the bound is 0, so a purchase may not overdraw the balance.
        EXPECT_GE(w.coins.Coin.Value(), std::min(c.coins, 0));
    }
}

TEST(RoomManager, ThePurchaseRedrawsTheRoomAndCountsTheCoinsDown) {
    // At room level 1 the second item costs 200, leaving 350 - 200 = 150. That is below the next
    // price of 300, so the badge has to go out with the same click.
    RoomWorld w(350, 1);
    EXPECT_EQ(w.total.Text(), "350");
    w.buy.Click();  // 200
    EXPECT_EQ(w.price.Text(), "300");
    EXPECT_FALSE(w.badge.IsActiveSelf());
    // The item that appears has the old room level as its index: level 1 reveals items[1].
    EXPECT_TRUE(w.items[1]->Owner().IsActiveSelf());
    w.world.Seconds(0.5);
    // The label trails the real balance. Half a second in, it must be strictly between 350 and
    // 150; after 1.1 seconds in total it must have landed on 150 exactly.
    const int midway = std::stoi(w.total.Text());
    EXPECT_GT(midway, 150);
    EXPECT_LT(midway, 350);
    w.world.Seconds(0.6);
    EXPECT_EQ(w.total.Text(), "150");
}

TEST(RoomManager, DecorationsFollowTheRoomLevel) {
    struct Case {
        std::int32_t level;
        bool fromTwo, zeroToThree;
    };
    const Case cases[] = {
        {0, false, true}, {1, false, true}, {2, true, true}, {3, true, true}, {4, true, false}};
    // The rule is checked on its own first, then through a live room below, where buying for 200
    // moves the level from 1 to 2. That brings in the first decoration and keeps the second, since
    // 2 is still within 0 to 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(VisibleSet::IsVisibleAt(c.level, 2, -1), c.fromTwo);
        EXPECT_EQ(VisibleSet::IsVisibleAt(c.level, 0, 3), c.zeroToThree);
    }
    RoomWorld w(1000, 1);
    EXPECT_FALSE(w.decorations[0]->IsActiveSelf());
    w.buy.Click();
    EXPECT_TRUE(w.decorations[0]->IsActiveSelf());
    EXPECT_TRUE(w.decorations[1]->IsActiveSelf());
}

TEST(RoomManager, TheRoomButtonShowsFromTheFirstShowLevel) {
    const std::pair<std::int32_t, bool> cases[] = {{0, false}, {29, false}, {30, true}, {31, true}};
    for (auto [cleared, shown] : cases) {
        SCOPED_TRACE(cleared);
        RoomWorld w(0, 0, cleared);
        w.room->ShowOpenBtnIfneed();  // as the stage controller does at its start
        EXPECT_EQ(w.openBtn.IsActiveSelf(), shown);
    }
    // The remote value counts the level about to be played: with 20 cleared the next is 21, which
    // is enough. It is changed after the room has started, so the call must use the value of the
    // moment.
    RoomWorld w(0, 0, 20);
    w.remote.RoomBtnFirstShow.Value = 21;
    w.room->ShowOpenBtnIfneed();
    EXPECT_TRUE(w.openBtn.IsActiveSelf());
}

TEST(CoinRewardManager, TheFollowLinkPaysOnce) {
    progression_test::ProgressionWorld w;
    TotalCoinObserver& coins = w.Coins(7);
    engine::rx::Subject<engine::rx::Unit> link;
    std::vector<bool> badge;
    engine::SceneObject& o = w.Inactive("CoinRewardManager");
    auto& reward = o.AddComponent<CoinRewardManager>();
    reward.followLinkClicked = link.AsObservable();
    reward.setInstagramRewardActive = [&](bool on) { badge.push_back(on); };
    o.SetActive(true);
    // The frame lets the component start and subscribe; a plain subject does not keep clicks for
    // those who subscribe later.
    w.world.Frames(1);
    link.OnNext();
    link.OnNext();
    // 7 + 100 from the first click, and nothing from the second. The badge is switched on once
    // while the bonus is open, then only off.
    EXPECT_EQ(coins.Coin.Value(), 107);
    EXPECT_TRUE(game::values::InstagramFollowButtonTapped::Value());
    EXPECT_EQ(badge, (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace game::progression

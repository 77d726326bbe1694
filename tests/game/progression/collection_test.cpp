// The skin collection: slots from the catalogue, selection and unlocks through the registry, the
// opening's reports, and the small stored records beside it.
#include "game/progression/collection_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progression/collection_list.h"
#include "game/progression/collection_skin_unlocked_list.h"
#include "game/progression/reward_catalogue.h"
#include "tests/game/progression/progression_world.h"

namespace game::progression {
namespace {

using progression_test::Skins;

// Five skins (0 the default) on eight slots, two pages of four, behind a hidden panel.
struct CollectionWorld : progression_test::ProgressionWorld {
    SkinImageSetter& skins;
    // Members are initialised in declaration order, so panel has to stay above genre, which is
    // added to it.
    engine::SceneObject& panel = Inactive("CollectionPanel");
    CollectionGenre& genre = panel.AddComponent<CollectionGenre>();
    CollectionList* list = nullptr;
    std::vector<CollectionItem*> slots;

    // The flag goes to the simulated ads and decides whether a watched video earns its reward.
    explicit CollectionWorld(bool earned = true)
        : ProgressionWorld(progression_test::RewardAds(earned)), skins(Registry(Skins({0, 1, 2, 3, 4}))) {
        // The screen stays inactive while its parts are wired, and is switched on only once the
        // pages, slots and handles are all in place.
        engine::SceneObject& screen = Inactive("Screen");
        list = &screen.AddComponent<CollectionList>();
        list->collectionPanel = panel.GetHandle();
        list->openBtn = engine::Handle<engine::ui::Button>(
            ImageObject("Open", &screen).Owner().AddComponent<engine::ui::Button>());
        list->closeBtn = engine::Handle<engine::ui::Button>(
            ImageObject("Close", &panel).Owner().AddComponent<engine::ui::Button>());
        for (int p = 0; p < 2; ++p) {
            auto& page = Engine().CreateObject("Page", &panel).AddComponent<CollectionPage>();
            for (int s = 0; s < 4; ++s) {
                engine::SceneObject& o = Engine().CreateObject("Slot", &page.Owner());
                auto& item = o.AddComponent<CollectionItem>();
                // Gives the slots ids -1 to -8, for example -7 for the third slot of the second
                // page. No skin has a negative id, so an id from 0 to 4 seen later must have come
                // from the catalogue.
                item.ItemId = -1 - (p * 4 + s);
                engine::ui::Image& face = ImageObject("Face", &o);
                item.Button =
                    engine::Handle<engine::ui::Button>(face.Owner().AddComponent<engine::ui::Button>());
                item.outline =
                    engine::Handle<engine::ui::Outline>(face.Owner().AddComponent<engine::ui::Outline>());
                item._lockSurface = Engine().CreateObject("Lock", &o).GetHandle();
                // The video button is a child of the lock, so hiding the lock hides the button
                // with it.
                item.AdButton = engine::Handle<engine::ui::Button>(
                    ImageObject("Ad", item._lockSurface.Get()).Owner().AddComponent<engine::ui::Button>());
                // The same slot goes to its page, to the list and to the test's own vector. Pages
                // are filled one after the other, so slots[p * 4 + s] is slot s of page p.
                page._Items.emplace_back(item);
                list->collectionItems.emplace_back(item);
                slots.push_back(&item);
            }
            genre.Pages.emplace_back(page);
        }
        auto& manager = screen.AddComponent<CollectionManager>();
        manager._skinImageSetter = engine::Handle<SkinImageSetter>(skins);
        manager._collectionGenre = engine::Handle<CollectionGenre>(genre);
        screen.SetActive(true);
        BootSdk();
    }
    std::string States() const {  // per slot: - hidden, L locked, U unlocked, S selected
        std::string out;
        for (const CollectionItem* s : slots) {
            // Reads the slot's own flag rather than whether it is visible on screen, so the states
            // can be read while the panel around it is still hidden.
            if (!s->Owner().IsActiveSelf())
                out += '-';
            else if (!s->IsActive())
                out += s->_lockSurface->IsActiveSelf() && !s->Button->IsInteractable() ? 'L' : '?';
            else
                out += s->outline->IsEnabled() ? 'S' : 'U';
        }
        return out;
    }
    // Goes through the real button, so the opening's reports are sent too, then lets one frame
    // pass.
    void Open() {
        list->openBtn->Click();
        world.Frames(1);
    }
};

TEST(Collection, SlotsShowTheCatalogueInOrderAndFollowTheRegistry) {
    CollectionWorld w;
    // Five skins fill the first five slots, with the default one selected, and the three spare
    // slots are hidden.
    EXPECT_EQ(w.States(), "SLLLL---");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.slots[i]->ItemId, i);
    EXPECT_EQ(w.slots[3]->Button->Owner().GetComponent<engine::ui::Image>()->GetSprite(),
              w.skins.SkinSetDic().at(3).CollectionIcon);
    w.skins.Unlock(2);  // from the gift offer, while the panel is hidden
    EXPECT_EQ(w.States(), "SLULL---");
    w.Open();
    w.slots[1]->Button->Click();  // locked: the face does nothing
    w.slots[2]->Button->Click();
    EXPECT_EQ(w.skins.SelectedSkinId(), 2);
    // Selecting skin 2 takes the outline off skin 0, which stays unlocked: S becomes U there and U
    // becomes S here.
    EXPECT_EQ(w.States(), "ULSLL---");
}

TEST(Collection, TheVideoButtonUnlocksAndWearsTheSkinOnlyWhenTheRewardIsEarned) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned);
        // Each outcome gets a world of its own, so the unlock and selection from the earned run
        // cannot leak into the unearned one.
        CollectionWorld w(earned);
        w.Open();
        w.slots[3]->AdButton->Click();
        // Leaves time for the video to end and its result to arrive before the states are read.
        w.world.Seconds(8);
        EXPECT_EQ(w.States(), earned ? "ULLSL---" : "SLLLL---");
        EXPECT_EQ(w.skins.SelectedSkinId(), earned ? 3 : 0);
    }
}

TEST(Collection, OpeningReportsTheStoreAndEachLockedSlotsVideoButton) {
    CollectionWorld w;
    // Unlocking one skin beforehand makes the count below tell locked slots apart from all slots
    // other than the default: 3 rather than 4.
    w.skins.Unlock(4);
    w.Open();
    EXPECT_TRUE(w.panel.IsActiveSelf());
    EXPECT_EQ(w.world.Count("umeng", "click_store"), 1);
    int penStore = 0;
    for (const auto& e : w.world.Events("umeng"))
        for (const auto& [key, value] : e.params)
            penStore += e.event == "ad_button_show" && value == "pen_store";
    EXPECT_EQ(penStore, 3);  // skins 1, 2 and 3; the hidden spare slots show no button
    w.list->closeBtn->Click();
    EXPECT_FALSE(w.panel.IsActiveSelf());
}

TEST(CollectionSkinUnlockedList, TheStoredTextIsIdsJoinedByCommas) {
    progression_test::ProgressionWorld w;
    // The text is stored before the list is created, so that the list finds it when it loads in
    // the frame that follows.
    w.Prefs().SetString("SKIN_CHARACTER_UNLOCKED", "0,3,7");
    auto& list = w.Engine().CreateObject("List").AddComponent<CollectionSkinUnlockedList>();
    w.world.Frames(1);
    EXPECT_EQ(list.Value(), (std::vector<std::int32_t>{0, 3, 7}));
    // Overwrites the stored text behind the list's back as a marker. Adding 3, which the list
    // already holds, must leave the marker alone, which shows that a duplicate causes no write.
    w.Prefs().SetString("SKIN_CHARACTER_UNLOCKED", "unchanged");
    list.Add(3);
    EXPECT_EQ(w.Prefs().GetString("SKIN_CHARACTER_UNLOCKED", ""), "unchanged");
    // A new id writes the whole list from memory, so the marker is replaced rather than extended.
    list.Add(9);
    EXPECT_EQ(w.Prefs().GetString("SKIN_CHARACTER_UNLOCKED", ""), "0,3,7,9");

    engine::LogCapture log;
    // Entries that are not numbers are skipped and the rest kept in order. "K" is the storage key,
    // passed in so that the warning can name it.
    EXPECT_EQ(CollectionSkinUnlockedList::Parse("1,x,,2", "K"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(log.Contains("'K' holds 'x'"));
}

TEST(RewardCatalogue, BadEntriesAreRefusedNamingTheEntry) {
    struct Case {
        const char* text;
        const char* message;  // empty: accepted
    };
    // The number in a message is the entry's position in the array, not its id: the entry with id
    // 1 and no icon is reported as skin 0. Of two entries sharing an id, the later one is named.
    // An id written as a string is refused.
    const Case skins[] = {
        {R"({"skins":[{"id":0,"applyed":"a","icon":"b","gift":"c"}]})", ""},
        {R"({"skins":[]})", "at least one skin"},
        {R"({"skins":[{"id":0,"applyed":"a","icon":"b","gift":"c"},{"id":0,"applyed":"a","icon":"b","gift":"c"}]})",
         "skin 1: id 0 is used twice"},
        {R"({"skins":[{"id":"0","applyed":"a","icon":"b","gift":"c"}]})", "skin 0: \"id\""},
        {R"({"skins":[{"id":1,"applyed":"a","gift":"c"}]})", "skin 0: \"icon\""},
        {"{not json", "not valid JSON"},
    };
    for (const Case& c : skins) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseSkinCatalogue(c.text, "skins.json");
        // The first character of an empty message is 0, so this expects success exactly for the
        // cases without a message.
        EXPECT_EQ(parsed.ok(), *c.message == 0);
        // The error is read only after a failure. A bad entry that was accepted has already failed
        // the check above.
        if (!parsed) {
            EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
        }
    }
    // The accepted case has no "decorations", so that part is optional, while "items" needs at
    // least one entry. A rect of zero width is refused, and so is a fractional startLevel.
    const Case rooms[] = {
        {R"({"background":{"picture":"bg","rect":[0,0,10,10]},"items":[{"name":"A","picture":"a","rect":[0,0,5,5]}]})",
         ""},
        {R"({"background":{"picture":"bg","rect":[0,0,10,10]},"items":[]})", "at least one item"},
        {R"({"background":{"picture":"bg","rect":[0,0,10,10]},"items":[{"name":"A","picture":"a","rect":[0,0,0,5]}]})",
         "item 0: \"rect\" wants a positive"},
        {R"({"background":{"picture":"bg","rect":[0,0,10,10]},"items":[{"name":"A","picture":"a","rect":[0,0,5,5]}],
            "decorations":[{"name":"D","picture":"d","rect":[0,0,5,5],"startLevel":1.5}]})",
         "decoration 0: \"startLevel\""},
    };
    for (const Case& c : rooms) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseRoomCatalogue(c.text, "room.json");
        EXPECT_EQ(parsed.ok(), *c.message == 0);
        if (!parsed) {
            EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
        }
    }
    // The shipped content passes its own checks.
    EXPECT_TRUE(LoadSkinCatalogue(std::string(DRAWFIX_SOURCE_DIR) + "/content/progression/skins.json"));
    EXPECT_TRUE(LoadRoomCatalogue(std::string(DRAWFIX_SOURCE_DIR) + "/content/progression/room.json"));
}

}  // namespace
}  // namespace game::progression

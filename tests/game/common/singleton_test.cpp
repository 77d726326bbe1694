/*
 * Checks the ways a component can be the single one of its type: looked up in the scene, created
 * on demand, or held in a static field that it claims as it wakes. Asking for a scene singleton
 * that does not exist gives null and a warning, while the two kinds created on demand make an
 * object in the persistent scene. A second scene singleton or a second claimant destroys its own
 * object, and the first stays in place. Each test gets a new Engine, but static fields last for
 * the whole process, so a singleton must notice when the object it held is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/common/korvo_scene_singleton.h"
#include "game/common/kv_singleton.h"
#include "game/common/scene_singleton.h"
#include "game/common/singleton_field.h"

using engine::Engine;
using engine::SceneObject;

namespace {

struct NotificationManager : game::common::SceneSingleton<NotificationManager> {
    // Counts real awakenings, so a duplicate turned away before its OnAwake stays at 0.
    int awakes = 0;
    void OnAwake() override { ++awakes; }
};
struct KorvoAdManager : game::common::KorvoSceneSingleton<KorvoAdManager> {};
struct KVTools : game::common::KVSingleton<KVTools> {};
struct StageManager : engine::Component {
    // One field for the type, shared by all its instances. Claim answers whether this instance
    // became the holder, and the answer is kept so a test can read it after the loser's object was
    // destroyed.
    static inline game::common::SingletonField<StageManager> Singleton;
    bool claimed = false;
    void OnAwake() override { claimed = Singleton.Claim(*this); }
};

struct SingletonTest : ::testing::Test {
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
};

}  // namespace

TEST_F(SingletonTest, HelloSceneSingleton) {
    SceneObject& services = engine::CreateObject("Services");
    NotificationManager& manager = services.AddComponent<NotificationManager>();
    EXPECT_EQ(NotificationManager::Instance(), &manager);
}

TEST_F(SingletonTest, SceneSingletonWarnsWhenThereIsNone) {
    engine::LogCapture log;
    EXPECT_EQ(NotificationManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("NotificationManageris nothing"));
    EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Warning);
}

TEST_F(SingletonTest, ASecondSceneSingletonDestroysItsOwnObjectAndSaysWhereTheFirstIs) {
    // Made before the capture starts, so the single line expected below comes from the second one.
    engine::CreateObject("First").AddComponent<NotificationManager>();
    engine::LogCapture log;
    SceneObject& second = engine::CreateObject("Second");
    NotificationManager& duplicate = second.AddComponent<NotificationManager>();
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_EQ(duplicate.awakes, 0);  // its own OnAwake never runs
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(
        log.Lines()[0].text,
        "NotificationManager は既に他のオブジェクトにアタッチされているため、コンポーネントを破棄しました。"
        "アタッチされているオブジェクトは First です。");
    // Destroy marks the object at once, but it is removed only as the engine steps. That is why
    // the duplicate can still be read above, while the search below finds nothing.
    engine->Step();
    EXPECT_EQ(engine::FindObject("Second"), nullptr);
    EXPECT_EQ(NotificationManager::Instance()->Owner().Name(), "First");
}

TEST_F(SingletonTest, SceneSingletonFindsAgainAfterItsSceneWasReplaced) {
    engine->RegisterScene("GameScene", [](engine::Scene& scene) {
        scene.CreateObject("Notifications").AddComponent<NotificationManager>();
    });
    engine::CreateObject("Old").AddComponent<NotificationManager>();
    // This call makes the singleton find the old instance first, so the one after the load shows
    // that it does not hold on to it.
    ASSERT_EQ(NotificationManager::Instance()->Owner().Name(), "Old");
    engine->LoadScene("GameScene");
    ASSERT_NE(NotificationManager::Instance(), nullptr);
    EXPECT_EQ(NotificationManager::Instance()->Owner().Name(), "Notifications");
}

TEST_F(SingletonTest, KorvoSingletonCreatesAHiddenSurvivorNamedAfterTheType) {
    KorvoAdManager* made = KorvoAdManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().Name(), "KorvoAdManager");
    EXPECT_TRUE(made->Owner().IsHiddenInHierarchy());
    // Living in the persistent scene is what carries it through the scene load below.
    EXPECT_EQ(&made->Owner().GetScene(), &engine->PersistentScene());
    EXPECT_EQ(KorvoAdManager::GetInstance(), made);

    // The new scene is empty, so the instance found after the load can only be the one made
    // earlier.
    engine->RegisterScene("GameScene", [](engine::Scene&) {});
    engine->LoadScene("GameScene");
    EXPECT_EQ(KorvoAdManager::Instance(), made);

    // Destroyed: the next call makes a new one.
    made->Owner().Destroy();
    // Asked before the engine steps, when the old object is only marked as destroyed. It must
    // already be passed over.
    KorvoAdManager* again = KorvoAdManager::Instance();
    EXPECT_NE(again, made);
    engine->Step();
    // Clearing away the old object must not make the singleton lose the new one.
    EXPECT_EQ(KorvoAdManager::Instance(), again);
}

TEST_F(SingletonTest, KorvoSingletonTakesOneAlreadyInTheScene) {
    KorvoAdManager& placed = engine::CreateObject("Ads").AddComponent<KorvoAdManager>();
    // Creation is the last resort: a component already placed is used, under whatever name its
    // object has.
    EXPECT_EQ(KorvoAdManager::GetInstance(), &placed);
}

TEST_F(SingletonTest, KVSingletonCreatesADoubleUnderscoreSurvivor) {
    KVTools* tools = KVTools::Instance();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->Owner().Name(), "__KVTools");
    EXPECT_EQ(&tools->Owner().GetScene(), &engine->PersistentScene());
    EXPECT_EQ(KVTools::Instance(), tools);
}

TEST_F(SingletonTest, SingletonFieldKeepsTheFirstAndTheSecondDestroysItsObject) {
    StageManager& first = engine::CreateObject("GameManager").AddComponent<StageManager>();
    SceneObject& other = engine::CreateObject("Copy");
    // Unlike a duplicate SceneSingleton, this one does run its OnAwake, and it is the failed Claim
    // in there that destroys the object.
    StageManager& second = other.AddComponent<StageManager>();
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_TRUE(other.IsDestroyed());
    EXPECT_EQ(StageManager::Singleton.Get(), &first);
    first.Owner().Destroy();
    engine->Step();
    // Nothing releases the field by hand. It reads null once its holder is gone, leaving the place
    // open for another claim.
    EXPECT_EQ(StageManager::Singleton.Get(), nullptr);
}

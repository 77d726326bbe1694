/*
 * Runs the loop of play, from a level to its stage, then strokes, success, reward and the next
 * level. OnStart fills the id lookup and then calls Init, which picks the stage and resets the
 * per-level state; OnStroke judges a stroke and on success hands over to Succeed, which brings up
 * Next after a delay. A click on Next leads through OnNextClicked, ShowInterstitialIfNeed and
 * interstitialCallback back to Init. _currentLevel ties the steps together: it is the level in
 * play until a stroke succeeds, and from then on the next one. isSucceeded, _movingOn and
 * _levelStarts guard against repeated strokes and clicks, and against a coin flight that ends
 * after another level has begun.
 */
#include "game/stage/stage_manager.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/common/game_sounds.h"
#include "game/progression/taptic_active_manager.h"
#include "game/progression/total_coin_observer.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/sdk/korvo_stage_common_event.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/static_online_params.h"
#include "game/services/firebase_event_sender.h"
#include "game/services/game_analytics_event_sender.h"
#include "game/services/interstitial_timer.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/global_config.h"
#include "game/stage/line_drawer.h"
#include "game/values/player_values.h"

namespace game::stage {

namespace {

using game::progression::TotalCoinObserver;
using game::values::ClearedStageLevel;

std::string Decimal(std::int32_t v) {
    return std::to_string(v);
}

// For every level from 1 up this is the plain remainder. A level below 1 (no caller passes one)
// would give a negative index and read outside the list, so it wraps round instead.
std::int32_t Remainder(std::int32_t a, std::int32_t n) {
    // A remainder by zero is undefined in C++, so an empty list's size gives 0 here; the callers
    // still have to check for an empty list before they index with it.
    if (n <= 0) return 0;
    const std::int32_t r = a % n;
    // C++ remainders take the sign of the dividend: level 0 in a list of 5 gives a = -1, r = -1,
    // and so index 4.
    return r < 0 ? r + n : r;
}

}  // namespace

void StageManager::OnCreate() {
    Singleton.Claim(*this);
}

void StageManager::OnDestroy() {
    // Clears the field only while it still points here, so a manager destroyed after another has
    // claimed it leaves the newer one registered.
    if (Singleton.Get() == this) Singleton.Clear();
}

ImageSetModel StageManager::CurrentImageSetModel() const {
    auto it = _imageSetModelDic.find(stageId);
    return it == _imageSetModelDic.end() ? ImageSetModel{} : it->second;
}

void StageManager::OnStart() {
    stageDebug = false;
    if (TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get()) {
        AddSubscription(coins->Coin.Subscribe([this](std::int32_t coin) {
            if (auto* text = _totalCoinText.Get()) text->SetText(Decimal(coin));
        }));
    }
    if (auto* album = _stageList.Get())
        AddSubscription(album->OnClickOne().Subscribe([this](std::int32_t index) { Init(index + 1); }));
    // Must come before the first Init, since GetStageIdFromLevel and CurrentImageSetModel look
    // stages up in this map. emplace keeps the first model when an id occurs twice.
    for (const ImageSetModel& model : _imageSetModels) _imageSetModelDic.emplace(model.Id, model);
    SetHintVisible(false);
    if (auto* timer = game::services::InterstitialTimer::Instance()) timer->StartTimer();
    if (auto* next = _btnNext.Get()) AddSubscription(next->Clicked().Subscribe([this] { OnNextClicked(); }));
    if (auto* hint = _btnHint.Get())
        AddSubscription(hint->OnClickAsObservable().Subscribe([this] { OnHintClicked(); }));
    _currentLevel = ClearedStageLevel::Value() + 1;
    Init(_currentLevel);
    if (auto* room = _roomManager.Get()) room->ShowOpenBtnIfneed();
    if (LineDrawer* drawer = LineDrawer::Singleton.Get())
        AddSubscription(drawer->OnDrawEnd().Subscribe([this](const DrawResult& r) { OnStroke(r); }));
}

void StageManager::SetHintVisible(bool visible) {
    if (auto* hint = _btnHint.Get()) hint->Owner().SetActive(visible);
}

// Starts a level, whether it comes from OnStart, an album tap or the move on after Next. Raising
// _levelStarts makes a coin flight still under way stale, and clearing _movingOn lets the new
// level's Next be taken.
void StageManager::Init(std::int32_t level) {
    _currentLevel = level;
    ++_levelStarts;
    _movingOn = false;
    if (auto* events = game::sdk::KorvoStageCommonEvent::Instance()) events->StageStartEvent(Decimal(level));
    if (auto* text = _addCoinText.Get()) text->SetText("+ " + Decimal(stageAddCoin));
    isSucceeded = false;
    if (auto* head = _hintBtnHead.Get()) head->SetActive(_currentLevel == LAST_FREE_HINT_LEVEL);
    if (auto* skins = _penSkinImageSetter.Get(); skins && skins->IsUnlockCompleted()) {
        if (auto* progress = _progress.Get()) progress->Owner().SetActive(false);
    }
    _wrongCount = 0;
    if (auto* next = _btnNext.Get()) next->Owner().SetActive(false);
    SetHintVisible(true);
    if (auto* hint = _btnHint.Get()) hint->ResetAnimation();
    if (auto* analytics = game::sdk::KorvoAnalyticsManager::Instance())
        analytics->LogEventByUmengAdShow("get_tips");
    // stageId has to be settled before the image set is filled below, because CurrentImageSetModel
    // looks the model up by it. With stageDebug on, the stageId already set stays, whatever the
    // level.
    if (!stageDebug) stageId = GetStageIdFromLevel(_currentLevel);
    SetDayText(_currentLevel);
    ImageSet* imageSet = _targetImageSet.Get();
    if (imageSet) {
        imageSet->Init(CurrentImageSetModel());
        // True only for the first pass through the catalogue: with 20 models, level 20 still
        // passes true and level 21 passes false.
        imageSet->SetNavigationActiveIfNeed(_currentLevel <=
                                            static_cast<std::int32_t>(_imageSetModels.size()));
    }
    for (auto& cracker : _crackers)
        if (auto* c = cracker.Get()) c->Clear();
    if (imageSet) imageSet->Owner().SetActive(true);
    if (auto* progress = _progress.Get()) progress->SetCurrentPhaseFromLevelBefore(_currentLevel);
}

// Takes the id at the level's place in the id list, starting over at its end: with 3 ids, level 4
// gets the first again. If the catalogue lacks that id, or the list is empty, the level indexes
// the catalogue itself in the same way. An empty catalogue gives 0, for which CurrentImageSetModel
// finds no entry and returns an empty model.
std::int32_t StageManager::GetStageIdFromLevel(std::int32_t level) {
    static const std::vector<std::int32_t> FALLBACK =
        game::services::RemoteConfigDataStore::DefaultStageIdList();
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    const std::vector<std::int32_t>& ids = store ? store->StageIdList.Value : FALLBACK;
    engine::Log::Info("idList: " + Decimal(static_cast<std::int32_t>(ids.size())));
    std::optional<std::int32_t> candidate;
    if (!ids.empty()) {
        candidate = ids[Remainder(level - 1, static_cast<std::int32_t>(ids.size()))];
        if (_imageSetModelDic.count(*candidate)) return *candidate;
    }
    if (_imageSetModels.empty()) return 0;
    const std::int32_t shown =
        _imageSetModels[Remainder(level - 1, static_cast<std::int32_t>(_imageSetModels.size()))].Id;
    // The player sees a stage again in place of a new one; content that lags the id list shows here.
    engine::Log::Warn(engine::Format("stage: level {} asks for stage {}, which the catalogue lacks; showing stage {}",
                                     level, candidate ? Decimal(*candidate) : std::string("(none: empty id list)"),
                                     shown));
    return shown;
}

bool StageManager::IsSuccess(const ImageSet& imageSet, const DrawResult& result) const {
    // The division is done in floats, so 8 correct of 10 gives 0.8 and just meets the default
    // border. 0 of 0 gives NaN, which fails the comparison, so such a stroke counts as a miss.
    const float rate = static_cast<float>(result.CorrectCount) / static_cast<float>(result.TotalCount);
    return correctRateBorder <= rate && imageSet.DistanceRange.IsInner(result.Distance) &&
           imageSet.WidthRange.IsInner(result.RectWidth) && imageSet.HeightRange.IsInner(result.RectHeight);
}

void StageManager::OnStroke(const DrawResult& result) {
    // After success _currentLevel is already the next level, so a further stroke would be scored
    // and reported under the wrong number.
    if (isSucceeded) return;
    if (auto* analytics = game::sdk::KorvoAnalyticsManager::Instance())
        analytics->LogEventByUmeng("stage_draw", "stage_level", Decimal(_currentLevel));
    ImageSet* imageSet = _targetImageSet.Get();
    if (imageSet && IsSuccess(*imageSet, result)) {
        // Succeed and the reports below read _currentLevel as the level just solved, so they must
        // run before it is raised at the end of this branch.
        Succeed(*imageSet);
        if (auto* events = game::sdk::KorvoStageCommonEvent::Instance()) {
            events->StageTimeEvent(Decimal(_currentLevel));
            events->StageSuccessEvent(Decimal(_currentLevel));
        }
        const std::string& passLevel =
            game::sdk::StaticOnlineParams::NewUserPassXLevelOnlineParams().DefaultValue();
        std::int32_t parsed = 0;
        const auto r = std::from_chars(passLevel.data(), passLevel.data() + passLevel.size(), parsed);
        // The pointer check demands that the whole text is a number: "5x" parses as 5 but stops
        // before the end and is turned down.
        if (r.ec == std::errc() && r.ptr == passLevel.data() + passLevel.size() && parsed == _currentLevel &&
            game::sdk::KorvoUtils::isNewUser()) {
            if (auto* sdk = game::sdk::KorvoSDKManager::Instance())
                sdk->LogEventByTenjin("new_user_pass_level");
        }
        isSucceeded = true;
        _currentLevel = _currentLevel + 1;
        return;
    }
    game::common::GameSounds::Play(game::common::GameSound::Wrong);
    ++_wrongCount;
    // The second miss shakes the hint button, and so does each later one until Init sets the count
    // back to 0.
    if (_wrongCount >= HINT_ANIM_WC) {
        if (auto* hint = _btnHint.Get()) hint->Shake();
    }
}

void StageManager::Succeed(ImageSet& imageSet) {
    SetHintVisible(false);
    imageSet.SetImageAfter();
    if (auto* progress = _progress.Get()) progress->SetCurrentPhaseComplete();
    for (auto& cracker : _crackers)
        if (auto* c = cracker.Get()) c->Play();
    game::common::GameSounds::Play(game::common::GameSound::Cracker);
    game::common::GameSounds::Play(game::common::GameSound::Success);
    const std::string& stageName = imageSet.Owner().Name();
    if (auto* firebase = game::services::FirebaseEventSender::Instance())
        firebase->PostLevelEnd(_currentLevel, stageName, stageId);
    if (auto* ga = game::services::GameAnalyticsEventSender::Instance())
        ga->PostLevelEnd(_currentLevel, stageName, stageId);
    // The stored level only rises here. Replaying level 3 from the album when level 7 is cleared
    // leaves 7 in place and offers no skin gift.
    if (ClearedStageLevel::Value() < _currentLevel) {
        ClearedStageLevel::SetValue(_currentLevel);
        ShowSkinGetPanelIfNeed(ClearedStageLevel::Value());
    }
    game::progression::TapticActiveManager::Impact();
    Invoke("ShowNextBtn", 1.0f, [this] { ShowNextBtn(); });
}

void StageManager::SetDayText(std::int32_t level) {
    if (auto* text = _dayText.Get()) text->SetText(game::settings::GlobalConfig::DAY(level));
}

void StageManager::ShowNextBtn() {
    // Tests the highest cleared level, not the one just played, so a replay while that value still
    // equals rateLevel passes too.
    if (ClearedStageLevel::Value() == rateLevel) {
        if (auto* rating = _ratingPanel.Get()) rating->Show();
    }
    if (auto* next = _btnNext.Get()) next->Owner().SetActive(true);
}

void StageManager::ShowSkinGetPanelIfNeed(std::int32_t level) {
    auto* progress = _progress.Get();
    auto* skins = _penSkinImageSetter.Get();
    // A gift needs both the progress display and the skin setter, a level that is a present phase,
    // and a skin still locked.
    if (!progress || !skins || !progress->IsPresentPhase(level) || skins->IsUnlockCompleted()) return;
    const std::optional<game::progression::SkinImageSet> skin = skins->NextSkin();
    if (!skin) return;
    if (auto* panel = _skinGetPanel.Get()) {
        panel->SetSkinImage(skin->GiftPageSprite);
        panel->SetPenSkinSetting(*skins, skin->Id);
    }
    StartTask(ShowSkinPanelLater());
}

engine::task::Task StageManager::ShowSkinPanelLater() {
    // 0.9 s against the 1 s before ShowNextBtn, so the gift panel is due just ahead of Next. The
    // panel is looked up again after the wait because it may have gone meanwhile.
    co_await engine::task::WaitSeconds(0.9);
    if (auto* panel = _skinGetPanel.Get()) panel->Owner().SetActive(true);
}

void StageManager::OnNextClicked() {
    // The button is interactable again between the flight's end and the next level's start (the
    // interstitial and the page turn's capture lie between), and the reward is the solved stage's.
    if (!isSucceeded || _movingOn) return;
    _movingOn = true;
    auto* next = _btnNext.Get();
    if (next) next->SetInteractable(false);
    TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get();
    auto* animator = _dAnim.Get();
    const std::int32_t prev = coins ? coins->Coin.Value() : 0;
    // Keeps the level-start count of the click. If an album tap runs Init during the flight, say
    // from 5 to 6, the button is made usable again but the move on is dropped, so the tapped level
    // stays.
    auto done = [this, started = _levelStarts] {
        if (auto* n = _btnNext.Get()) n->SetInteractable(true);
        if (started == _levelStarts) ShowInterstitialIfNeed();
    };
    if (!animator) {
        // Without a coin flight the reward is paid at once and the game still moves on.
        if (coins) coins->Coin.SetValue(prev + stageAddCoin);
        done();
        return;
    }
    // Subscribed before the animation starts, so that even an immediate end is seen. First lets a
    // single end through, and the delay holds the move on for 0.2 s after it.
    _animEnd = animator->OnAnimEnd().First().Delay(0.2).Subscribe(done);
    // The balance is not written on this path; the animator gets the old and new totals, for
    // example 30 and 40.
    animator->PlayAnimation(prev, prev + stageAddCoin);
}

void StageManager::ShowInterstitialIfNeed() {
    // _currentLevel was already raised on success: solving level 2 gives 3 and skips the ad,
    // solving level 3 gives 4 and asks for it.
    if (_currentLevel < FIRST_INTERSTITIAL_LEVEL) {
        interstitialCallback();
        return;
    }
    auto* sdk = game::sdk::KorvoSDKManager::Instance();
    if (!sdk) {
        interstitialCallback();
        return;
    }
    // The ad can outlast this manager, so the callback holds a handle and does nothing once the
    // manager is gone.
    engine::Handle<StageManager> self(this);
    sdk->PlayInterstitialAd(
        "stage_over",
        [self] {
            if (auto* manager = self.Get()) manager->interstitialCallback();
        },
        game::sdk::KorvoSDKManager::IVType::IV1);
}

void StageManager::interstitialCallback() {
    // The finished stage is captured and curls away; the next one is set up beneath the capture.
    engine::Handle<StageManager> self(this);
    auto startNext = [self] {
        StageManager* manager = self.Get();
        if (!manager) return;
        // Reads _currentLevel when the page turn calls back, not when the turn was asked for.
        manager->Init(manager->_currentLevel);
        if (auto* room = manager->_roomManager.Get()) room->ShowOpenBtnIfneed();
    };
    if (_turnPage) {
        _turnPage(startNext);
    } else {
        startNext();
    }
}

void StageManager::OnHintClicked() {
    if (auto* analytics = game::sdk::KorvoAnalyticsManager::Instance())
        analytics->LogEventByUmeng("click_tips", "stage_level", Decimal(_currentLevel));
    if (_currentLevel <= LAST_FREE_HINT_LEVEL) {
        if (auto* imageSet = _targetImageSet.Get()) imageSet->ShowAnswerLine();
        SetHintVisible(false);
        return;
    }
    auto* sdk = game::sdk::KorvoSDKManager::Instance();
    if (!sdk) return;
    engine::Handle<StageManager> self(this);
    // The answer line and the hiding of the button wait for the reward callback; until it runs,
    // the button stays available. Without the SDK, a level above the free ones shows no answer.
    sdk->PlayRewardAd("get_tips", [self] {
        auto* manager = self.Get();
        if (!manager) return;
        if (auto* imageSet = manager->_targetImageSet.Get()) imageSet->ShowAnswerLine();
        manager->SetHintVisible(false);
    });
}

}  // namespace game::stage

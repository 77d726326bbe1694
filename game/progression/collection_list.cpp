/*
 * Switches the panel and its close button on and off together, and prepares the panel's drawing
 * before it is first opened. The start hook subscribes both buttons and starts the preparation.
 * Open shows the panel first and reports afterwards, and each call reports again, even if the
 * panel is already showing.
 */
#include "game/progression/collection_list.h"

#include "engine/core/service.h"
#include "engine/render/render_system.h"
#include "game/progression/collection_manager.h"
#include "game/sdk/korvo_analytics_manager.h"

namespace game::progression {

void CollectionList::OnStart() {
    if (auto* open = openBtn.Get()) AddSubscription(open->Clicked().Subscribe([this] { Open(); }));
    if (auto* close = closeBtn.Get()) AddSubscription(close->Clicked().Subscribe([this] { Close(); }));
    StartTask(PreparePanel());
}

engine::task::Task CollectionList::PreparePanel() {
    co_await engine::task::NextFrame();  // the manager fills the slots when it starts
    auto* render = engine::Service<engine::render::RenderSystem>::TryGet();
    auto* panel = collectionPanel.Get();
    // Work ahead only helps a panel that is still hidden; one already showing is left alone.
    if (render && panel && !panel->IsActiveInHierarchy()) render->PrepareAhead(*panel);
}

void CollectionList::Open() {
    auto* analytics = game::sdk::KorvoAnalyticsManager::Instance();
    if (analytics) analytics->LogEventByUmeng("click_store");
    if (auto* panel = collectionPanel.Get()) panel->SetActive(true);
    if (auto* close = closeBtn.Get()) close->Owner().SetActive(true);
    // The panel and close button are already on here, so the store opens even without analytics.
    if (!analytics) return;
    for (const auto& slot : collectionItems)
        // A hidden slot (no skin of the catalogue) shows no video button, so it is not reported.
        if (const CollectionItem* item = slot.Get();
            item && !item->IsActive() && item->Owner().IsActiveSelf())
            analytics->LogEventByUmengAdShow(CollectionManager::AD_POSITION);
}

void CollectionList::Close() {
    if (auto* panel = collectionPanel.Get()) panel->SetActive(false);
    if (auto* close = closeBtn.Get()) close->Owner().SetActive(false);
}

}  // namespace game::progression

/*
 * Click handlers pass an address and a short tag naming its source to OpenUrl. The promotion tile
 * and the network warning look up their service at the moment of use and keep no copy of it, so a
 * missing service turns that step into a no-op.
 */
#include "game/settings/links.h"

#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/platform/device_info.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/url_link.h"

namespace game::settings {

void GDPRManager::TermsOfUseOnClick() {
    OpenUrl(TermsOfUseURL, "consent");
}

void GDPRManager::PrivacyPolicyOnClick() {
    OpenUrl(PrivacyPolicyURL, "consent");
}

void OurGamesVideoClip::OnStart() {
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    // The name is read once here, whereas OpenURL reads the address afresh on each click.
    if (auto* label = _appName.Get(); label && store) label->SetText(store->OurNewAppName.Value);
}

void OurGamesVideoClip::OpenURL() {
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    if (store) OpenUrl(store->OurNewAppStoreURL.Value, "promotion");
}

void NetworkChecker::OnFixedUpdate() {
    const auto* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    auto* panel = _worningPanel.Get();
    if (!device || !panel) return;
    // Both kinds of connection hide the panel; with no default case, another value would leave it
    // as it was.
    switch (device->InternetReachability()) {
        case engine::platform::NetworkReachability::ReachableViaCarrierDataNetwork:
        case engine::platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            panel->SetActive(false);
            break;
        case engine::platform::NetworkReachability::NotReachable:
            panel->SetActive(true);
            break;
    }
}

}  // namespace game::settings

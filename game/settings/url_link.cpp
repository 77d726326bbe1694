/*
 * Opens an address and reports failure by a warning and a false return, which OnClick ignores: its
 * listeners, then the Clicked subscribers, run even when nothing was opened.
 */
#include "game/settings/url_link.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/platform/url_opener.h"

namespace game::settings {

bool OpenUrl(const std::string& url, const char* tag) {
    auto* opener = engine::Service<engine::platform::UrlOpener>::TryGet();
    if (!opener) {
        engine::Log::Warn(engine::Format("{}: no address opener is installed", tag));
        return false;
    }
    if (auto opened = opener->Open(url); !opened.ok()) {
        engine::Log::Warn(engine::Format("{}: {}", tag, opened.error()));
        return false;
    }
    return true;
}

void UrlLink::OnClick() {
    OpenUrl(_url, "links");
    // Calling an empty std::function throws, so empty entries are passed over.
    for (std::size_t i = 0; i < OnClickLink.size(); ++i)
        if (OnClickLink[i]) OnClickLink[i]();
    _clicked.OnNext();
}

}  // namespace game::settings

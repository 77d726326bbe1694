// UrlLink: a button's action that opens an address through the installed address opener (which
// only opens allowed schemes) and then tells its listeners, in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/unit.h"

namespace game::settings {

class UrlLink final : public engine::Component {
public:
    std::string _url;
    // Called after the address was handed over (or refused); the room's follow bonus hangs here.
    std::vector<std::function<void()>> OnClickLink;

    // Bound to the link's button.
    void OnClick();
    // Pushed after the listeners, for subscribers that keep a subscription rather than a callback.
    engine::rx::Observable<engine::rx::Unit> Clicked() const { return _clicked.AsObservable(); }

private:
    engine::rx::Subject<engine::rx::Unit> _clicked;
};

// Opens `url` through the installed opener; a refusal or a missing opener is logged with `tag`.
bool OpenUrl(const std::string& url, const char* tag);

}  // namespace game::settings

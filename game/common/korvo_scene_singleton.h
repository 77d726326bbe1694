// KorvoSceneSingleton<T>: abstract component base of the SDK layer's singletons (KorvoSDKManager,
// KorvoAdManager ...). Instance() and GetInstance() both come from KorvoSingleton<T>.
#pragma once

#include "engine/core/component.h"
#include "game/common/korvo_singleton.h"

namespace game::common {

template <class T>
class KorvoSceneSingleton : public engine::Component {
public:
    static T* Instance() { return KorvoSingleton<T>::GetInstance(); }
    static T* GetInstance() { return KorvoSingleton<T>::GetInstance(); }
    // For derived singletons that hold something to release; nothing here.
    virtual void Dispose() {}

protected:
    KorvoSceneSingleton() = default;
};

}  // namespace game::common

/*
 * Hands a subscription over to its owner; the bodies sit here because they need the owners'
 * complete types.
 */
#include "engine/rx/subscription.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine::rx {

void Subscription::AddTo(engine::Component& owner) && {
    owner.AddSubscription(std::move(*this));
}

void Subscription::AddTo(engine::SceneObject& owner) && {
    owner.AddSubscription(std::move(*this));
}

}  // namespace engine::rx

/*
 * Steps a float held in the image's material down each frame and deactivates the object once it
 * reaches -1; that float is the only record of progress.
 */
#include "game/presentation/flip_test.h"

#include "engine/core/engine.h"
#include "engine/render/ui_material.h"

namespace game::presentation {

engine::render::Material* FlipTest::FlipMaterial() {
    if (!_image.Get()) {
        if (auto* image = GetComponent<engine::ui::Image>())
            _image = engine::Handle<engine::ui::Image>(image);
    }
    engine::ui::Image* image = _image.Get();
    if (!image) return nullptr;
    auto* material = image->GetComponent<engine::render::UiMaterial>();
    return material ? &material->material : nullptr;
}

void FlipTest::OnUpdate() {
    engine::render::Material* material = FlipMaterial();
    if (!material) return;
    const float flip = material->GetFloat(FLIP);
    // Tested before stepping, so hiding comes one update after the limit: with steps of 0.5, 1
    // reaches -1 in four updates and the fifth hides.
    if (flip > -1) {
        material->SetFloat(FLIP, flip - flipSpeed * GetEngine().GetTime().deltaTime);
    } else {
        Owner().SetActive(false);
    }
}

// The cast is needed because FlipMaterial may fill _image.
double FlipTest::RestSeconds() const {
    // Asked only while its object is shown, which the flip ends by hiding it.
    return const_cast<FlipTest*>(this)->FlipMaterial() ? 0 : engine::REST_FOREVER;
}

void FlipTest::Flip() {
    // Without this reset, a finished flip's value would hide the object again at its next update.
    if (engine::render::Material* material = FlipMaterial()) material->SetFloat(FLIP, 1);
    Owner().SetActive(true);
}

}  // namespace game::presentation

// FlipTest: a stand-alone page-flip effect. It runs the "_Flip" parameter of its image's material
// from 1 down to -1 at flipSpeed units a second, then hides its object. Nothing in the game starts
// it; a shader that reads "_Flip" is the scene's to supply.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"

namespace game::presentation {

class FlipTest final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> _image;  // the image on this object when empty
    float flipSpeed = 1;                       // "_Flip" units a second

    // Starts the flip: "_Flip" to 1, the object shown.
    void Flip();

    static constexpr const char* FLIP = "_Flip";

protected:
    void OnUpdate() override;
    double RestSeconds() const override;

private:
    engine::render::Material* FlipMaterial();
};

}  // namespace game::presentation

// StageAnimation: an animated stage state (gifanimation/NNN_Before.json): layers of pictures in
// the picture box that move, turn, scale and fade along keyframes over a loop, over an optional
// backdrop colour. content/README.md describes the format. Read from the document as an object
// template ("layers" at its root); it builds its layer objects when it awakes and steps on game
// time while active.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/result.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "engine/ui/vector.h"

namespace engine::assets {
struct TemplateContext;
}

namespace game::stage {

class StageAnimation final : public engine::Component {
public:
    struct Key {
        float t = 0;
        float x = 0, y = 0, rotation = 0, scale = 1, alpha = 1;
    };
    struct Layer {
        std::string image;
        engine::render::Texture picture;
        engine::ui::Vec2 pivot{540, 1120};
        bool sine = false;
        std::vector<Key> keys;
    };

    float duration = 1;
    bool loop = true;
    std::optional<engine::ui::Color> backdrop;
    std::vector<Layer> layers;

    // The values of a layer at time t seconds from the start.
    Key Evaluate(const Layer& layer, float t) const;
    float Elapsed() const { return _time; }

    // Reads the document (the error names the field) and loads its pictures.
    static engine::Result<void> ReadFields(engine::Component& component, const nlohmann::json& fields,
                                           const engine::assets::TemplateContext& context);
    // Makes "StageAnimation" known to object templates, and JSON documents with "layers" at
    // their root templates of it. Once at start.
    static void Register();

protected:
    void OnAwake() override;
    void OnUpdate() override;
    double RestSeconds() const override;

private:
    void Apply();
    float _time = 0;
    std::vector<engine::Handle<engine::ui::Image>> _images;
};

}  // namespace game::stage

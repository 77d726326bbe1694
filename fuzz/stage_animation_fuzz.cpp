// Feeds arbitrary text to the keyframe reader of animated stage states (gifanimation/*.json), on
// a component that is not in any scene and with no resources, so only the document is read. It
// must answer with layers or a reason naming the field, never crash or hang; and what it accepts
// must animate sanely: a finite positive loop, finite pivots and keys starting at 0 in rising time.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/object_template.h"
#include "game/stage/stage_animation.h"

namespace {

using game::stage::StageAnimation;
using nlohmann::json;

bool Finite(const StageAnimation::Key& k) {
    return std::isfinite(k.t) && std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.rotation) &&
           std::isfinite(k.scale) && std::isfinite(k.alpha);
}

// Values a content file could sensibly hold: interpolating between -3e38 and 3e38 overflows, as
// any float arithmetic would, and says nothing about the reader.
bool Moderate(const StageAnimation::Key& k) {
    for (float v : {k.x, k.y, k.rotation, k.scale, k.alpha})
        if (std::fabs(v) > 1e30f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const json document =
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (document.is_discarded()) return 0;  // the template reader refuses it before any fields are read
    StageAnimation animation;
    const engine::assets::TemplateContext context{.resources = nullptr,
                                                  .templatePath = "gifanimation/Fuzz_Before"};
    engine::Result<void> read = StageAnimation::ReadFields(animation, document, context);
    if (!read) {
        if (read.error().empty()) std::abort();
        return 0;
    }
    if (!std::isfinite(animation.duration) || !(animation.duration > 0) || animation.layers.empty())
        std::abort();
    for (const StageAnimation::Layer& layer : animation.layers) {
        if (!std::isfinite(layer.pivot.x) || !std::isfinite(layer.pivot.y) || layer.keys.empty())
            std::abort();
        if (layer.keys.front().t != 0) std::abort();
        for (std::size_t k = 0; k < layer.keys.size(); ++k) {
            if (!Finite(layer.keys[k]) || (k > 0 && layer.keys[k].t < layer.keys[k - 1].t)) std::abort();
        }
        // Sampling anywhere in (and past) the loop gives finite values.
        bool moderate = true;
        for (const StageAnimation::Key& k : layer.keys) moderate = moderate && Moderate(k);
        if (!moderate) continue;
        for (float t : {0.0f, animation.duration * 0.5f, animation.duration, animation.duration * 3.5f})
            if (!Finite(animation.Evaluate(layer, t))) std::abort();
    }
    return 0;
}

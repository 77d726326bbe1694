// How the renderer shades a UI image, with named float parameters that game code drives: a
// progress bar's "_FillAmount", a page flip's "_Flip". Shared between images like a texture:
// copies refer to the same parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::render {

// The shading programs the renderer knows. Parameters that a shader reads are listed with it.
enum class Shader {
    Default,  // the picture as it is, tinted by the image colour
    Fill,     // shows the picture up to "_FillAmount" (0..1) from the side "_FillOrigin" names
              // (0 left, 1 right, 2 bottom, 3 top); the rest is not drawn
};

class Material {
public:
    Material() : Material(Shader::Default) {}
    explicit Material(Shader shader, std::string_view name = "");

    Shader GetShader() const { return _data->shader; }
    const std::string& Name() const { return _data->name; }

    // Sets a parameter (created on first set).
    void SetFloat(std::string_view name, float value);
    // The parameter's value, or 0 when it was never set.
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;

    // Grows whenever a parameter changes, so the renderer redraws what uses the material.
    std::uint64_t Version() const { return _data->version; }
    bool operator==(const Material& o) const { return _data == o._data; }

private:
    struct Data {
        Shader shader;
        std::string name;
        std::map<std::string, float, std::less<>> floats;
        std::uint64_t version = 1;
    };
    std::shared_ptr<Data> _data;
};

}  // namespace engine::render

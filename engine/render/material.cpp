/*
 * Stores named float parameters in data that copies of a material share, and raises its version
 * when a set changes them, so a reader can compare versions instead of values.
 */
#include "engine/render/material.h"

namespace engine::render {

Material::Material(Shader shader, std::string_view name) : _data(std::make_shared<Data>()) {
    _data->shader = shader;
    _data->name = std::string(name);
    if (shader == Shader::Fill) _data->floats.emplace("_FillAmount", 1.0f);
}

// A first set raises the version even for 0, the value GetFloat already gave; repeating a stored
// value does not.
void Material::SetFloat(std::string_view name, float value) {
    auto it = _data->floats.find(name);
    if (it == _data->floats.end()) {
        _data->floats.emplace(std::string(name), value);
    } else if (it->second == value) {
        return;
    } else {
        it->second = value;
    }
    ++_data->version;
}

float Material::GetFloat(std::string_view name) const {
    auto it = _data->floats.find(name);
    return it == _data->floats.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view name) const {
    return _data->floats.find(name) != _data->floats.end();
}

}  // namespace engine::render

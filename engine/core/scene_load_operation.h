// SceneLoadOperation: a scene loading in the background (Engine::LoadSceneAsync). Its progress
// rises to 0.9 once the scene is built; with allowSceneActivation held false it stays there, and the
// switch happens in the first frame end after activation is allowed. Then IsDone() is true and
// Progress() is 1. Shared between the engine and whoever polls it.
#pragma once

#include <string>

namespace engine {

class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}

    // Whether the switch may happen once the scene is ready. True by default.
    bool allowSceneActivation = true;

    // 0 .. 0.9 while loading and held, 1 when done.
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    const std::string& SceneName() const { return _sceneName; }

private:
    friend class Engine;
    std::string _sceneName;
    float _progress = 0;
    bool _done = false;
};

}  // namespace engine

// Animation controllers: named states that each play a clip, parameters (float, bool, trigger)
// that game code sets, and transitions between states on conditions or at the end of a clip. A
// clip animates position, rotation, scale, colour and alpha. As a component on a UI object it steps
// on game time after the update and applies its pose to the object's rectangle (anchored position,
// rotation, scale) and graphic (colour, alpha); Update() steps a bare controller (tests, tools).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine::render {

enum class AnimatedProperty : std::uint8_t {
    PositionX,
    PositionY,  // anchored position, canvas units
    Rotation,   // degrees, counter-clockwise
    ScaleX,
    ScaleY,
    ColorR,
    ColorG,
    ColorB,
    Alpha,
};
inline constexpr int ANIMATED_PROPERTY_COUNT = 9;

struct Keyframe {
    float time;  // seconds from the clip's start
    float value;
};

// One property over time, straight lines between keys, held flat before the first and after the last.
struct AnimationCurve {
    AnimatedProperty property;
    std::vector<Keyframe> keys;  // in time order
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
};

// What a clip sets at one moment: the properties it has curves for, and their values.
struct AnimationPose {
    std::array<float, ANIMATED_PROPERTY_COUNT> values{};
    std::uint16_t mask = 0;
    bool Has(AnimatedProperty p) const { return mask & (1u << static_cast<int>(p)); }
    float Get(AnimatedProperty p) const { return values[static_cast<std::size_t>(p)]; }
    void Set(AnimatedProperty p, float v) {
        values[static_cast<std::size_t>(p)] = v;
        mask = static_cast<std::uint16_t>(mask | (1u << static_cast<int>(p)));
    }
};

enum class ParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // bool and trigger: non-zero is set
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less };  // If also consumes a trigger
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait until the source reaches exitTime
    float exitTime = 1;                         // normalised time of the source state
    float duration = 0;                         // seconds of cross-fade
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    std::string speedParameter;  // a float parameter that multiplies speed ("Speed"), or empty
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimatorTransition> transitions;
};

class Animator final : public Component {
public:
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Leave the time as it is: the current state goes on where it is, another starts at 0.
    static constexpr float KEEP_TIME = -std::numeric_limits<float>::infinity();

    // Jumps into a state at a normalised time (0 = its start), ending any cross-fade. Layer 0
    // is the only layer. False (and a log line) for an unknown state.
    bool Play(std::string_view state, int layer = 0, float normalizedTime = KEEP_TIME);
    // Fades from the current pose into a state over duration seconds (0 = at once).
    bool CrossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = KEEP_TIME);

    // Overall playback rate; 0 freezes the pose where it is.
    float speed = 1;

    // Advances by dt seconds of game time: transitions, then the clocks, then the pose.
    void Update(float dt);

    const std::string& CurrentStateName() const;
    // Time in the current state as a share of its clip (grows past 1 for a clip that loops).
    float NormalizedTime() const { return _time; }
    bool IsInTransition() const { return _next >= 0; }
    const AnimationPose& Pose() const { return _pose; }
    // Grows whenever the pose changes.
    std::uint64_t Version() const { return _version; }

protected:
    void OnCreate() override { _attached = true; }
    void OnUpdate() override;
    // At rest when its clock stands (speed or time scale 0), its clip is flat or has played to
    // the end, or nothing is shown, and no transition is ready or waiting only for time.
    double RestSeconds() const override;

private:
    void Apply();
    // A transition that fires in the next update, or (rate > 0) once the clock gets there.
    bool TransitionWaiting(float rate) const;
    int FindState(std::string_view name) const;
    float* FindParameter(std::string_view name, ParameterType type);
    const float* FindParameter(std::string_view name, ParameterType type) const;
    float StateRate(int state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    AnimationPose Sample(int state, float normalizedTime) const;
    void Resample();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<float> _values;  // parallel to the controller's parameters
    int _current = 0;
    float _time = 0;  // normalised
    int _next = -1;   // target of a cross-fade
    float _nextTime = 0, _fadeElapsed = 0, _fadeDuration = 0;
    AnimationPose _pose;
    std::uint64_t _version = 1;
    std::uint64_t _applied = 0;  // version of the pose last written to the object
    bool _attached = false;
};

}  // namespace engine::render

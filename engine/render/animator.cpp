// Animation controllers. One layer, which is all the game's buttons and bars use: a state plays
// its clip at (speed x its speed parameter x Animator::speed); each frame the first transition
// whose conditions hold (and whose exit time has come) starts, and a cross-fade blends the two
// poses linearly over its duration.
#include "engine/render/animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::render {

// Runs a one-layer state machine and turns its clocks into a pose. Shared state is the current
// state with its normalised time, an optional fade target with a clock of its own, and _values,
// indexed like the controller's parameters. Update picks a transition, moves the clocks and ends
// in Resample, which samples one or two clips, blends them and raises _version only if the pose
// differs. OnUpdate runs Update, or skips it when nothing can move, and then Apply writes a new
// version to the object's other components. Play and CrossFade change state directly and also end
// in Resample.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly later than time. The two returns above leave a key on each side, so after
    // - 1 is valid. Keys at 0 s and 2 s with values 10 and 30 give 10 + 20 * 0.5 / 2 = 15 at 0.5
    // s.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *after;
    const Keyframe& a = *(after - 1);
    const float span = b.time - a.time;
    return span <= 0 ? b.value : a.value + (b.value - a.value) * (time - a.time) / span;
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : _controller(std::move(controller)) {
    assert(_controller && "Animator needs a controller");
    for (const AnimatorParameter& p : _controller->parameters) _values.push_back(p.defaultValue);
    // Gives Pose() the default state's first frame before any update has run.
    Resample();
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _controller->states.size(); ++i) {
        if (_controller->states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into _values, at the index of the first parameter with that name. Null, after
// a log line, for an unknown name or another type: setters then do nothing and getters return 0 or
// false.
const float* Animator::FindParameter(std::string_view name, ParameterType type) const {
    for (std::size_t i = 0; i < _controller->parameters.size(); ++i) {
        const AnimatorParameter& p = _controller->parameters[i];
        if (p.name == name) {
            if (p.type != type) {
                Log::Warn(Format("render: animator parameter '{}' has another type", name));
                return nullptr;
            }
            return &_values[i];
        }
    }
    Log::Warn(Format("render: animator has no parameter '{}'", name));
    return nullptr;
}

float* Animator::FindParameter(std::string_view name, ParameterType type) {
    // Casting const away is sound because this overload runs only on a non-const Animator, whose
    // _values may be written.
    return const_cast<float*>(static_cast<const Animator*>(this)->FindParameter(name, type));
}

void Animator::SetFloat(std::string_view name, float value) {
    if (float* v = FindParameter(name, ParameterType::Float)) *v = value;
}
float Animator::GetFloat(std::string_view name) const {
    const float* v = FindParameter(name, ParameterType::Float);
    return v ? *v : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (float* v = FindParameter(name, ParameterType::Bool)) *v = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const float* v = FindParameter(name, ParameterType::Bool);
    return v && *v != 0;
}
// The trigger stays set over any number of updates until a transition that names it fires or
// ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    if (float* v = FindParameter(name, ParameterType::Trigger)) *v = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (float* v = FindParameter(name, ParameterType::Trigger)) *v = 0;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    return CrossFade(state, 0, layer, normalizedTime);
}

// Forces the change: no conditions are tested and no triggers are consumed. An unknown state
// leaves everything as it was.
bool Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    assert(layer == 0 && "Animator: only layer 0 exists");
    (void)layer;
    const int index = FindState(state);
    if (index < 0) {
        Log::Warn(Format("render: animator has no state '{}'", state));
        return false;
    }
    if (normalizedTime == KEEP_TIME) {
        // During a fade the target counts as the running state, so asking for it again keeps its
        // clock, while asking for the state being faded out starts that one at 0.
        const int running = _next >= 0 ? _next : _current;
        normalizedTime = index == running ? (_next >= 0 ? _nextTime : _time) : 0;
    }
    if (duration <= 0) {
        _current = index;
        _time = normalizedTime;
        _next = -1;
    } else {
        _next = index;
        _nextTime = normalizedTime;
        _fadeElapsed = 0;
        _fadeDuration = duration;
    }
    Resample();
    return true;
}

// Normalised time per second, not clip seconds: a 0.5 s clip at speed 1 gives 2, so a 0.1 s step
// moves the clock by 0.2. A speed parameter the controller lacks leaves the rate unscaled.
float Animator::StateRate(int state) const {
    const AnimatorState& s = _controller->states[static_cast<std::size_t>(state)];
    float rate = s.speed * speed;
    if (!s.speedParameter.empty()) {
        for (std::size_t i = 0; i < _controller->parameters.size(); ++i) {
            if (_controller->parameters[i].name == s.speedParameter) rate *= _values[i];
        }
    }
    // The floor keeps a clip of zero length from dividing by zero.
    return rate / std::max(s.clip.length, 1e-4f);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float value = 0;
        bool found = false;
        for (std::size_t i = 0; i < _controller->parameters.size(); ++i) {
            if (_controller->parameters[i].name == c.parameter) {
                value = _values[i];
                found = true;
            }
        }
        // A condition on a parameter that does not exist blocks its transition, whatever the mode.
        // An empty condition list holds.
        if (!found) return false;
        switch (c.mode) {
            case AnimatorCondition::Mode::If:
                if (value == 0) return false;
                break;
            case AnimatorCondition::Mode::IfNot:
                if (value != 0) return false;
                break;
            case AnimatorCondition::Mode::Greater:
                if (!(value > c.threshold)) return false;
                break;
            case AnimatorCondition::Mode::Less:
                if (!(value < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Called only once a transition has been chosen, so one still waiting for its exit time does not
// use up its trigger. Bools and floats named in the conditions keep their values.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        for (std::size_t i = 0; i < _controller->parameters.size(); ++i) {
            if (_controller->parameters[i].name == c.parameter &&
                _controller->parameters[i].type == ParameterType::Trigger) {
                _values[i] = 0;
            }
        }
    }
}

void Animator::Update(float dt) {
    if (dt < 0) dt = 0;
    // No transition is looked for during a fade; a trigger set meanwhile stays set until the fade
    // is over.
    if (_next < 0) {
        const std::string& name = CurrentStateName();
        // List order is priority: the first match wins, and the break below allows one transition
        // per update. Exit times are compared before the clock moves, so one reached in this step
        // fires in the next update.
        for (const AnimatorTransition& t : _controller->transitions) {
            if (!t.from.empty() && t.from != name) continue;
            if (t.from.empty() && t.to == name) continue;  // "any state" does not re-enter itself
            const int to = FindState(t.to);
            if (to < 0) continue;
            // No conditions and no exit time would fire every frame; such a transition waits for the end.
            const bool timeOk = (t.hasExitTime || t.conditions.empty()) ? _time >= t.exitTime : true;
            if (!timeOk || !ConditionsHold(t)) continue;
            ConsumeTriggers(t);
            if (t.duration > 0) {
                _next = to;
                _nextTime = 0;
                _fadeElapsed = 0;
                _fadeDuration = t.duration;
            } else {
                _current = to;
                _time = 0;
            }
            break;
        }
    }
    // Runs after the choice above, so a state just entered already advances by this dt.
    _time += StateRate(_current) * dt;
    if (_next >= 0) {
        _nextTime += StateRate(_next) * dt;
        _fadeElapsed += dt;
        // A 0.25 s fade stepped by 0.1 s ends in its third update, at 0.3. The target's clock
        // carries over, so its motion goes on without a jump.
        if (_fadeElapsed >= _fadeDuration) {
            _current = _next;
            _time = _nextTime;
            _next = -1;
        }
    }
    Resample();
}

double Animator::RestSeconds() const {
    // A fade needs every frame; a controller without states has nothing to step.
    if (_next >= 0 || _controller->states.empty()) return _next >= 0 ? 0 : REST_FOREVER;
    const float rate = StateRate(_current) * GetEngine().GetTime().timeScale;
    const AnimationClip& clip = _controller->states[static_cast<std::size_t>(_current)].clip;
    // A clip whose curves are flat poses the same at any time (a button's idle state).
    const bool flat = std::all_of(clip.curves.begin(), clip.curves.end(), [](const AnimationCurve& c) {
        // A curve without keys counts as flat: all_of on an empty range is true and never reaches
        // front().
        return std::all_of(c.keys.begin(), c.keys.end(),
                           [&c](const Keyframe& k) { return k.value == c.keys.front().value; });
    });
    // Past its end a clip that does not loop is held by the clamp in Sample. The rate must be
    // positive, since a clock running backwards would come back into the clip.
    const bool still =
        rate == 0 || flat || (!clip.loop && _time >= 1 && rate > 0) || !GetEngine().IsShown();
    return still && !TransitionWaiting(rate) ? REST_FOREVER : 0;
}

// Applies the same filters as Update without firing anything; the two must stay in step, or a
// resting animator could miss a transition.
bool Animator::TransitionWaiting(float rate) const {
    const std::string& name = CurrentStateName();
    for (const AnimatorTransition& t : _controller->transitions) {
        if (!t.from.empty() && t.from != name) continue;
        if (t.from.empty() && t.to == name) continue;
        if (FindState(t.to) < 0 || !ConditionsHold(t)) continue;
        const bool timeOk = (t.hasExitTime || t.conditions.empty()) ? _time >= t.exitTime : true;
        // With exit time 1 and the clock at 0.4, a moving clock will get there, so the transition
        // counts as waiting; at rate 0 it does not.
        if (timeOk || rate != 0) return true;
    }
    return false;
}

void Animator::OnUpdate() {
    const float dt = GetEngine().GetTime().deltaTime;
    // A clock that does not move and no transition to take leave the pose as it is: the gift
    // bar's stopped segments, a frame of paused game time.
    if (_next < 0 && !_controller->states.empty() && StateRate(_current) * dt == 0 && !TransitionWaiting(0)) {
        // Still needed here, as Play or CrossFade may have changed the pose since the last frame.
        Apply();
        return;
    }
    Update(dt);
    Apply();
}

void Animator::Apply() {
    // Before OnCreate nothing is recorded as applied, so the pose is still written once the
    // component is attached.
    if (!_attached || _applied == _version) return;
    _applied = _version;
    const AnimationPose& p = _pose;
    if (auto* rect = GetComponent<ui::UiRect>()) {
        if (p.Has(AnimatedProperty::PositionX) || p.Has(AnimatedProperty::PositionY)) {
            // Starts from the present position so that an axis without a curve keeps its value;
            // scale and colour below do the same.
            ui::Vec2 at = rect->AnchoredPosition();
            if (p.Has(AnimatedProperty::PositionX)) at.x = p.Get(AnimatedProperty::PositionX);
            if (p.Has(AnimatedProperty::PositionY)) at.y = p.Get(AnimatedProperty::PositionY);
            rect->SetAnchoredPosition(at);
        }
        if (p.Has(AnimatedProperty::Rotation)) rect->SetLocalRotation(p.Get(AnimatedProperty::Rotation));
        if (p.Has(AnimatedProperty::ScaleX) || p.Has(AnimatedProperty::ScaleY)) {
            ui::Vec3 scale = rect->LocalScale();
            if (p.Has(AnimatedProperty::ScaleX)) scale.x = p.Get(AnimatedProperty::ScaleX);
            if (p.Has(AnimatedProperty::ScaleY)) scale.y = p.Get(AnimatedProperty::ScaleY);
            rect->SetLocalScale(scale);
        }
    }
    if (auto* graphic = GetComponent<ui::Graphic>()) {
        ui::Color c = graphic->GetColor();
        if (p.Has(AnimatedProperty::ColorR)) c.r = p.Get(AnimatedProperty::ColorR);
        if (p.Has(AnimatedProperty::ColorG)) c.g = p.Get(AnimatedProperty::ColorG);
        if (p.Has(AnimatedProperty::ColorB)) c.b = p.Get(AnimatedProperty::ColorB);
        if (p.Has(AnimatedProperty::Alpha)) c.a = p.Get(AnimatedProperty::Alpha);
        graphic->SetColor(c);
    }
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return _controller->states.empty() ? none : _controller->states[static_cast<std::size_t>(_current)].name;
}

AnimationPose Animator::Sample(int state, float normalizedTime) const {
    AnimationPose pose;
    // An empty pose here lets the constructor resample a controller that has no states.
    if (state < 0 || state >= static_cast<int>(_controller->states.size())) return pose;
    const AnimationClip& clip = _controller->states[static_cast<std::size_t>(state)].clip;
    float t = normalizedTime;
    if (clip.loop) {
        // Keeps the fraction: 2.25 becomes 0.25, and -0.25 becomes 0.75 when playing backwards.
        t -= std::floor(t);
    } else {
        t = std::clamp(t, 0.0f, 1.0f);
    }
    // Keys are in seconds, so the normalised time is scaled back by the clip's length.
    for (const AnimationCurve& curve : clip.curves) pose.Set(curve.property, curve.Evaluate(t * clip.length));
    return pose;
}

void Animator::Resample() {
    AnimationPose pose = Sample(_current, _time);
    if (_next >= 0) {
        const AnimationPose to = Sample(_next, _nextTime);
        // 0.1 s into a 0.4 s fade the weight is 0.25, so a value going from 10 to 30 stands at 15.
        const float w = std::clamp(_fadeElapsed / std::max(_fadeDuration, 1e-6f), 0.0f, 1.0f);
        // A property that only one clip animates is taken whole, not blended. One found only in
        // the source drops out when the fade ends, and Apply then leaves the object's last value
        // in place.
        for (int i = 0; i < ANIMATED_PROPERTY_COUNT; ++i) {
            const auto p = static_cast<AnimatedProperty>(i);
            if (pose.Has(p) && to.Has(p))
                pose.Set(p, pose.Get(p) + (to.Get(p) - pose.Get(p)) * w);
            else if (to.Has(p))
                pose.Set(p, to.Get(p));
        }
    }
    // An unchanged pose keeps its version, so Apply has nothing to write.
    if (pose.mask != _pose.mask || pose.values != _pose.values) {
        _pose = pose;
        ++_version;
    }
}

}  // namespace engine::render

// Haptic taps. The game asks for one light impact when a stage is cleared and per landing coin.
//   DesktopHaptics  counts the impacts and rumbles the first game controller plugged in, if any
//                   (the SDL game-controller subsystem must be initialised by the app for that).
//   A phone build implements the interface with the device's feedback generator.
#pragma once

#include <array>
#include <cstddef>

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace engine::platform {

enum class ImpactStyle { Light, Medium, Heavy };
const char* ToString(ImpactStyle style);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Impact(ImpactStyle style = ImpactStyle::Light) = 0;
};

class DesktopHaptics final : public Haptics {
public:
    DesktopHaptics() = default;
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Impact(ImpactStyle style = ImpactStyle::Light) override;

    // Impacts asked for so far, of every style or of one.
    std::size_t ImpactCount() const { return _total; }
    std::size_t ImpactCount(ImpactStyle style) const { return _byStyle[static_cast<std::size_t>(style)]; }
    // Whether the last impact reached a controller's motors.
    bool LastImpactRumbled() const { return _lastRumbled; }

private:
    SDL_GameController* Controller();

    std::size_t _total = 0;
    std::array<std::size_t, 3> _byStyle{};
    bool _lastRumbled = false;
    SDL_GameController* _controller = nullptr;
};

}  // namespace engine::platform

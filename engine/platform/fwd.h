// Forward declarations of the platform module.
#pragma once

namespace engine::platform {
class Audio;
class SdlAudio;
class DeviceInfo;
struct AppInfo;
enum class NetworkReachability;
class Haptics;
enum class ImpactStyle;
class ReviewClient;
enum class ReviewErrorCode;
struct ReviewInfo;
class UrlOpener;
struct PlatformDef;
}  // namespace engine::platform

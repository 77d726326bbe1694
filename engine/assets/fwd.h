// Forward declarations of the assets module.
#pragma once

namespace engine::assets {
class Resources;
class ObjectTemplate;
class TemplateFields;
struct TemplateContext;
class Downloader;
struct DownloaderDef;
struct DownloadLimits;
struct Downloaded;
enum class ResourceKind;
}  // namespace engine::assets

// Textures: raster pixels in a Cairo image surface, or an SVG document kept as its bytes and
// rasterised by the SVG worker (svg_raster.h).
//
// librsvg takes 3 to 33 ms to render a stage picture, while painting a kept raster costs a few
// tenths of a millisecond, so an SVG is rasterised once for each size it is drawn at and the last
// few rasters are kept. A picture drawn at one size (the usual case) is thus rendered once, when it
// is first shown.
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/content_map.h"
#include "engine/render/svg_raster.h"

namespace engine::render {

namespace {

// Rasters kept per SVG: a few sizes (a picture on a button and in a list), and no more than
// three full 1080x1920 frames' worth, so resizing a window does not pile up stage pictures.
constexpr std::size_t SVG_SIZES_KEPT = 6;
constexpr std::size_t SVG_BYTES_KEPT = 3u * 1080u * 1920u * 4u;

struct SurfaceRef {
    cairo_surface_t* surface = nullptr;
    SurfaceRef() = default;
    explicit SurfaceRef(cairo_surface_t* s) : surface(s) {}
    SurfaceRef(SurfaceRef&& o) noexcept : surface(std::exchange(o.surface, nullptr)) {}
    SurfaceRef& operator=(SurfaceRef&& o) noexcept {
        if (this != &o) {
            if (surface) cairo_surface_destroy(surface);
            surface = std::exchange(o.surface, nullptr);
        }
        return *this;
    }
    ~SurfaceRef() {
        if (surface) cairo_surface_destroy(surface);
    }
};

struct PngReader {
    std::span<const std::byte> bytes;
    std::size_t at = 0;
};

cairo_status_t ReadPngChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

bool ReadFile(const std::filesystem::path& file, std::vector<std::byte>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return static_cast<bool>(in) || in.eof();
}

// Serials only ever grow, so an id is never handed out twice in a process.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

struct Texture::Data {
    std::uint64_t serial = NextSerial();
    std::string name;
    Filter filter = Filter::Bilinear;
    Wrap wrap = Wrap::Clamp;
    std::uint64_t version = 1;
    // raster textures
    SurfaceRef raster;
    // SVG textures
    bool svg = false;
    std::vector<std::byte> svgSource;    // the document, sent with each rasterisation
    double svgWidth = 0, svgHeight = 0;  // intrinsic size in pixels
    struct Sized {
        int width, height;
        SurfaceRef surface;
    };
    std::vector<Sized> sized;             // most recently used first
    std::unique_ptr<ContentMap> content;  // rasters whose pixels never changed, once asked for
};

Texture Texture::Adopt(cairo_surface_t* surface, std::string_view name) {
    if (!surface) {
        Log::Error(Format("render: texture '{}' has no surface", name));
        return {};
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        Log::Error(Format("render: texture '{}': {}", name,
                          cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
                              ? cairo_status_to_string(cairo_surface_status(surface))
                              : "not an image surface"));
        cairo_surface_destroy(surface);
        return {};
    }
    auto data = std::make_shared<Data>();
    data->name = std::string(name);
    data->raster = SurfaceRef(surface);
    return Texture(std::move(data));
}

Texture Texture::Create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error(Format("render: cannot create a texture of {}x{} pixels", width, height));
        return {};
    }
    return Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), "blank");
}

Texture Texture::LoadPngData(std::span<const std::byte> bytes, std::string_view name) {
    PngReader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngChunk, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Log::Error(Format("render: '{}' is not a readable PNG ({})", name,
                          cairo_status_to_string(cairo_surface_status(surface))));
        cairo_surface_destroy(surface);
        return {};
    }
    // Cairo answers a PNG as RGB24 when it has no alpha; the renderer blends ARGB32 only.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = argb;
    }
    return Adopt(surface, name);
}

Texture Texture::LoadSvgData(std::span<const std::byte> bytes, std::string_view name) {
    auto data = std::make_shared<Data>();
    const svg::Measured measured = svg::Measure(data->serial, bytes);
    if (!measured.ok) {
        Log::Error(Format("render: '{}' is not a readable SVG ({})", name, measured.error));
        return {};
    }
    double w = measured.width, h = measured.height;
    if (!(w > 0 && h > 0) && measured.hasViewBox) {
        // Only a viewBox: its size is the picture's size in pixels.
        w = measured.viewBoxWidth;
        h = measured.viewBoxHeight;
    }
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) {
        Log::Error(Format("render: SVG '{}' has no usable size ({}x{})", name, w, h));
        return {};
    }
    data->name = std::string(name);
    data->svg = true;
    data->svgSource.assign(bytes.begin(), bytes.end());
    data->svgWidth = w;
    data->svgHeight = h;
    return Texture(std::move(data));
}

Texture Texture::Load(const std::filesystem::path& file) {
    std::vector<std::byte> bytes;
    if (!ReadFile(file, bytes)) {
        Log::Error(Format("render: cannot read texture file '{}'", file.string()));
        return {};
    }
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png") return LoadPngData(bytes, file.string());
    if (ext == ".svg") return LoadSvgData(bytes, file.string());
    Log::Error(Format("render: '{}' is neither .png nor .svg", file.string()));
    return {};
}

bool Texture::IsVector() const {
    return _data && _data->svg;
}

int Texture::Width() const {
    if (!_data) return 0;
    if (_data->svg) return static_cast<int>(_data->svgWidth + 0.5);
    return cairo_image_surface_get_width(_data->raster.surface);
}

int Texture::Height() const {
    if (!_data) return 0;
    if (_data->svg) return static_cast<int>(_data->svgHeight + 0.5);
    return cairo_image_surface_get_height(_data->raster.surface);
}

const std::string& Texture::Name() const {
    static const std::string none;
    return _data ? _data->name : none;
}

Filter Texture::filter() const {
    return _data ? _data->filter : Filter::Bilinear;
}
void Texture::SetFilter(Filter filter) {
    if (_data) _data->filter = filter;
}
Wrap Texture::wrap() const {
    return _data ? _data->wrap : Wrap::Clamp;
}
void Texture::SetWrap(Wrap wrap) {
    if (_data) _data->wrap = wrap;
}

cairo_surface_t* Texture::SurfaceForSize(int width, int height) const {
    if (!_data) return nullptr;
    if (!_data->svg) return _data->raster.surface;
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    auto& sized = _data->sized;
    for (std::size_t i = 0; i < sized.size(); ++i) {
        if (sized[i].width == width && sized[i].height == height) {
            if (i != 0)
                std::rotate(sized.begin(), sized.begin() + static_cast<std::ptrdiff_t>(i),
                            sized.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return sized.front().surface.surface;
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Stretched to the asked size as a picture on a UI image is stretched to its rectangle.
    const std::string error =
        svg::Render(_data->serial, _data->svgSource, _data->svgWidth, _data->svgHeight, surface);
    if (!error.empty()) Log::Error(Format("render: SVG '{}' failed to render ({})", _data->name, error));
    sized.insert(sized.begin(), Data::Sized{width, height, SurfaceRef(surface)});
    // Drop the least recently used rasters past the limits; the new one always stays.
    const auto bytes = [](const Data::Sized& r) { return static_cast<std::size_t>(r.width) * r.height * 4u; };
    std::size_t total = 0;
    for (const Data::Sized& r : sized) total += bytes(r);
    while (sized.size() > 1 && (sized.size() > SVG_SIZES_KEPT || total > SVG_BYTES_KEPT)) {
        total -= bytes(sized.back());
        sized.pop_back();
    }
    return surface;
}

cairo_surface_t* Texture::SurfaceNear(int width, int height) const {
    if (!_data || !_data->svg) return SurfaceForSize(width, height);
    // The closest kept raster, judged by the larger of the two axis ratios.
    const Data::Sized* best = nullptr;
    double bestRatio = 1.5;
    for (const Data::Sized& s : _data->sized) {
        const double rw = std::max<double>(s.width, width) / std::max(1, std::min(s.width, width));
        const double rh = std::max<double>(s.height, height) / std::max(1, std::min(s.height, height));
        const double ratio = std::max(rw, rh);
        if (ratio <= bestRatio) {
            bestRatio = ratio;
            best = &s;
        }
    }
    return best ? best->surface.surface : SurfaceForSize(width, height);
}

std::uint32_t* Texture::MutablePixels() {
    if (!_data || _data->svg) return nullptr;
    cairo_surface_flush(_data->raster.surface);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(_data->raster.surface));
}

int Texture::Stride() const {
    if (!_data || _data->svg) return 0;
    return cairo_image_surface_get_stride(_data->raster.surface);
}

void Texture::MarkChanged() {
    if (!_data) return;
    if (!_data->svg) cairo_surface_mark_dirty(_data->raster.surface);
    ++_data->version;
}

const ContentMap* Texture::Content() const {
    if (!_data || _data->svg || _data->version != 1) return nullptr;
    if (!_data->content) _data->content = std::make_unique<ContentMap>(_data->raster.surface);
    return _data->content.get();
}

std::uint64_t Texture::Id() const {
    return _data ? _data->serial : 0;
}

std::uint64_t Texture::Version() const {
    return _data ? _data->version : 0;
}

bool Texture::SavePng(const std::filesystem::path& file) const {
    cairo_surface_t* surface = Surface();
    if (!surface) {
        Log::Error(Format("render: cannot save an empty texture to '{}'", file.string()));
        return false;
    }
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.string().c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        Log::Error(Format("render: cannot write '{}' ({})", file.string(), cairo_status_to_string(status)));
        return false;
    }
    return true;
}

}  // namespace engine::render

// drawfix-svg: the game's SVG worker (engine/render/svg_raster.h says why it is a process of its
// own). It reads requests on standard input and answers on standard output, both one end of a
// socket the game made; it quits when the game closes its end or after a few idle seconds.
#include <librsvg/rsvg.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/svg_protocol.h"

namespace {

using namespace engine::render::svg;

constexpr int IDLE_MS = 2000;
constexpr std::size_t HANDLES_KEPT = 32;

bool ReadAll(int fd, void* into, std::size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// Parsed documents by key, most recently used first.
struct Kept {
    std::uint64_t key;
    RsvgHandle* handle;
};
std::list<Kept> g_kept;

// The parsed document for key, from the cache or from bytes; nullptr and the reason when it
// cannot be read.
RsvgHandle* HandleFor(std::uint64_t key, const std::vector<std::uint8_t>& bytes, std::string& error) {
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
        if (it->key == key) {
            g_kept.splice(g_kept.begin(), g_kept, it);
            return it->handle;
        }
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "unknown error";
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    g_kept.push_front({key, handle});
    while (g_kept.size() > HANDLES_KEPT) {
        g_object_unref(g_kept.back().handle);
        g_kept.pop_back();
    }
    return handle;
}

bool Answer(int out, Reply reply, const std::string& error, const void* pixels, std::size_t pixelBytes) {
    reply.errorBytes = static_cast<std::uint32_t>(error.size());
    return WriteAll(out, &reply, sizeof reply) && WriteAll(out, error.data(), error.size()) &&
           WriteAll(out, pixels, pixelBytes);
}

bool Serve(int in, int out) {
    Request request;
    if (!ReadAll(in, &request, sizeof request)) return false;
    if (request.bytes > MAX_DOCUMENT_BYTES) return false;
    std::vector<std::uint8_t> bytes(request.bytes);
    if (!ReadAll(in, bytes.data(), bytes.size())) return false;

    std::string error;
    RsvgHandle* handle = HandleFor(request.key, bytes, error);
    Reply reply;
    if (request.op == Op::Measure) {
        if (!handle) return Answer(out, reply, error, nullptr, 0);
        reply.ok = 1;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &reply.width, &reply.height)) {
            reply.width = reply.height = 0;
            gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
            RsvgLength width, height;
            RsvgRectangle viewBox;
            rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                                 &viewBox);
            if (hasViewBox) {
                reply.hasViewBox = 1;
                reply.viewBoxWidth = viewBox.width;
                reply.viewBoxHeight = viewBox.height;
            }
        }
        return Answer(out, reply, {}, nullptr, 0);
    }
    if (request.op != Op::Render || request.width < 1 || request.height < 1 || request.width > MAX_SIDE ||
        request.height > MAX_SIDE) {
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width, request.height);
    if (handle) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, request.width / request.svgWidth, request.height / request.svgHeight);
        const RsvgRectangle viewport{0, 0, request.svgWidth, request.svgHeight};
        GError* gerror = nullptr;
        if (!rsvg_handle_render_document(handle, cr, &viewport, &gerror)) {
            error = gerror ? gerror->message : "unknown error";
            if (gerror) g_error_free(gerror);
        } else {
            reply.ok = 1;
        }
        cairo_destroy(cr);
    }
    cairo_surface_flush(surface);
    // ARGB32 rows are exactly width * 4 bytes, so the pixels go as one block.
    const bool sent = Answer(out, reply, error, cairo_image_surface_get_data(surface),
                             static_cast<std::size_t>(request.width) * request.height * 4u);
    cairo_surface_destroy(surface);
    return sent;
}

}  // namespace

int main() {
    for (;;) {
        pollfd p{.fd = 0, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&p, 1, IDLE_MS);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;  // idle: the game starts another worker when it needs one
        if (!Serve(0, 1)) break;
    }
    for (Kept& k : g_kept) g_object_unref(k.handle);
    return 0;
}

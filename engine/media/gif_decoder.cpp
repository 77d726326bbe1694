// GIF decoding, record by record.
//
// We walk the file with giflib's low-level calls only (DGifGetRecordType, DGifGetImageDesc,
// DGifGetLine, DGifGetExtension/Next) and keep our own copy of what we need. giflib's whole-file
// reader and its sample compositing code are where the known faults of the version we ship with
// sit, and a player of GIFs is exactly the code that trusts a frame rectangle, so every rectangle
// and size is checked here before a single pixel is read:
//   1. the logical screen is neither empty nor absurd (GifLimits);
//   2. each frame lies inside the screen, is not empty, has a colour table (its own or the
//      global one) and fits in what is left of the decoded-bytes budget;
//   3. the frame count stays under its cap;
//   4. LZW faults and truncated data come back from giflib as errors, which we name.
// Pixels are read straight into the frame's own buffer: a whole frame in one DGifGetLine call when
// it is not interlaced, row by row in the four interlace passes when it is.

#include "engine/media/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/format.h"

namespace engine::media {

namespace {

struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0) return 0;
    const std::size_t left = reader->bytes.size() - reader->position;
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(length));
    if (n > 0) std::memcpy(out, reader->bytes.data() + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string GiflibReason(int code) {
    const char* text = GifErrorString(code);
    return text ? std::string(text) : Format("giflib error {}", code);
}

GifPalette MakePalette(const ColorMapObject& map) {
    GifPalette palette;
    palette.fill(0xFF000000u);
    const int count = std::clamp(map.ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map.Colors[i];
        palette[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{c.Red} << 16) |
                                               (std::uint32_t{c.Green} << 8) | std::uint32_t{c.Blue};
    }
    return palette;
}

// What a graphic control extension says about the next image.
struct FrameControl {
    float delaySeconds = 0.1f;
    GifDisposal disposal = GifDisposal::Keep;
    int transparentIndex = -1;
};

GifDisposal DisposalFromCode(int code) {
    switch (code) {
        case 2:
            return GifDisposal::RestoreBackground;
        case 3:
            return GifDisposal::RestorePrevious;
        default:
            return GifDisposal::Keep;  // 0 unspecified, 1 keep, 4-7 reserved
    }
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, const GifLimits& limits) : _reader{bytes}, _limits(limits) {}

    Result<GifAnimation> Run();

private:
    Result<void> ReadScreen();
    Result<void> ReadExtension();
    Result<void> ReadImage();
    Result<void> ReadPixels(GifFrame& frame, bool interlaced);
    Error GiflibError(std::string_view what) const {
        return Error(Format("media: GIF {}: {}", what, GiflibReason(_gif->Error)));
    }
    // Whether the reader stopped exactly at the end of the data (a cut, not a bad byte).
    bool AtEnd() const { return _reader.position >= _reader.bytes.size(); }

    MemoryReader _reader;
    const GifLimits& _limits;
    GifHandle _gif;
    GifAnimation _out;
    FrameControl _next;       // from the last graphic control extension, for the next image only
    bool _hasGlobal = false;  // palettes[0] is the global colour table
    std::size_t _decodedBytes = 0;
};

Result<GifAnimation> Decoder::Run() {
    int openError = 0;
    _gif.reset(DGifOpen(&_reader, ReadFromMemory, &openError));
    if (!_gif) {
        if (AtEnd()) return Error("media: GIF data ends inside its header");
        return Error(Format("media: not a GIF: {}", GiflibReason(openError)));
    }
    if (Result<void> screen = ReadScreen(); !screen) return Error(screen.error());

    for (;;) {
        const std::size_t before = _reader.position;
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(_gif.get(), &type) == GIF_ERROR) {
            // A file that stops cleanly between records has lost only its trailer.
            if (before == _reader.bytes.size() && !_out.frames.empty()) break;
            if (AtEnd()) return Error("media: GIF data is truncated (it ends between records)");
            if (_gif->Error == D_GIF_ERR_WRONG_RECORD)
                return Error(Format("media: GIF has an unknown record at byte {}", before));
            return GiflibError(Format("record at byte {}", before));
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (Result<void> r = ReadExtension(); !r) return Error(r.error());
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (Result<void> r = ReadImage(); !r) return Error(r.error());
        } else {
            return Error(Format("media: GIF has an unknown record at byte {}", before));
        }
    }
    if (_out.frames.empty()) return Error("media: GIF has no frames");
    return std::move(_out);
}

Result<void> Decoder::ReadScreen() {
    const int w = _gif->SWidth, h = _gif->SHeight;
    if (w <= 0 || h <= 0) return Error(Format("media: GIF screen is empty ({}x{})", w, h));
    if (w > _limits.maxSide || h > _limits.maxSide || std::int64_t{w} * h > _limits.maxScreenPixels) {
        return Error(Format("media: GIF screen {}x{} is larger than we show (at most {} a side, {} pixels)",
                            w, h, _limits.maxSide, _limits.maxScreenPixels));
    }
    _out.width = w;
    _out.height = h;
    if (_gif->SColorMap) {
        _out.palettes.push_back(MakePalette(*_gif->SColorMap));
        _hasGlobal = true;
    }
    return Ok();
}

Result<void> Decoder::ReadExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(_gif.get(), &code, &block) == GIF_ERROR) {
        if (AtEnd()) return Error("media: GIF data is truncated inside an extension");
        return GiflibError("extension");
    }
    bool first = true;
    bool netscape = false;
    while (block != nullptr) {
        const int length = block[0];  // giflib hands us the sub-block with its length byte in front
        const GifByteType* data = block + 1;
        if (first && code == GRAPHICS_EXT_FUNC_CODE && length >= 4) {
            const int packed = data[0];
            _next.disposal = DisposalFromCode((packed >> 2) & 0x07);
            _next.delaySeconds = GifDelaySeconds(data[1] | (data[2] << 8));
            _next.transparentIndex = (packed & 0x01) ? data[3] : -1;
        } else if (first && code == APPLICATION_EXT_FUNC_CODE && length == 11) {
            netscape = std::memcmp(data, "NETSCAPE2.0", 11) == 0 || std::memcmp(data, "ANIMEXTS1.0", 11) == 0;
        } else if (!first && netscape && length >= 3 && data[0] == 1) {
            _out.loopCount = data[1] | (data[2] << 8);
        }
        first = false;
        if (DGifGetExtensionNext(_gif.get(), &block) == GIF_ERROR) {
            if (AtEnd()) return Error("media: GIF data is truncated inside an extension");
            return GiflibError("extension");
        }
    }
    return Ok();
}

Result<void> Decoder::ReadImage() {
    const int index = static_cast<int>(_out.frames.size());
    if (DGifGetImageDesc(_gif.get()) == GIF_ERROR) {
        if (AtEnd()) return Error(Format("media: GIF data is truncated in frame {}", index));
        return GiflibError(Format("frame {}", index));
    }
    if (index >= _limits.maxFrames)
        return Error(Format("media: GIF has more than {} frames", _limits.maxFrames));

    const GifImageDesc& desc = _gif->Image;
    const int left = desc.Left, top = desc.Top, w = desc.Width, h = desc.Height;
    if (w <= 0 || h <= 0) return Error(Format("media: GIF frame {} is empty ({}x{})", index, w, h));
    if (left < 0 || top < 0 || left + w > _out.width || top + h > _out.height) {
        return Error(Format("media: GIF frame {} ({}x{} at {},{}) lies outside the {}x{} screen", index, w, h,
                            left, top, _out.width, _out.height));
    }
    const std::size_t area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (_decodedBytes + area > _limits.maxDecodedBytes) {
        return Error(Format("media: GIF frames need more than {} bytes decoded (frame {})",
                            _limits.maxDecodedBytes, index));
    }

    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = w;
    frame.height = h;
    frame.delaySeconds = _next.delaySeconds;
    frame.disposal = _next.disposal;
    frame.transparentIndex = _next.transparentIndex;
    _next = {};
    if (desc.ColorMap) {
        if (_out.palettes.size() >= 0xFFFF) return Error("media: GIF has too many colour tables");
        frame.palette = static_cast<std::uint16_t>(_out.palettes.size());
        _out.palettes.push_back(MakePalette(*desc.ColorMap));
    } else if (_hasGlobal) {
        frame.palette = 0;
    } else {
        return Error(
            Format("media: GIF frame {} has no colour table (neither its own nor a global one)", index));
    }

    frame.pixels.resize(area);
    if (Result<void> r = ReadPixels(frame, desc.Interlace); !r) {
        return Error(Format("media: GIF frame {}: {}", index, r.error()));
    }
    _decodedBytes += area;
    _out.frames.push_back(std::move(frame));
    return Ok();
}

Result<void> Decoder::ReadPixels(GifFrame& frame, bool interlaced) {
    auto fail = [&]() -> Result<void> {
        if (AtEnd()) return Error("data is truncated in its pixels");
        const int code = _gif->Error;
        if (code == D_GIF_ERR_IMAGE_DEFECT || code == D_GIF_ERR_EOF_TOO_SOON)
            return Error(Format("bad LZW data ({})", GiflibReason(code)));
        return Error(GiflibReason(code));
    };
    std::uint8_t* pixels = frame.pixels.data();
    if (!interlaced) {
        if (DGifGetLine(_gif.get(), pixels, frame.width * frame.height) == GIF_ERROR) return fail();
        return Ok();
    }
    static constexpr int START[4] = {0, 4, 2, 1};
    static constexpr int STEP[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = START[pass]; y < frame.height; y += STEP[pass]) {
            std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
            if (DGifGetLine(_gif.get(), row, frame.width) == GIF_ERROR) return fail();
        }
    }
    return Ok();
}

}  // namespace

std::size_t GifAnimation::MemoryBytes() const {
    std::size_t bytes = palettes.size() * sizeof(GifPalette) + frames.size() * sizeof(GifFrame);
    for (const GifFrame& f : frames) bytes += f.pixels.size();
    return bytes;
}

float GifDelaySeconds(int hundredths) {
    return hundredths < 2 ? 0.1f : static_cast<float>(hundredths) / 100.0f;
}

Result<GifAnimation> DecodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits) {
    Decoder decoder(bytes, limits);
    return decoder.Run();
}

}  // namespace engine::media

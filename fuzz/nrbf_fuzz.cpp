// Feeds arbitrary bytes to the stored-text reader: it must answer with a value or a reason, never
// crash, hang or allocate without bound; and whatever it accepts must survive a write and a read.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/prefs/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::prefs;
    using engine::Result;
    const std::span<const std::uint8_t> bytes(data, size);
    if (Result<NrbfValue> value = ReadNrbf(bytes)) {
        // What we write reads back as the same value with the same bookkeeping (the same bytes again).
        const std::vector<std::uint8_t> written = WriteNrbf(*value);
        Result<NrbfValue> again = ReadNrbf(written);
        if (!again || !(*again == *value) || WriteNrbf(*again) != written) std::abort();
    }
    // The same bytes as a stored text: Base64 first.
    (void)DecodeNrbf(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

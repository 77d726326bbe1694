/*
 * Converts between the stored Base64 text and JSON using the arguments alone, without opening the
 * preferences store. Both commands check the argument count, convert, and print one line to
 * stdout; a failure leaves stdout empty and puts the reason on stderr.
 */
#include "app/prefs_nrbf_command.h"

#include <cstdio>

#include "app/app_context.h"
#include "engine/prefs/nrbf.h"
#include "engine/prefs/nrbf_json.h"

namespace app {

namespace {

int Refuse(const char* command, const std::string& why) {
    std::fprintf(stderr, "drawfix prefs %s: %s\n", command, why.c_str());
    return EXIT_BAD_INPUT;
}

}  // namespace

int RunPrefsNrbfDecode(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return Refuse("nrbf-decode", "needs exactly one argument, the stored text (Base64)");
    engine::Result<engine::prefs::NrbfValue> value = engine::prefs::DecodeNrbf(args[0]);
    if (!value) return Refuse("nrbf-decode", value.error());
    // Indent -1 keeps the JSON on one line. The replace handler turns invalid UTF-8 in a decoded
    // string into U+FFFD, where the default handler would throw.
    const std::string line = engine::prefs::NrbfToJson(*value).dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", line.c_str());
    return EXIT_OK;
}

int RunPrefsNrbfEncodeDict(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return Refuse("nrbf-encode-dict", "needs exactly one argument, a JSON object such as '{\"1\":true}'");
    engine::Result<engine::prefs::NrbfIntBoolDict> dict = engine::prefs::IntBoolDictFromJson(args[0]);
    if (!dict) return Refuse("nrbf-encode-dict", dict.error());
    std::printf("%s\n", engine::prefs::EncodeNrbf(*dict).c_str());
    return EXIT_OK;
}

}  // namespace app

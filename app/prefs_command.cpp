// `drawfix prefs`: the player's or tester's view of the preferences store in the data folder.
//
//   list                          one line per key, sorted: KEY<TAB>int|float|string<TAB>VALUE
//   get KEY                       the value alone; exit 1 when the key is absent
//   set KEY --int N | --float X | --string TEXT
//   delete KEY                    exit 1 when the key is absent
//   nrbf-decode BASE64            a stored list or dictionary text as one line of JSON
//   nrbf-encode-dict JSON         the stored text of a Dictionary<int,bool>
//
// Every write is flushed (durably) before exit 0. Exit 2 on bad input, and when the store cannot
// be opened (another running drawfix holds it, the folder cannot be written).
//
// In `list`, a backslash, tab, newline or carriage return inside a key or a text is written as
// \\, \t, \n or \r, so that every key stays on one line; `get` prints the text exactly as stored.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "app/app_context.h"
#include "app/prefs_nrbf_command.h"
#include "engine/core/format.h"
#include "engine/prefs/prefs_store.h"
#include "game/values/player_values.h"

namespace app {
namespace {

using engine::prefs::PrefsStore;
using engine::prefs::PrefsValue;

constexpr const char* USAGE =
    "usage: drawfix prefs [--data-dir DIR] COMMAND\n"
    "  list                                      every key: KEY<TAB>TYPE<TAB>VALUE, sorted\n"
    "  get KEY                                   the value (exit 1 when absent)\n"
    "  set KEY --int N | --float X | --string T  write and flush\n"
    "  delete KEY                                remove (exit 1 when absent)\n"
    "  nrbf-decode BASE64                        a stored list or dictionary as JSON\n"
    "  nrbf-encode-dict JSON                     the stored text of a Dictionary<int,bool>\n";

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "drawfix prefs: %s\n", message.c_str());
    return code;
}

// The store's own messages start with "prefs: " already.
int FailStore(const std::string& message) {
    std::fprintf(stderr, "drawfix %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "drawfix prefs: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : engine::Format("{}", value);
}

std::string ValueText(const PrefsValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return FloatText(*f);
    return std::get<std::string>(value);
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        std::uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < MIN_FOR_LEN[len] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return false;
        i += len;
    }
    return true;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

engine::Result<std::unique_ptr<PrefsStore>> OpenStore(const AppContext& ctx) {
    return PrefsStore::Open(PrefsStore::FileIn(ctx.dataDir));
}

int Flushed(PrefsStore& store) {
    if (engine::Result<void> flushed = store.Flush(); !flushed) return FailStore(flushed.error());
    return EXIT_OK;
}

int List(PrefsStore& store) {
    for (const auto& [key, value] : store.Entries()) {
        const std::string_view type = engine::prefs::ToString(engine::prefs::TypeOf(value));
        Print(engine::Format("{}\t{}\t{}\n", OneLine(key), type, OneLine(ValueText(value))));
    }
    return EXIT_OK;
}

int Get(PrefsStore& store, const std::string& key) {
    const PrefsValue* value = store.Find(key);
    if (!value) return Fail(EXIT_NOT_FOUND, engine::Format("no key '{}'", key));
    Print(ValueText(*value));
    Print("\n");
    return EXIT_OK;
}

// The game's own counters and their ranges: a value outside would only be saturated when read.
template <class Value>
bool WithinRange(const std::string& key, std::int32_t v, std::string& why) {
    if (key != Value::KEY || (v >= Value::MIN && v <= Value::MAX)) return true;
    why = engine::Format("--int {}: {} holds {} to {}", v, key, Value::MIN, Value::MAX);
    return false;
}

int Set(PrefsStore& store, const std::string& key, const std::string& option, const std::string& text) {
    if (key.empty()) return Fail(EXIT_BAD_INPUT, "set: the key must not be empty");
    if (!IsUtf8(key)) return Fail(EXIT_BAD_INPUT, "set: the key is not valid UTF-8");
    if (option == "--int") {
        std::int32_t v = 0;
        if (!ParseNumber(text, v))
            return Fail(EXIT_BAD_INPUT, engine::Format("--int '{}' is not a 32-bit integer", text));
        std::string why;
        if (!WithinRange<game::values::ClearedStageLevel>(key, v, why) ||
            !WithinRange<game::values::TotalCoin>(key, v, why) ||
            !WithinRange<game::values::RoomLevel>(key, v, why))
            return Fail(EXIT_BAD_INPUT, why);
        store.SetInt(key, v);
    } else if (option == "--float") {
        float v = 0;
        // Infinities are refused with NaN: no value of the game is endless, and JSON cannot hold them.
        if (!ParseNumber(text, v) || !std::isfinite(v))
            return Fail(EXIT_BAD_INPUT,
                        engine::Format("--float '{}' is not a finite number a float can hold", text));
        store.SetFloat(key, v);
    } else if (option == "--string") {
        if (!IsUtf8(text)) return Fail(EXIT_BAD_INPUT, "--string: the text is not valid UTF-8");
        store.SetString(key, text);
    } else {
        return Usage(engine::Format("set: '{}' is not --int, --float or --string", option));
    }
    return Flushed(store);
}

int Delete(PrefsStore& store, const std::string& key) {
    if (!store.HasKey(key)) return Fail(EXIT_NOT_FOUND, engine::Format("no key '{}'", key));
    store.DeleteKey(key);
    return Flushed(store);
}

// Hidden, for the kill test: `stress-writes N [FIRST]` writes stress_FIRST = FIRST and on, N keys,
// each flushed, and prints each number only once its flush returned: every printed number is an
// acknowledged write.
int StressWrites(PrefsStore& store, const std::vector<std::string>& args) {
    std::int32_t n = 0;
    std::int32_t first = 1;
    if (!ParseNumber(args[0], n) || n < 1 ||
        (args.size() > 1 && (!ParseNumber(args[1], first) || first < 1)) ||
        first > std::numeric_limits<std::int32_t>::max() - n)
        return Fail(EXIT_BAD_INPUT,
                    "stress-writes takes a count and an optional first number, both positive");
    for (std::int32_t i = first; i < first + n; ++i) {
        store.SetInt(engine::Format("stress_{}", i), i);
        if (int rc = Flushed(store); rc != EXIT_OK) return rc;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return EXIT_OK;
}

}  // namespace

int RunPrefsCommand(AppContext& ctx) {
    if (ctx.args.empty()) return Usage("a command is needed");
    const std::string command = ctx.args[0];
    const std::vector<std::string> rest(ctx.args.begin() + 1, ctx.args.end());
    if (command == "-h" || command == "--help" || command == "help") {
        Print(USAGE);
        return EXIT_OK;
    }
    // The codec commands never touch the store, so they work while the game runs.
    if (command == "nrbf-decode") return RunPrefsNrbfDecode(rest);
    if (command == "nrbf-encode-dict") return RunPrefsNrbfEncodeDict(rest);

    struct Shape {
        const char* name;
        std::size_t args;
        std::size_t optional;
    };
    static constexpr Shape SHAPES[] = {
        {"list", 0, 0}, {"get", 1, 0}, {"set", 3, 0}, {"delete", 1, 0}, {"stress-writes", 1, 1},
    };
    const Shape* shape = nullptr;
    for (const Shape& s : SHAPES)
        if (command == s.name) shape = &s;
    if (!shape) return Usage(engine::Format("unknown command '{}'", command));
    if (rest.size() < shape->args || rest.size() > shape->args + shape->optional)
        return Usage(
            engine::Format("{} takes {} argument{}", command, shape->args, shape->args == 1 ? "" : "s"));

    auto opened = OpenStore(ctx);
    if (!opened) return FailStore(opened.error());
    PrefsStore& store = *opened.value();
    if (command == "list") return List(store);
    if (command == "get") return Get(store, rest[0]);
    if (command == "set") return Set(store, rest[0], rest[1], rest[2]);
    if (command == "delete") return Delete(store, rest[0]);
    return StressWrites(store, rest);
}

}  // namespace app

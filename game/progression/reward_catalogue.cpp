/*
 * Turns the two JSON catalogues into checked skin and room definitions. The Load functions read a
 * file and pass its text to the Parse functions, with the file name as the prefix of error
 * messages. These walk the document through small field readers that each return either a value or
 * an error, and the room's background, items and decorations share one piece reader. The first
 * error ends the parse and is handed up unchanged, so a caller gets a complete catalogue or a
 * message, never a partial list.
 */
#include "game/progression/reward_catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/format.h"

namespace game::progression {

namespace {

using nlohmann::json;

// Opened in binary so that the bytes reach the parser without newline translation. An empty file
// is no error here; its empty text is refused by Parse as invalid JSON.
engine::Result<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error(engine::Format("{}: cannot be read", file.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::Result<json> Parse(const std::string& text, const std::string& where) {
    // The false turns exceptions off: malformed text comes back as a discarded value, which is
    // tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Error(engine::Format("{}: not valid JSON", where));
    if (!doc.is_object()) return engine::Error(engine::Format("{}: the top level is not an object", where));
    return doc;
}

engine::Result<std::string> Text(const json& o, const char* field, const std::string& where) {
    auto it = o.find(field);
    // An empty text is refused just like an absent one, so required names and picture paths are
    // never blank.
    if (it == o.end() || !it->is_string() || it->get<std::string>().empty())
        return engine::Error(engine::Format("{}: \"{}\" is missing or not a text", where, field));
    return it->get<std::string>();
}

engine::Result<std::int32_t> Int(const json& o, const char* field, const std::string& where,
                                 std::optional<std::int32_t> fallback = std::nullopt) {
    auto it = o.find(field);
    // The fallback covers only an absent field. One that is present with the wrong type, such as
    // "startLevel": "3", is still an error.
    if (it == o.end() && fallback) return *fallback;
    if (it == o.end() || !it->is_number_integer())
        return engine::Error(engine::Format("{}: \"{}\" is missing or not an integer", where, field));
    // Read as 64 bits so that the range is checked before narrowing: 3000000000 is reported rather
    // than wrapped to a negative number.
    const auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
        return engine::Error(engine::Format("{}: \"{}\" is out of range", where, field));
    return static_cast<std::int32_t>(v);
}

engine::Result<std::vector<float>> Numbers(const json& o, const char* field, std::size_t count,
                                           const std::string& where) {
    auto it = o.find(field);
    if (it == o.end() || !it->is_array() || it->size() != count)
        return engine::Error(engine::Format("{}: \"{}\" wants {} numbers", where, field, count));
    std::vector<float> out;
    for (const json& v : *it) {
        if (!v.is_number())
            return engine::Error(engine::Format("{}: \"{}\" wants {} numbers", where, field, count));
        const double d = v.get<double>();
        // Both bounds are excluded, and the negated form would also refuse a NaN, for which every
        // comparison is false.
        if (!(d > -100000 && d < 100000))
            return engine::Error(engine::Format("{}: \"{}\" holds {}", where, field, d));
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// Reads the fields shared by all pieces; the level range and "over" are read only when decoration
// is true, so on an item or the background they are ignored and the defaults stay.
engine::Result<RoomPiece> Piece(const json& o, const std::string& where, bool decoration) {
    if (!o.is_object()) return engine::Error(engine::Format("{}: not an object", where));
    RoomPiece p;
    auto name = Text(o, "name", where);
    if (!name) return engine::Error(name.error());
    p.name = name.value();
    auto picture = Text(o, "picture", where);
    if (!picture) return engine::Error(picture.error());
    p.picture = picture.value();
    auto rect = Numbers(o, "rect", 4, where);
    if (!rect) return engine::Error(rect.error());
    const auto& r = rect.value();
    if (r[2] <= 0 || r[3] <= 0)
        return engine::Error(engine::Format("{}: \"rect\" wants a positive width and height", where));
    p.rect = {r[0], r[1], r[2], r[3]};
    // Optional, but once present it must hold two numbers or the whole piece fails.
    if (o.contains("crackerPos")) {
        auto pos = Numbers(o, "crackerPos", 2, where);
        if (!pos) return engine::Error(pos.error());
        p.crackerPos = engine::ui::Vec2{pos.value()[0], pos.value()[1]};
    }
    if (decoration) {
        auto start = Int(o, "startLevel", where, 0);
        auto end = Int(o, "endLevel", where, -1);
        if (!start) return engine::Error(start.error());
        if (!end) return engine::Error(end.error());
        p.startLevel = start.value();
        p.endLevel = end.value();
        auto over = o.find("over");
        // Unlike the level fields, a value of the wrong type is not reported here; it counts as
        // false.
        p.over = over != o.end() && over->is_boolean() && over->get<bool>();
    }
    return p;
}

}  // namespace

engine::Result<std::vector<SkinDefinition>> ParseSkinCatalogue(const std::string& text,
                                                               const std::string& where) {
    auto doc = Parse(text, where);
    if (!doc) return engine::Error(doc.error());
    auto skins = doc.value().find("skins");
    if (skins == doc.value().end() || !skins->is_array() || skins->empty())
        return engine::Error(engine::Format("{}: \"skins\" wants a list of at least one skin", where));
    std::vector<SkinDefinition> out;
    // Holds the ids met so far; insert reports false in second when the id is already there.
    std::set<std::int32_t> ids;
    for (std::size_t i = 0; i < skins->size(); ++i) {
        const json& s = (*skins)[i];
        const std::string at = engine::Format("{}: skin {}", where, i);
        if (!s.is_object()) return engine::Error(at + ": not an object");
        SkinDefinition d;
        auto id = Int(s, "id", at);
        if (!id) return engine::Error(id.error());
        d.id = id.value();
        if (!ids.insert(d.id).second)
            return engine::Error(engine::Format("{}: id {} is used twice", at, d.id));
        // Pairs each JSON key with the member it fills, so the three required paths share one
        // check.
        for (auto [field, target] :
             {std::pair{"applyed", &d.applyed}, {"icon", &d.icon}, {"gift", &d.gift}}) {
            auto path = Text(s, field, at);
            if (!path) return engine::Error(path.error());
            *target = path.value();
        }
        // The name is optional, and one that is not a text leaves it empty instead of failing the
        // skin.
        if (auto n = s.find("name"); n != s.end() && n->is_string()) d.name = n->get<std::string>();
        out.push_back(std::move(d));
    }
    return out;
}

engine::Result<RoomDefinition> ParseRoomCatalogue(const std::string& text, const std::string& where) {
    auto doc = Parse(text, where);
    if (!doc) return engine::Error(doc.error());
    const json& d = doc.value();
    RoomDefinition room;
    if (!d.contains("background")) return engine::Error(where + ": \"background\" is missing");
    const json& bg = d["background"];
    // A copy, because the parsed document is const and a default name may have to be added. A
    // background that is not an object becomes an empty one, which then fails in Piece for its
    // missing picture.
    json named = bg.is_object() ? bg : json::object();
    if (!named.contains("name")) named["name"] = "Background";
    auto background = Piece(named, where + ": background", false);
    if (!background) return engine::Error(background.error());
    room.background = background.value();
    auto items = d.find("items");
    if (items == d.end() || !items->is_array() || items->empty())
        return engine::Error(where + ": \"items\" wants a list of at least one item");
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto p = Piece((*items)[i], engine::Format("{}: item {}", where, i), false);
        if (!p) return engine::Error(p.error());
        room.items.push_back(p.value());
    }
    // A room without decorations is valid; the list then stays empty.
    if (auto decorations = d.find("decorations"); decorations != d.end()) {
        if (!decorations->is_array()) return engine::Error(where + ": \"decorations\" wants a list");
        for (std::size_t i = 0; i < decorations->size(); ++i) {
            auto p = Piece((*decorations)[i], engine::Format("{}: decoration {}", where, i), true);
            if (!p) return engine::Error(p.error());
            room.decorations.push_back(p.value());
        }
    }
    return room;
}

engine::Result<std::vector<SkinDefinition>> LoadSkinCatalogue(const std::filesystem::path& file) {
    auto text = ReadText(file);
    if (!text) return engine::Error(text.error());
    return ParseSkinCatalogue(text.value(), file.string());
}

engine::Result<RoomDefinition> LoadRoomCatalogue(const std::filesystem::path& file) {
    auto text = ReadText(file);
    if (!text) return engine::Error(text.error());
    return ParseRoomCatalogue(text.value(), file.string());
}

}  // namespace game::progression

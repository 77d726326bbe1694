// What each kind of draw item does, in one place per kind: how the UI walk makes it, what goes
// into its signature, its device bounds and the opaque pixels it covers, the state kept for it
// between frames, and how it paints. The frame diff, the painter and the walk ask the table and
// never the kind itself, so a new kind is a value of DrawItem::Kind, a file of its functions
// (draw_kind_*.cpp) and its line in the table (draw_kinds.cpp).
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/render/damage.h"
#include "engine/render/draw_list.h"

namespace engine::ui {
class Graphic;
struct Rect;
}  // namespace engine::ui

namespace engine::render {

class Painter;
struct WalkContext;
struct ItemRecord;

// Signatures of every item are taken every frame: eight bytes a step, each mixed in by a multiply
// and a shift, so that a changed field reaches every bit.
struct LookHash {
    std::uint64_t h = 1469598103934665603ull;
    void Mix(std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        if (size > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, size);
            Mix(word ^ (static_cast<std::uint64_t>(size) << 56));
        }
    }
    template <class T>
    void Add(const T& value) {
        Bytes(&value, sizeof value);
    }
    void Add(std::string_view text) {
        Add(text.size());
        Add(std::hash<std::string_view>{}(text));
    }
};

// What the walk does with an object's children after a kind made its item.
enum class Walked {
    On,      // walks them as it would have
    Opened,  // walks them inside the item just added, then adds the kind that closes it
    Hidden,  // leaves them out: nothing under the item can show
};

struct DrawKind {
    enum class Clip : std::uint8_t { None, Opens, Closes };
    // Opens: the items up to the matching Closes are drawn through this item's box only.
    Clip clip = Clip::None;
    // The kind that closes an item of this one (a kind that opens a clip).
    DrawItem::Kind closedBy = DrawItem::Kind::PopClip;
    // Reports its own damage from sync (a line's layer knows which segment grew); its bounds
    // changing alone damages nothing unless a clip around it moved.
    bool ownDamage = false;
    // Can be moved as pixels when a list it is in slides: what it shows is fixed by its look.
    bool slides = true;
    // What it covers (cover below) shows its colour alone, so the painter may fill those pixels
    // with it instead of painting the item.
    bool solidCover = false;

    // The walk. A graphic kind claims an object's graphic when it is of its type, filling the
    // item (its kind among it) and the box it is drawn in; a graphic no kind claims is a plain
    // box. Other kinds make their item from a component of their own.
    bool (*claim)(SceneObject& object, const ui::Graphic& graphic, DrawItem& item, ui::Rect& box) = nullptr;
    Walked (*make)(const WalkContext& walk, SceneObject& object, DrawList& out) = nullptr;
    // Whether the object has the component make would read, whatever its state: an object none
    // of whose components any kind draws from, and with no active children, is passed over.
    // HasComponent<T> below, for the component's type.
    bool (*makesFrom)(const SceneObject& object) = nullptr;

    // Everything but the transform and size (which every kind's signature has) that decides the
    // item's pixels.
    void (*look)(LookHash& h, const DrawItem& item) = nullptr;
    // Brings the state the painter keeps for the item up to date, before its bounds are asked;
    // a kind with ownDamage adds what changed.
    void (*sync)(Painter& painter, const DrawItem& item, std::uint64_t key, Damage& damage) = nullptr;
    // Device pixels the item can touch, before clips; `ox`, `oy` are its outline's reach.
    PixelRect (*bounds)(const Painter& painter, const DrawItem& item, std::uint64_t key, double ox,
                        double oy) = nullptr;
    // Device pixels it paints fully opaque whatever lies under it (a clip: those it lets through).
    PixelRect (*cover)(const DrawItem& item) = nullptr;
    // What a picture shows, whatever its colour or place (0: no picture); the same picture has
    // the same content map.
    std::uint64_t (*picture)(const DrawItem& item) = nullptr;
    // An item that moved or turned, damaged more closely than by its old and new bounds; false
    // when the bounds are what it damages.
    bool (*damageMoved)(const DrawItem& item, const ItemRecord& before, const ItemRecord& now,
                        Damage& damage) = nullptr;
    // Paints the item through the painter's context (a clip: sets itself up as the clip).
    void (*paint)(Painter& painter, const DrawItem& item, std::uint64_t key) = nullptr;
    // Gets ready what the first frame that shows the item would make (rasters, fonts); draws nothing.
    void (*prepare)(Painter& painter, const DrawItem& item) = nullptr;
};

// A kind's makesFrom: whether the object has a T.
template <class T>
bool HasComponent(const SceneObject& object) {
    return object.GetComponent<T>() != nullptr;
}

// The table (draw_kinds.cpp), by kind: the order the walk makes an object's items in.
extern const std::array<const DrawKind*, DrawItem::KIND_COUNT> DRAW_KINDS;
inline const DrawKind& KindOf(DrawItem::Kind kind) {
    return *DRAW_KINDS[static_cast<std::size_t>(kind)];
}
inline const DrawKind& KindOf(const DrawItem& item) {
    return KindOf(item.kind);
}

// Stable across frames for one item: one object may draw several kinds.
inline std::uint64_t KeyOf(const DrawItem& item) {
    return item.id * 8 + static_cast<std::uint64_t>(item.kind);
}

// The kinds, each defined in its own draw_kind_*.cpp.
extern const DrawKind BOX_KIND, TEXT_KIND, INK_KIND, PARTICLES_KIND, PUSH_CLIP_KIND, POP_CLIP_KIND;

}  // namespace engine::render

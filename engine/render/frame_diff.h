// What changed since the last frame. Each item of the new list gets a signature (everything that
// decides its pixels) and its device bounds, clipped by the clips around it; an item that is new,
// gone, or whose signature or bounds changed damages its old and new bounds. Lines report their
// own damage: a stroke that grew damages its new segment only. A picture whose raster is mostly
// transparent (an animation layer the size of the picture box) damages only the bounds of what it
// shows.
//
// Scroll (frame_diff_scroll.cpp): when everything inside a clip that still shows moved by the same
// whole number of pixels, and what lies under the clip is one opaque plain box (or the background),
// the clip's old pixels can be copied to their new place instead. Then only the strip that came
// into view, the items that changed inside, and whatever else overlaps the clip are damaged. A
// scrolling list thus repaints a strip a frame, not its whole window.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/draw_list.h"

namespace engine::render {

class Painter;
struct DrawKind;

// What decided an item's pixels in the frame it was last seen in.
struct ItemRecord {
    std::uint64_t look = 0;                 // everything but where the item was moved to
    double tx = 0, ty = 0;                  // the translation of its transform, device pixels
    double xx = 1, yx = 0, xy = 0, yy = 1;  // and the rest of it
    std::uint64_t picture = 0;              // a box's texture, its version and its size in the box
    PixelRect bounds;
    std::int32_t index = -1;  // place in that frame's list
    std::int32_t end = -1;    // a clip: place of its closing item in that frame's list
    std::uint32_t seen = 0;
};

class FrameDiff {
public:
    // A clip whose content moved by (dx, dy) whole pixels as one piece over a plain backdrop.
    struct Scroll {
        PixelRect rect;  // the clip's pixels inside the frame
        int dx = 0, dy = 0;
        std::int32_t begin = 0, end = 0;               // the clip and its closing item in this list
        std::int32_t oldBegin = 0, oldEnd = 0;         // the same in the last frame's list
        std::int32_t backdrop = -1, oldBackdrop = -1;  // the plain box under it (-1: the background)
    };

    // Compares the list with the last one compared, on a frame of the painter's size: the state
    // the painter keeps for the items is brought up to date, and state of items gone is dropped.
    // What must be drawn again is then in GetDamage().
    void Compare(const DrawList& list, Painter& painter);
    Damage& GetDamage() { return _damage; }
    // The clip whose content slid as a whole this frame, or null.
    const Scroll* Sliding() const { return _scrolling ? &_scroll : nullptr; }

    // Per item of the list last compared: its device bounds within its clips, and the device
    // pixels it paints opaque within them (empty for most).
    const std::vector<PixelRect>& Bounds() const { return _itemBounds; }
    const std::vector<PixelRect>& Covers() const { return _itemCover; }

private:
    // An item of the current list: its record now and as it was in the last frame.
    struct ItemState {
        std::uint64_t key = 0;
        ItemRecord now, before;
        bool existed = false, duplicate = false, clipped = false;
    };
    std::uint64_t Look(const DrawItem& item, const DrawKind& kind, std::uint64_t previousKey) const;
    void CloseClip(std::size_t i);
    bool FindScroll(const DrawList& list, Scroll& scroll) const;
    bool MovedWithScroll(std::size_t i) const;
    void DamageItems(const DrawList& list);
    void DamageOld(const PixelRect& bounds, std::int32_t index);
    void Sweep(Painter& painter);
    // The record of the item at place i with that key, made when it is new.
    ItemRecord& RecordFor(std::size_t i, std::uint64_t key);

    int _width = 0, _height = 0;
    Damage _damage;
    std::uint32_t _frameNumber = 0;
    std::unordered_map<std::uint64_t, ItemRecord> _records;
    // Per place in a list, the key found there and its record: this frame's, and the last frame's.
    struct Placed {
        std::uint64_t key = 0;
        ItemRecord* record = nullptr;
    };
    std::vector<Placed> _order, _lastOrder;
    std::size_t _seenRecords = 0;        // records seen by this frame's list
    std::vector<ItemState> _items;       // per item of the current list; bounds clipped by enclosing clips
    std::vector<PixelRect> _itemBounds;  // the same bounds, as the painting reads them
    std::vector<PixelRect> _clipStack;
    std::vector<PixelRect> _itemCover;  // per item: device pixels it paints opaque, within its clips
    std::vector<PixelRect> _coverStack;
    std::vector<std::int32_t> _openClips;
    Scroll _scroll;
    bool _scrolling = false;
};

}  // namespace engine::render

#include "engine/render/frame_diff.h"

#include <cmath>

#include "engine/render/draw_kinds.h"
#include "engine/render/painter.h"

namespace engine::render {

std::uint64_t FrameDiff::Look(const DrawItem& item, const DrawKind& kind, std::uint64_t previousKey) const {
    LookHash h;
    h.Add(item.kind);
    h.Add(previousKey);  // a change of draw order changes what lies on top
    // The transform without its translation, which the record keeps beside: a moved item with
    // the same look can be moved as pixels.
    h.Add(item.transform.xx);
    h.Add(item.transform.yx);
    h.Add(item.transform.xy);
    h.Add(item.transform.yy);
    h.Add(item.width);
    h.Add(item.height);
    if (kind.look) kind.look(h, item);
    if (item.outline) {
        h.Add(item.outlineColor);
        h.Add(item.outlineX);
        h.Add(item.outlineY);
    }
    return h.h;
}

void FrameDiff::CloseClip(std::size_t i) {
    if (!_clipStack.empty()) _clipStack.pop_back();
    if (!_coverStack.empty()) _coverStack.pop_back();
    _itemBounds[i] = {};
    _itemCover[i] = {};
    if (_openClips.empty()) return;
    ItemState& open = _items[static_cast<std::size_t>(_openClips.back())];
    open.now.end = static_cast<std::int32_t>(i);
    if (!open.duplicate) _order[static_cast<std::size_t>(_openClips.back())].record->end = open.now.end;
    _openClips.pop_back();
}

void FrameDiff::Compare(const DrawList& list, Painter& painter) {
    ++_frameNumber;
    _width = painter.Width();
    _height = painter.Height();
    const auto& items = list.Items();
    _items.resize(items.size());
    _itemBounds.resize(items.size());
    _itemCover.resize(items.size());
    _clipStack.clear();
    _coverStack.clear();
    _openClips.clear();
    _order.assign(items.size(), {});
    _seenRecords = 0;
    // The records are nodes of a map, each its own miss on a frame after others had the cache:
    // asked for together, the misses overlap.
    for (const auto& last : _lastOrder) __builtin_prefetch(last.record);
    std::uint64_t previousKey = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const DrawKind& kind = KindOf(item);
        ItemState& state = _items[i];
        state = {};
        state.key = KeyOf(item);
        if (kind.clip == DrawKind::Clip::Closes) {
            CloseClip(i);
            continue;
        }
        // Bring the kept state up to date first: its bounds depend on it.
        if (kind.sync) kind.sync(painter, item, state.key, _damage);
        const double ox = item.outline ? std::fabs(item.outlineX) : 0;
        const double oy = item.outline ? std::fabs(item.outlineY) : 0;
        PixelRect bounds = kind.bounds ? kind.bounds(painter, item, state.key, ox, oy) : PixelRect{};
        state.clipped = !_clipStack.empty();
        if (state.clipped) bounds = bounds.Intersect(_clipStack.back());
        if (bounds.IsEmpty()) bounds = {};
        _itemBounds[i] = bounds;
        // Inside a clip an item covers no more than the clip lets through; inside a turned clip
        // nothing counts as covered.
        PixelRect cover = kind.cover ? kind.cover(item) : PixelRect{};
        if (!_coverStack.empty()) cover = cover.Intersect(_coverStack.back());
        if (cover.IsEmpty()) cover = {};
        // A clip paints nothing itself: what it lets through bounds its children's cover, but
        // painting cannot start at it, or the pixels under it would stay as they were.
        const bool opens = kind.clip == DrawKind::Clip::Opens;
        _itemCover[i] = opens ? PixelRect{} : cover;
        if (opens) {
            _clipStack.push_back(bounds);
            _coverStack.push_back(cover);
            _openClips.push_back(static_cast<std::int32_t>(i));
        }

        state.now = {.look = Look(item, kind, previousKey),
                     .tx = item.transform.x0,
                     .ty = item.transform.y0,
                     .xx = item.transform.xx,
                     .yx = item.transform.yx,
                     .xy = item.transform.xy,
                     .yy = item.transform.yy,
                     .picture = kind.picture ? kind.picture(item) : 0,
                     .bounds = bounds,
                     .index = static_cast<std::int32_t>(i),
                     .end = static_cast<std::int32_t>(items.size()),  // until its closing item shows up
                     .seen = _frameNumber};
        previousKey = state.key;
        ItemRecord& record = RecordFor(i, state.key);
        // The same object twice in one list has nothing to compare with, so it is always drawn.
        state.duplicate = record.seen == _frameNumber;
        state.existed = record.seen != 0 && !state.duplicate;
        if (state.existed) state.before = record;
        if (!state.duplicate) record = state.now;
    }
    _scrolling = !_damage.IsAll() && FindScroll(list, _scroll);
    DamageItems(list);
    Sweep(painter);
    _lastOrder.swap(_order);
}

ItemRecord& FrameDiff::RecordFor(std::size_t i, std::uint64_t key) {
    // Lists mostly come in the order of the last frame: the record at the same place is usually
    // the one, and its node stays where it was (only the sweep erases, and only records unseen).
    ItemRecord* record = i < _lastOrder.size() && _lastOrder[i].key == key ? _lastOrder[i].record : nullptr;
    if (!record) record = &_records[key];
    if (record->seen != _frameNumber) ++_seenRecords;
    _order[i] = {key, record};
    return *record;
}

void FrameDiff::DamageItems(const DrawList& list) {
    const auto& items = list.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const DrawKind& kind = KindOf(item);
        const ItemState& s = _items[i];
        if (kind.clip == DrawKind::Clip::Closes || MovedWithScroll(i)) continue;
        const bool moved = s.before.look != s.now.look || s.before.tx != s.now.tx || s.before.ty != s.now.ty;
        const bool boundsChanged = !(s.before.bounds == s.now.bounds);
        if (!s.existed) {
            _damage.Add(s.now.bounds);
        } else if (moved || (boundsChanged && (!kind.ownDamage || s.clipped))) {
            // An item that reports its own damage does so unless a clip around it moved: what it
            // reported is then not what shows.
            if (_scrolling || !kind.damageMoved || !kind.damageMoved(item, s.before, s.now, _damage)) {
                DamageOld(s.before.bounds, s.before.index);
                _damage.Add(s.now.bounds);
            }
        } else if (_scrolling && kind.clip != DrawKind::Clip::Opens) {
            // Unchanged, but the copy moved what it showed inside the clip.
            if (static_cast<std::int32_t>(i) > _scroll.backdrop)
                _damage.Add(s.now.bounds.Intersect(_scroll.rect));
            if (s.before.index > _scroll.oldBackdrop && s.before.bounds.Intersects(_scroll.rect))
                _damage.Add(s.before.bounds.Intersect(_scroll.rect)
                                .Shifted(_scroll.dx, _scroll.dy)
                                .Intersect(_scroll.rect));
        }
    }
    if (!_scrolling) return;
    // What came into view from outside the clip.
    const PixelRect& r = _scroll.rect;
    if (_scroll.dy > 0) _damage.Add({r.x0, r.y0, r.x1, r.y0 + _scroll.dy});
    if (_scroll.dy < 0) _damage.Add({r.x0, r.y1 + _scroll.dy, r.x1, r.y1});
    if (_scroll.dx > 0) _damage.Add({r.x0, r.y0, r.x0 + _scroll.dx, r.y1});
    if (_scroll.dx < 0) _damage.Add({r.x1 + _scroll.dx, r.y0, r.x1, r.y1});
}

void FrameDiff::Sweep(Painter& painter) {
    if (_seenRecords == _records.size()) return;  // every record was seen: nothing is gone
    for (auto it = _records.begin(); it != _records.end();) {
        if (it->second.seen != _frameNumber) {
            DamageOld(it->second.bounds, it->second.index);
            painter.Forget(it->first);
            it = _records.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render

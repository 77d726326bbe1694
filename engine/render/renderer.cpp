/*
 * Turns the difference between draw lists into painting: the diff collects damage, a sliding area
 * is moved by a copy, and the painter redraws the damaged rectangles.
 */
#include "engine/render/renderer.h"

namespace engine::render {

Renderer::Renderer(FontLibrary& fonts, int width, int height) : _painter(fonts, width, height) {
    // Nothing is painted yet, so the first Render covers the whole frame.
    _diff.GetDamage().AddAll();
}

void Renderer::Resize(int width, int height) {
    if (_painter.Resize(width, height)) _diff.GetDamage().AddAll();
}

void Renderer::SetBackground(ui::Color color) {
    if (_painter.SetBackground(color)) _diff.GetDamage().AddAll();
}

bool Renderer::Render(const DrawList& list) {
    _diff.Compare(list, _painter);
    _painter.BeginFrame();
    _stats = {};
    _damaged.clear();
    Damage& damage = _diff.GetDamage();
    const FrameDiff::Scroll* scroll = damage.IsAll() ? nullptr : _diff.Sliding();
    if (damage.IsEmpty() && !scroll) return false;
    if (scroll) {
        // Moved before painting, or the copy would carry freshly painted pixels along with it.
        _stats.pixelsScrolled = _painter.ShiftPixels(scroll->rect, scroll->dx, scroll->dy);
        _damaged.push_back(scroll->rect);
    }
    const std::vector<PixelRect>& rects = damage.Rects(_painter.Width(), _painter.Height());
    for (const PixelRect& r : rects) {
        _stats.itemsDrawn += _painter.PaintAround(list, _diff.Bounds(), _diff.Covers(), r);
        _stats.pixelsDamaged += r.Area();
        // A rectangle inside the moved one is already reported with it.
        if (!scroll || !scroll->rect.Contains(r)) _damaged.push_back(r);
    }
    _stats.rects = static_cast<int>(rects.size());
    damage.Clear();
    _painter.Finish();
    return !_damaged.empty();
}

}  // namespace engine::render

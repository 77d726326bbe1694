// The recycling list. Each frame does one step, never more, so a fast fling spreads its work over
// frames:
//   1. the content below the view's top is shorter than the view   -> add a row at the end
//   2. less than half a view has scrolled past the first live row  -> add a row at the start
//   3. otherwise                                                   -> drop what lies too far out
// A row added or dropped at the start moves every later row by one row height, so the content is
// moved the other way by the same amount. ScrollView::ShiftContent keeps the drag's reference and
// the fling's speed; dragOffset and the restarted drag fold the shift into a drag in progress.
//
// Destroyed cells stay children (and keep answering) until the end-of-frame sweep; the grid
// layout already leaves them out, so the layout after this frame's late update is the new one.
#include "game/progression/infinite_scroll.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/grid_layout.h"

namespace game::progression {

namespace ui = engine::ui;

namespace {

// Copies what places a rectangle in its parent, so a copy sits where its template would.
void CopyLayout(const ui::UiRect& from, ui::UiRect& to) {
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetPivot(from.Pivot());
    to.SetSizeDelta(from.SizeDelta());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
}

bool IsLiveItem(const engine::SceneObject& child) {
    return child.IsActiveSelf();
}

}  // namespace

// ---- InfiniteScroll ------------------------------------------------------------------------------

ui::UiRect& InfiniteScroll::t() const {
    return ViewRect();
}

void InfiniteScroll::OnAwake() {
    if (initOnAwake) Init();
}

void InfiniteScroll::Init() {
    init = true;
    ui::UiRect* c = Content();
    if (!c) {
        engine::Log::Warn(
            engine::Format("progression: InfiniteScroll on '{}' has no content", Owner().Name()));
        return;
    }
    std::vector<engine::Handle<ui::UiRect>> stack;
    for (engine::SceneObject* child : c->Owner().Children()) {
        if (!IsLiveItem(*child)) continue;
        if (auto* r = child->GetComponent<ui::UiRect>()) stack.emplace_back(r);
    }
    for (auto& h : stack) h.Get()->Owner().SetActive(false);
    templateItems.assign(stack.rbegin(), stack.rend());
    const float view = GetDimension(t().Size());
    float sum = 0;
    while (sum < view) {
        const float step = GetSize(NewItemAtEnd());
        if (step <= 0) break;  // a zero-height row would never fill the view
        sum += step;
    }
}

std::vector<ui::UiRect*> InfiniteScroll::CurrentItems() const {
    std::vector<ui::UiRect*> items;
    ui::UiRect* c = Content();
    if (!c) return items;
    for (engine::SceneObject* child : c->Owner().Children())
        if (IsLiveItem(*child))
            if (auto* r = child->GetComponent<ui::UiRect>()) items.push_back(r);
    return items;
}

std::optional<InfiniteScroll::Seen> InfiniteScroll::LookNow() const {
    const ui::UiRect* c = Content();
    if (!c) return std::nullopt;
    return Seen{c->Size(), c->AnchoredPosition(), t().Size(), c->Owner().ChildCount()};
}

double InfiniteScroll::RestSeconds() const {
    const double scroll = ScrollView::RestSeconds();
    if (!init || !Content()) return scroll;
    return _seen && LookNow() == _seen ? scroll : 0;
}

void InfiniteScroll::OnUpdate() {
    if (!init) return;
    _seen = LookNow();
    ui::UiRect* c = Content();
    if (!c) return;
    const float length = GetDimension(c->Size());
    const float position = GetDimension(c->AnchoredPosition());
    const float sign = OneOrMinusOne();
    const float view = GetDimension(t().Size());
    if (view > length - position * sign) {
        NewItemAtEnd();
    } else if (position * sign < 0.5f * view) {
        NewItemAtStart();
    } else {
        RemoveItems();
    }
}

void InfiniteScroll::MoveContent(ui::Vec2 delta) {
    ShiftContent(delta);
    dragOffset += delta;
}

ui::UiRect* InfiniteScroll::InstantiateNextItem(std::int32_t itemType) {
    ui::UiRect* c = Content();
    if (!c || itemType < 0 || itemType >= TemplateCount()) return nullptr;
    ui::UiRect* templ = templateItems[static_cast<std::size_t>(itemType)].Get();
    if (!templ) return nullptr;
    auto* maker = templ->Owner().GetComponent<ItemTemplate>();
    if (!maker || !maker->create) {
        engine::Log::Warn(engine::Format("progression: template '{}' of '{}' cannot be copied",
                                         templ->Owner().Name(), Owner().Name()));
        return nullptr;
    }
    engine::SceneObject& copy = maker->create(c->Owner());
    copy.SetName(templ->Owner().Name());
    ui::UiRect* rect = copy.GetComponent<ui::UiRect>();
    if (!rect) rect = &copy.AddComponent<ui::UiRect>();
    if (copy.Parent() != &c->Owner()) rect->SetParent(&c->Owner(), false);
    CopyLayout(*templ, *rect);
    copy.SetAsLastSibling();
    copy.SetActive(true);
    return rect;
}

void InfiniteScroll::Add(std::int32_t& i) {
    if (++i >= TemplateCount()) i = 0;
}

void InfiniteScroll::Subtract(std::int32_t& i) {
    if (--i < 0) i = std::max(0, TemplateCount() - 1);
}

ui::UiRect* InfiniteScroll::NewItemAtEnd() {
    ui::UiRect* item = InstantiateNextItem(itemTypeEnd);
    Add(itemTypeEnd);
    return item;
}

ui::UiRect* InfiniteScroll::NewItemAtStart() {
    Subtract(itemTypeStart);
    ui::UiRect* item = InstantiateNextItem(itemTypeStart);
    if (!item) return nullptr;
    item->SetAsFirstSibling();
    MoveContent(GetVector(GetSize(item)));
    return item;
}

void InfiniteScroll::RemoveItems() {
    ui::UiRect* c = Content();
    if (!c) return;
    const float view = GetDimension(t().Size());
    for (engine::SceneObject* child : c->Owner().Children()) {
        if (!IsLiveItem(*child)) continue;
        auto* item = child->GetComponent<ui::UiRect>();
        if (!item) continue;
        const float pos = GetPos(*item);
        if (pos > view) {
            child->Destroy();
            MoveContent(GetVector(-GetSize(item)));
            Add(itemTypeStart);
        } else if (pos < -(view + GetSize(item))) {
            child->Destroy();
            Subtract(itemTypeEnd);
        }
    }
}

void InfiniteScroll::OnBeginDrag(ui::PointerEvent& e) {
    dragOffset = {};
    ScrollView::OnBeginDrag(e);
}

void InfiniteScroll::OnDrag(ui::PointerEvent& e) {
    if (dragOffset != ui::Vec2{}) {
        // Re-base the drag on the shifted content so it does not jump under the finger.
        OnEndDrag(e);
        OnBeginDrag(e);
        dragOffset = {};
    }
    ScrollView::OnDrag(e);
}

// ---- InfiniteVerticalGridScroll ------------------------------------------------------------------

ui::GridLayout* InfiniteVerticalGridScroll::Grid() const {
    if (ui::GridLayout* g = _grid.Get()) return g;
    ui::UiRect* c = Content();
    if (!c) return nullptr;
    ui::GridLayout* g = c->Owner().GetComponent<ui::GridLayout>();
    _grid = engine::Handle<ui::GridLayout>(g);
    return g;
}

float InfiniteVerticalGridScroll::RowHeight() const {
    const ui::GridLayout* g = Grid();
    return g ? g->cellSize.y + g->spacing.y : 0.0f;
}

float InfiniteVerticalGridScroll::GetSize(ui::UiRect*) const {
    return RowHeight();
}

float InfiniteVerticalGridScroll::GetPos(ui::UiRect& item) const {
    const ui::UiRect* c = Content();
    return item.AnchoredPosition().y + (c ? c->AnchoredPosition().y : 0.0f);
}

std::int32_t InfiniteVerticalGridScroll::GetHorizontalhorizontalCount() {
    if (horizontalCount != 0) return horizontalCount;
    const ui::GridLayout* g = Grid();
    if (!g) return 0;
    const float step = g->cellSize.x + g->spacing.x;
    if (step <= 0) return 0;
    horizontalCount = static_cast<std::int32_t>(g->Rect().Size().x / step);
    return horizontalCount;
}

void InfiniteVerticalGridScroll::_OnCreatedNewItem(std::int32_t index, ui::UiRect& item) {
    // Index loop: a listener may add another listener.
    for (std::size_t i = 0; i < OnCreatedNewItem.size(); ++i)
        if (OnCreatedNewItem[i]) OnCreatedNewItem[i](index, item);
}

void InfiniteVerticalGridScroll::Add(std::int32_t& i) {
    InfiniteScroll::Add(i);
    ++endViewIndex;
}

void InfiniteVerticalGridScroll::Subtract(std::int32_t& i) {
    InfiniteScroll::Subtract(i);
    --startViewIndex;
}

ui::UiRect* InfiniteVerticalGridScroll::NewItemAtEnd() {
    const std::int32_t perRow = GetHorizontalhorizontalCount();
    ui::UiRect* last = nullptr;
    for (std::int32_t n = 0; n < perRow && endViewIndex <= MaxCount - 1; ++n) {
        ui::UiRect* item = InstantiateNextItem(itemTypeEnd);
        if (!item) break;  // no template to copy: nothing more will come
        _OnCreatedNewItem(endViewIndex, *item);
        Add(itemTypeEnd);
        last = item;
    }
    if (last) Relayout();
    return last;
}

ui::UiRect* InfiniteVerticalGridScroll::NewItemAtStart() {
    const std::int32_t perRow = GetHorizontalhorizontalCount();
    if (perRow <= 0) return nullptr;
    ui::UiRect* last = nullptr;
    for (std::int32_t n = 0; n < perRow && startViewIndex > 0; ++n) {
        Subtract(itemTypeStart);
        ui::UiRect* item = InstantiateNextItem(itemTypeStart);
        if (!item) {
            // No template to copy: take the step back, so the live cells still cover
            // [startViewIndex, endViewIndex).
            InfiniteScroll::Add(itemTypeStart);
            ++startViewIndex;
            break;
        }
        item->SetAsFirstSibling();
        _OnCreatedNewItem(startViewIndex, *item);
        last = item;
    }
    if (!last) return nullptr;
    MoveContent({0.0f, RowHeight()});
    Relayout();
    return last;
}

void InfiniteVerticalGridScroll::RemoveItems() {
    ui::UiRect* c = Content();
    if (!c) return;
    const std::int32_t perRow = GetHorizontalhorizontalCount();
    const float view = GetDimension(t().Size());
    const float row = RowHeight();
    std::int32_t n = 0;
    bool removed = false;
    for (engine::SceneObject* child : c->Owner().Children()) {
        if (!IsLiveItem(*child)) continue;
        auto* item = child->GetComponent<ui::UiRect>();
        // Every live child takes its place in the row count, laid out or not.
        if (!item) {
            ++n;
            continue;
        }
        const float pos = GetPos(*item);
        if (pos > view) {
            child->Destroy();
            if (perRow > 0 && n % perRow == perRow - 1) MoveContent({0.0f, -row});
            InfiniteScroll::Add(itemTypeStart);
            ++startViewIndex;
            removed = true;
        } else if (pos < -(view + row)) {
            child->Destroy();
            InfiniteScroll::Subtract(itemTypeEnd);
            --endViewIndex;
            removed = true;
        }
        ++n;
    }
    if (removed) Relayout();
}

void InfiniteVerticalGridScroll::Relayout() {
    // The grid would place the cells after the late update anyway; placing them now keeps the
    // content's height and the cells' places true for the rest of this frame and the next check.
    if (ui::GridLayout* g = Grid()) g->Apply();
}

}  // namespace game::progression

// InfiniteScroll: a scroll view that keeps only the items near its window alive. Items are made
// from templates just before they scroll into view and destroyed once well out of it, and the
// content is shifted to make up for each change so that nothing jumps. There is no pool: every
// item is new. InfiniteVerticalGridScroll is the vertical grid form with a bounded cell count,
// announcing each new cell with its absolute index so its owner can fill it (the album).
//
// Set-up the code expects (the album builds it so): the content is a child of the view, anchored
// and pivoted at the view's top edge, so content y = 0 shows the first row at the top and a larger
// y has scrolled further down; a GridLayout on the content places the cells from the upper left
// and grows its height with them. The content's active children at Init are the templates; each
// carries an ItemTemplate that makes a copy of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {
class GridLayout;
}

namespace game::progression {

// What a template item carries so the list can copy it: makes one new item under `parent` (the
// copy's components and children included). The list then gives it the template's name and
// layout values and shows it.
class ItemTemplate final : public engine::Component {
public:
    std::function<engine::SceneObject&(engine::SceneObject& parent)> create;
};

class InfiniteScroll : public engine::ui::ScrollView {
public:
    bool initOnAwake = false;  // Init at creation (the album's grid sets it; nothing else calls Init)
    std::vector<engine::Handle<engine::ui::UiRect>> templateItems;
    std::int32_t itemTypeStart = 0;  // template of the next item made at the start
    std::int32_t itemTypeEnd = 0;    // template of the next item made at the end
    bool init = false;
    engine::ui::Vec2 dragOffset;  // content shifts made during the current drag

    // The view's own rectangle.
    engine::ui::UiRect& t() const;
    // Takes the templates (the content's active children, hidden from now on) and fills the
    // first screen.
    void Init();
    // The content's active children in child order; those destroyed this frame still count.
    std::vector<engine::ui::UiRect*> CurrentItems() const;

    void OnBeginDrag(engine::ui::PointerEvent& e) override;
    void OnDrag(engine::ui::PointerEvent& e) override;

protected:
    void OnAwake() override;
    void OnUpdate() override;
    // Besides the scroll view's own rest: the list fills or trims itself an item a frame until
    // its content, its place and the view are as its last update found them.
    double RestSeconds() const override;

    // The axis: length one creation step adds, a vector's component along it, the axis vector of
    // a length, an item's place relative to the view, and the axis's sign.
    virtual float GetSize(engine::ui::UiRect* item) const = 0;
    virtual float GetDimension(engine::ui::Vec2 v) const = 0;
    virtual engine::ui::Vec2 GetVector(float value) const = 0;
    virtual float GetPos(engine::ui::UiRect& item) const = 0;
    virtual float OneOrMinusOne() const = 0;

    virtual void RemoveItems();
    // Both return the (last) item made, or nullptr when none was.
    virtual engine::ui::UiRect* NewItemAtStart();
    virtual engine::ui::UiRect* NewItemAtEnd();
    virtual engine::ui::UiRect* InstantiateNextItem(std::int32_t itemType);
    virtual void Subtract(std::int32_t& i);
    virtual void Add(std::int32_t& i);

    // Moves the content along with the drag bookkeeping.
    void MoveContent(engine::ui::Vec2 delta);
    engine::ui::UiRect* Content() const { return content.Get(); }
    std::int32_t TemplateCount() const { return static_cast<std::int32_t>(templateItems.size()); }

private:
    // What the last update looked at: the content's size, place and items, and the view's size.
    struct Seen {
        engine::ui::Vec2 size, position, view;
        std::size_t items = 0;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> LookNow() const;
    std::optional<Seen> _seen;
};

class InfiniteVerticalGridScroll final : public InfiniteScroll {
public:
    using CreatedListener = std::function<void(std::int32_t index, engine::ui::UiRect& item)>;

    std::int32_t MaxCount = 100;      // cells 0 .. MaxCount - 1; bounds later creations at the end
    std::int32_t startViewIndex = 0;  // first live cell
    std::int32_t endViewIndex = 0;    // one past the last live cell
    std::vector<CreatedListener> OnCreatedNewItem;  // told about every new cell
    std::int32_t horizontalCount = 0;               // cells per row, 0 until known

    // Cells per row: the grid's width over one cell and its spacing, kept once it is not 0.
    std::int32_t GetHorizontalhorizontalCount();
    // Cell height plus vertical spacing.
    float RowHeight() const;

protected:
    float GetSize(engine::ui::UiRect* item) const override;
    float GetDimension(engine::ui::Vec2 v) const override { return v.y; }
    engine::ui::Vec2 GetVector(float value) const override { return {0.0f, value}; }
    float GetPos(engine::ui::UiRect& item) const override;
    float OneOrMinusOne() const override { return 1.0f; }

    void RemoveItems() override;
    engine::ui::UiRect* NewItemAtStart() override;
    engine::ui::UiRect* NewItemAtEnd() override;
    void Subtract(std::int32_t& i) override;
    void Add(std::int32_t& i) override;

private:
    engine::ui::GridLayout* Grid() const;
    void _OnCreatedNewItem(std::int32_t index, engine::ui::UiRect& item);
    void Relayout();
    mutable engine::Handle<engine::ui::GridLayout> _grid;
};

}  // namespace game::progression

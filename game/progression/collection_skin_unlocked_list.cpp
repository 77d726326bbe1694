/*
 * Keeps the unlocked ids in memory and mirrors them to the preferences as text. The start hook
 * parses the stored text once; after that, the list in memory is what gets searched, extended and
 * written back whole.
 */
#include "game/progression/collection_skin_unlocked_list.h"

#include <algorithm>
#include <charconv>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"

namespace game::progression {

namespace {

engine::prefs::PrefsStore& Prefs() {
    return engine::Service<engine::prefs::PrefsStore>::Get();
}

}  // namespace

void CollectionSkinUnlockedList::OnStart() {
    _ids = Parse(Prefs().GetString(Key(), DEFAULT_TEXT), Key());
}

std::vector<std::int32_t> CollectionSkinUnlockedList::Parse(const std::string& text, const std::string& key) {
    std::vector<std::int32_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no further comma, find returns npos, which min turns into the text's end. For
        // "0,3,7" the pieces end at 1, 3 and 5; start then becomes 6, past the size of 5, and the
        // loop stops.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        std::int32_t id = 0;
        const auto r = std::from_chars(first, last, id);
        // The pointer check rejects pieces with trailing characters, such as "3x"; the error check
        // rejects empty and overflowing ones.
        if (r.ec == std::errc() && r.ptr == last)
            ids.push_back(id);
        else
            engine::Log::Warn(engine::Format("progression: '{}' holds '{}', which is not an id; skipped", key,
                                             std::string(first, last)));
        start = end + 1;
    }
    return ids;
}

std::string CollectionSkinUnlockedList::Join(const std::vector<std::int32_t>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(ids[i]);
    }
    return text;
}

void CollectionSkinUnlockedList::Add(std::int32_t id) {
    if (std::find(_ids.begin(), _ids.end(), id) != _ids.end()) return;
    _ids.push_back(id);
    Prefs().SetString(Key(), Join(_ids));
    // Raised last, so listeners find the id already listed and stored.
    _added.OnNext(id);
}

}  // namespace game::progression

// Stores a whole list or dictionary as one text value: the runtime's binary form of the object
// graph, Base64 of the whole (zero-padded) buffer, exactly as earlier builds stored it, so a
// player's saved pen-skin unlocks keep loading. Writes don't flush; the frame loop does.
//
// Loads hand objects out by shared_ptr so that "the default when the key is absent" is the very
// object the caller passed in, not a copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/result.h"
#include "engine/core/service.h"
#include "engine/prefs/nrbf.h"
#include "engine/prefs/prefs_store.h"

namespace game::values {

template <class K, class V>
using Dictionary = engine::prefs::NrbfDictionary<K, V>;
template <class T>
using List = engine::prefs::NrbfList<T>;

class PrefsUtility {
public:
    PrefsUtility() = delete;

    // Writes the serialised list under key.
    template <class T>
    static void SaveList(std::string_view key, const List<T>& list) {
        Save(key, engine::prefs::NrbfValue(list));
    }
    // Logs "SaveDict: " and the text form of the key collection, then writes the serialised
    // dictionary under key.
    template <class K, class V>
    static void SaveDict(std::string_view key, const Dictionary<K, V>& dictionary) {
        engine::Log::Info("SaveDict: " + KeyCollectionText<K, V>());
        Save(key, engine::prefs::NrbfValue(dictionary));
    }

    // The stored list or dictionary under key; defaultValue itself when the key is absent. A stored
    // text that is damaged or holds another type is an error naming the key (the default is only
    // for an absent key).
    template <class T>
    static engine::Result<std::shared_ptr<List<T>>> LoadList(std::string_view key,
                                                             std::shared_ptr<List<T>> defaultValue) {
        return Load(key, std::move(defaultValue));
    }
    template <class K, class V>
    static engine::Result<std::shared_ptr<Dictionary<K, V>>> LoadDict(
        std::string_view key, std::shared_ptr<Dictionary<K, V>> defaultValue) {
        return Load(key, std::move(defaultValue));
    }

    // The two halves of the stored form.
    static std::string Serialize(const engine::prefs::NrbfValue& obj) {
        return engine::prefs::EncodeNrbf(obj);
    }
    template <class T>
    static engine::Result<T> Deserialize(std::string_view text) {
        return engine::prefs::DecodeNrbfAs<T>(text);
    }

    // What the runtime prints for a dictionary's Keys: its type name, e.g.
    // "System.Collections.Generic.Dictionary`2+KeyCollection[System.Int32,System.Boolean]".
    template <class K, class V>
    static std::string KeyCollectionText() {
        return "System.Collections.Generic.Dictionary`2+KeyCollection[" + std::string(RuntimeName<K>()) +
               "," + std::string(RuntimeName<V>()) + "]";
    }

private:
    template <class T>
    static constexpr std::string_view RuntimeName() {
        if constexpr (std::is_same_v<T, bool>)
            return "System.Boolean";
        else if constexpr (std::is_same_v<T, std::string>)
            return "System.String";
        else
            return "System.Int32";
    }

    static engine::prefs::PrefsStore& Prefs() { return engine::Service<engine::prefs::PrefsStore>::Get(); }

    static void Save(std::string_view key, const engine::prefs::NrbfValue& value) {
        Prefs().SetString(key, Serialize(value));
    }

    template <class T>
    static engine::Result<std::shared_ptr<T>> Load(std::string_view key, std::shared_ptr<T> defaultValue) {
        const engine::prefs::PrefsValue* stored = Prefs().Find(key);
        if (!stored) return defaultValue;
        const std::string* text = std::get_if<std::string>(stored);
        if (!text)
            return engine::Error(engine::Format("prefs: key '{}' holds {}, not a stored text", key,
                                                engine::prefs::ToString(engine::prefs::TypeOf(*stored))));
        engine::Result<T> value = Deserialize<T>(*text);
        if (!value) return engine::Error(engine::Format("prefs: key '{}': {}", key, value.error()));
        return std::make_shared<T>(std::move(value).value());
    }
};

}  // namespace game::values

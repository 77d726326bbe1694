// The dictionary and list that the stored-text codec reads and writes. They behave like the
// runtime's generic Dictionary and List as far as the stored form can tell: entries enumerate in
// insertion order with removed slots reused, and each keeps the modification count and the bucket
// (or item) capacity that the stored records carry, so what we write matches what the runtime
// writes for the same history of calls.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::prefs {

// The runtime's bucket-count rule: the smallest "hash prime" at or above min.
std::int32_t NrbfHashPrime(std::int64_t min);
// The bucket count a full dictionary of count entries grows to.
std::int32_t NrbfExpandPrime(std::int32_t count);

template <class K, class V>
class NrbfDictionary {
public:
    struct Entry {
        K key;
        V value;
    };

    NrbfDictionary() = default;
    // Adds the pairs in order, as a collection initializer does; a repeated key is dropped.
    NrbfDictionary(std::initializer_list<std::pair<K, V>> pairs) {
        for (const auto& [key, value] : pairs) Add(key, value);
    }
    // A dictionary as a stored text restores it: hashSize buckets, no entries yet.
    static NrbfDictionary WithBuckets(std::int32_t hashSize) {
        assert(hashSize >= 0 && "NrbfDictionary::WithBuckets: a bucket count is never negative");
        NrbfDictionary d;
        d._buckets = hashSize;
        return d;
    }

    // Adds a new key; false (and no change) when the key is there already.
    bool Add(const K& key, V value) {
        if (_index.contains(key)) return false;
        Insert(key, std::move(value));
        return true;
    }
    // dictionary[key] = value: adds or overwrites.
    void Set(const K& key, V value) {
        if (auto it = _index.find(key); it != _index.end()) {
            _entries[static_cast<std::size_t>(it->second)].value = std::move(value);
            ++_version;
            return;
        }
        Insert(key, std::move(value));
    }
    bool Remove(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        const std::int32_t slot = it->second;
        _index.erase(it);
        _entries[static_cast<std::size_t>(slot)] = Entry{};
        _next[static_cast<std::size_t>(slot)] = _freeList;
        _freeList = slot;
        ++_freeCount;
        ++_version;
        return true;
    }
    // Empties the dictionary; the buckets stay, so the stored form still lists an (empty) array.
    void Clear() {
        if (_entries.empty()) return;
        _entries.clear();
        _next.clear();
        _index.clear();
        _freeList = -1;
        _freeCount = 0;
        ++_version;
    }

    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[static_cast<std::size_t>(it->second)].value;
    }
    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[static_cast<std::size_t>(it->second)].value;
    }
    bool ContainsKey(const K& key) const { return _index.contains(key); }
    std::int32_t Count() const { return static_cast<std::int32_t>(_entries.size()) - _freeCount; }
    bool Empty() const { return Count() == 0; }

    // What the stored form records: the modification count and the bucket count (0 until the
    // first insert).
    std::int32_t Version() const { return _version; }
    std::int32_t HashSize() const { return _buckets; }
    void RestoreVersion(std::int32_t version) { _version = version; }

    // Iterates the entries in the runtime's enumeration order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;
        Iterator() = default;
        Iterator(const NrbfDictionary* d, std::size_t i) : _d(d), _i(i) { Skip(); }
        reference operator*() const { return _d->_entries[_i]; }
        pointer operator->() const { return &_d->_entries[_i]; }
        Iterator& operator++() {
            ++_i;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& o) const { return _i == o._i; }

    private:
        void Skip() {
            while (_i < _d->_next.size() && _d->_next[_i] != LIVE) ++_i;
        }
        const NrbfDictionary* _d = nullptr;
        std::size_t _i = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, _entries.size()); }

    // Same keys with the same values; entry order and bookkeeping do not count.
    friend bool operator==(const NrbfDictionary& a, const NrbfDictionary& b) {
        if (a.Count() != b.Count()) return false;
        for (const Entry& e : a) {
            const V* other = b.Find(e.key);
            if (!other || !(*other == e.value)) return false;
        }
        return true;
    }

private:
    static constexpr std::int32_t LIVE = -2;

    void Insert(const K& key, V value) {
        if (_buckets == 0) _buckets = NrbfHashPrime(0);
        std::int32_t slot;
        if (_freeCount > 0) {
            slot = _freeList;
            _freeList = _next[static_cast<std::size_t>(slot)];
            --_freeCount;
            _entries[static_cast<std::size_t>(slot)] = Entry{key, std::move(value)};
            _next[static_cast<std::size_t>(slot)] = LIVE;
        } else {
            const auto used = static_cast<std::int32_t>(_entries.size());
            if (used == _buckets) _buckets = NrbfExpandPrime(used);
            slot = used;
            _entries.push_back(Entry{key, std::move(value)});
            _next.push_back(LIVE);
        }
        _index.emplace(key, slot);
        ++_version;
    }

    std::vector<Entry> _entries;      // every slot ever used; free ones hold a default entry
    std::vector<std::int32_t> _next;  // LIVE, or the next free slot (-1 ends the free list)
    std::unordered_map<K, std::int32_t> _index;
    std::int32_t _freeList = -1;
    std::int32_t _freeCount = 0;
    std::int32_t _version = 0;
    std::int32_t _buckets = 0;
};

// The generic list: the items in order, the capacity of its backing array and its modification
// count. The stored form keeps the whole backing array; only the first Count() items belong to the
// list.
template <class T>
class NrbfList {
public:
    NrbfList() = default;
    NrbfList(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }
    // A list as a stored text restores it.
    static NrbfList Restore(std::vector<T> items, std::int32_t capacity, std::int32_t version) {
        assert(capacity >= static_cast<std::int32_t>(items.size()) &&
               "NrbfList::Restore: capacity below size");
        NrbfList list;
        list._items = std::move(items);
        list._capacity = capacity;
        list._version = version;
        return list;
    }

    void Add(T item) {
        const auto size = static_cast<std::int32_t>(_items.size());
        if (size == _capacity) _capacity = _capacity == 0 ? 4 : _capacity * 2;
        _items.push_back(std::move(item));
        ++_version;
    }

    const std::vector<T>& Items() const { return _items; }
    std::int32_t Count() const { return static_cast<std::int32_t>(_items.size()); }
    std::int32_t Capacity() const { return _capacity; }
    std::int32_t Version() const { return _version; }

    friend bool operator==(const NrbfList& a, const NrbfList& b) { return a._items == b._items; }

private:
    std::vector<T> _items;
    std::int32_t _capacity = 0;
    std::int32_t _version = 0;
};

}  // namespace engine::prefs

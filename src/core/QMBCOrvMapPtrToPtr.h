#pragma once
// A key-to-object map with the semantics of the platform's mutable
// dictionary: keys are copied, values are shared (retained), text keys
// compare by content and pointer keys by address.
//
// Iteration order (GetAllKey, GetAllValue) is insertion order; replacing the
// value of a key keeps the key's place, removing and re-adding moves it last.
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

// A dictionary key: a text or a raw pointer value. A char pointer is always
// taken as text; any other pointer is a pointer-value key.
class QMBMapKey {
public:
    QMBMapKey(std::string text) : m_value(std::move(text)) {}
    QMBMapKey(std::string_view text) : m_value(std::string(text)) {}
    QMBMapKey(const char* text) : m_value(std::string(text ? text : "")) {}
    QMBMapKey(const void* pointer) : m_value(pointer) {}
    QMBMapKey(std::nullptr_t) = delete;  // text or pointer? say which

    bool IsText() const { return std::holds_alternative<std::string>(m_value); }
    // The text of a text key, else empty.
    const std::string& Text() const;
    // The address of a pointer key, else nullptr.
    const void* Pointer() const;

    bool operator==(const QMBMapKey& other) const = default;

    struct Hash {
        std::size_t operator()(const QMBMapKey& key) const {
            return std::hash<std::variant<std::string, const void*>>{}(key.m_value);
        }
    };

private:
    std::variant<std::string, const void*> m_value;
};

inline const std::string& QMBMapKey::Text() const {
    static const std::string empty;
    const std::string* text = std::get_if<std::string>(&m_value);
    return text ? *text : empty;
}

inline const void* QMBMapKey::Pointer() const {
    const void* const* pointer = std::get_if<const void*>(&m_value);
    return pointer ? *pointer : nullptr;
}

template <class V>
class QMBCOrvMapPtrToPtr {
public:
    using Value = std::shared_ptr<V>;

    QMBCOrvMapPtrToPtr() = default;
    QMBCOrvMapPtrToPtr(const QMBCOrvMapPtrToPtr& other) : OrvNsMDict(other.OrvNsMDict) { Reindex(); }
    QMBCOrvMapPtrToPtr& operator=(const QMBCOrvMapPtrToPtr& other) {
        if (this != &other) {
            OrvNsMDict = other.OrvNsMDict;
            Reindex();
        }
        return *this;
    }
    // Moving a list keeps its iterators valid, so the index moves along.
    QMBCOrvMapPtrToPtr(QMBCOrvMapPtrToPtr&&) noexcept = default;
    QMBCOrvMapPtrToPtr& operator=(QMBCOrvMapPtrToPtr&&) noexcept = default;

    std::size_t GetCount() const { return OrvNsMDict.size(); }
    std::size_t GetSize() const { return OrvNsMDict.size(); }
    bool IsEmpty() const { return OrvNsMDict.empty(); }

    // The value under the key, or nullptr.
    Value GetAt(const QMBMapKey& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second->second;
    }
    // The value under a NUL-terminated UTF-8 text key, or nullptr.
    Value GetValueAt(const char* key) const {
        if (key == nullptr) return nullptr;
        return GetAt(QMBMapKey(key));
    }
    // Whether a value is stored; nothing is written through rValue.
    bool Lookup(const char* key, const void* /*rValue*/ = nullptr) const {
        return GetValueAt(key) != nullptr;
    }
    bool Lookup2(const QMBMapKey& key, const void* /*rValue*/ = nullptr) const {
        return GetAt(key) != nullptr;
    }

    // Stores the value, replacing an earlier one. The dictionary cannot hold
    // none, so storing nullptr removes the key.
    void SetAt(const QMBMapKey& key, Value newValue) {
        if (!newValue) {
            RemoveKey(key);
            return;
        }
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            it->second->second = std::move(newValue);
            return;
        }
        OrvNsMDict.emplace_back(key, std::move(newValue));
        m_index.emplace(key, std::prev(OrvNsMDict.end()));
    }
    // Stores a raw pointer under a raw pointer key; note the order, value
    // first. The value is not owned by the map.
    void SetAt2(V* newValue, const void* key) {
        SetAt(QMBMapKey(key), newValue ? Value(Value(), newValue) : nullptr);
    }

    // Always true, present or not.
    bool RemoveKey(const QMBMapKey& key) {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            OrvNsMDict.erase(it->second);
            m_index.erase(it);
        }
        return true;
    }
    void RemoveAll() {
        m_index.clear();
        OrvNsMDict.clear();
    }
    // Values are released with their entries; nothing else to free.
    void FreeAllObjects() {}

    // All keys or values in insertion order; none when the map is empty.
    std::optional<std::vector<QMBMapKey>> GetAllKey() const {
        if (OrvNsMDict.empty()) return std::nullopt;
        std::vector<QMBMapKey> keys;
        keys.reserve(OrvNsMDict.size());
        for (const auto& entry : OrvNsMDict) keys.push_back(entry.first);
        return keys;
    }
    std::optional<std::vector<Value>> GetAllValue() const {
        if (OrvNsMDict.empty()) return std::nullopt;
        std::vector<Value> values;
        values.reserve(OrvNsMDict.size());
        for (const auto& entry : OrvNsMDict) values.push_back(entry.second);
        return values;
    }

private:
    using Entries = std::list<std::pair<QMBMapKey, Value>>;

    void Reindex() {
        m_index.clear();
        for (auto it = OrvNsMDict.begin(); it != OrvNsMDict.end(); ++it) m_index.emplace(it->first, it);
    }

    Entries OrvNsMDict;
    // Finds entries of OrvNsMDict by key.
    std::unordered_map<QMBMapKey, typename Entries::iterator, QMBMapKey::Hash> m_index;
};

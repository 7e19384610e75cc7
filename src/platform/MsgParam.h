#pragma once
// A message parameter: a number or a typed object pointer. Where the old
// desktop code squeezed pointers into 32-bit words, this keeps the full
// pointer and its type, so "is the parameter a report descriptor" is a real check.
#include <cstdint>
#include <typeinfo>

namespace platform {

class MsgParam {
public:
    MsgParam() = default;
    MsgParam(std::int64_t number) : m_number(number) {}  // NOLINT: numbers convert freely
    MsgParam(int number) : m_number(number) {}           // NOLINT
    MsgParam(std::uint32_t number) : m_number(number) {}  // NOLINT
    template <class T>
    MsgParam(T* object) : m_object(const_cast<void*>(static_cast<const void*>(object))), m_type(&typeid(T)) {}  // NOLINT

    bool isObject() const { return m_type != nullptr; }
    bool isNull() const { return !m_type && m_number == 0; }
    // The number; 0 for an object.
    std::int64_t number() const { return m_number; }
    // The object when it was given as exactly this type, else nullptr.
    template <class T>
    T* as() const {
        return (m_type && *m_type == typeid(T)) ? static_cast<T*>(m_object) : nullptr;
    }
    template <class T>
    bool is() const {
        return as<T>() != nullptr;
    }

    friend bool operator==(const MsgParam& a, const MsgParam& b) {
        return a.m_number == b.m_number && a.m_object == b.m_object &&
               (a.m_type == b.m_type || (a.m_type && b.m_type && *a.m_type == *b.m_type));
    }

private:
    std::int64_t m_number = 0;
    void* m_object = nullptr;
    const std::type_info* m_type = nullptr;
};

}  // namespace platform

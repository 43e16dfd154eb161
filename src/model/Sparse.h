/*
 * Holds an optional value in a single unique_ptr, so an absent value costs one pointer instead of
 * the full size of T. Copying duplicates the held object, so two copies never share it. Moving
 * hands the pointer over and leaves the source empty. Equality compares held values, not
 * addresses.
 */
#pragma once

#include "core/SparseList.h"

#include <memory>
#include <optional>
#include <utility>

namespace model {

using core::SparseList;

// A value that most values leave out, held in one pointer that is null without it: a std::optional of a person
// costs each of the window's events the person's whole size.
template <typename T>
class SparseValue {
public:
    SparseValue() = default;
    SparseValue(std::nullopt_t) {}
    SparseValue(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    SparseValue(const std::optional<T>& value) : m_value(value ? std::make_unique<T>(*value) : nullptr) {}
    // Makes a fresh copy of the held object; a changed copy never affects the original.
    SparseValue(const SparseValue& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    // A defaulted move of the unique_ptr leaves the moved-from value empty.
    SparseValue(SparseValue&&) noexcept = default;
    SparseValue& operator=(const SparseValue& other) {
        // Skipped on self-assignment, so the held object is never reset while being copied from.
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    SparseValue& operator=(SparseValue&&) noexcept = default;
    ~SparseValue() = default;

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    // Requires has_value(); dereferencing an empty value dereferences a null pointer.
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T* operator->() const { return m_value.get(); }
    T* operator->() { return m_value.get(); }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    void reset() { m_value.reset(); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const SparseValue& a, const SparseValue& b) {
        // Two empty values are equal, an empty value never equals a set one, and two set values
        // compare their contents.
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const SparseValue& a, std::nullopt_t) { return !a.has_value(); }

private:
    std::unique_ptr<T> m_value;
};

}  // namespace model

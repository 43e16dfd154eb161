#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace model {

// A short list that most values leave empty, held in one pointer that is null while it is empty, its length and
// items in one block: the window holds tens of thousands of events, and a std::vector costs each of them three
// pointers, and one with items a block for the vector besides the items' own.
template <typename T>
class SparseList {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(size_t),
                  "items are copied as bytes after the length");

public:
    using value_type = T;
    using const_iterator = const T*;
    using iterator = const T*;

    SparseList() = default;
    SparseList(std::initializer_list<T> values) : SparseList(values.begin(), values.size()) {}
    // Implicit: it stands where a vector stood.
    SparseList(const std::vector<T>& values) : SparseList(values.data(), values.size()) {}
    SparseList(const SparseList& other) : SparseList(other.data(), other.size()) {}
    SparseList(SparseList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SparseList& operator=(const SparseList& other) {
        if (this != &other)
            *this = SparseList(other);
        return *this;
    }
    SparseList& operator=(SparseList&& other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SparseList() { std::free(m_block); }

    bool empty() const { return !m_block; }
    size_t size() const { return m_block ? *static_cast<const size_t*>(m_block) : 0; }
    const T* data() const {
        return m_block ? reinterpret_cast<const T*>(static_cast<const std::byte*>(m_block) + sizeof(size_t)) : nullptr;
    }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& front() const { return data()[0]; }
    const T& back() const { return data()[size() - 1]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void clear() {
        std::free(m_block);
        m_block = nullptr;
    }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SparseList& a, const SparseList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SparseList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    SparseList(const T* items, size_t count) {
        if (count == 0)
            return;
        m_block = allocate(count);
        std::memcpy(static_cast<std::byte*>(m_block) + sizeof(size_t), items, count * sizeof(T));
    }
    // A block for `count` items, its length set.
    static void* allocate(size_t count) {
        void* block = std::malloc(sizeof(size_t) + count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        *static_cast<size_t*>(block) = count;
        return block;
    }

    void* m_block = nullptr;
};

// A value that most values leave out, held in one pointer that is null without it: a std::optional of a person
// costs each of the window's events the person's whole size.
template <typename T>
class SparseValue {
public:
    SparseValue() = default;
    SparseValue(std::nullopt_t) {}
    SparseValue(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    SparseValue(const std::optional<T>& value) : m_value(value ? std::make_unique<T>(*value) : nullptr) {}
    SparseValue(const SparseValue& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    SparseValue(SparseValue&&) noexcept = default;
    SparseValue& operator=(const SparseValue& other) {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    SparseValue& operator=(SparseValue&&) noexcept = default;
    ~SparseValue() = default;

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T* operator->() const { return m_value.get(); }
    T* operator->() { return m_value.get(); }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    void reset() { m_value.reset(); }
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const SparseValue& a, const SparseValue& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const SparseValue& a, std::nullopt_t) { return !a.has_value(); }

private:
    std::unique_ptr<T> m_value;
};

}  // namespace model

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

// A short list that most values leave empty, held in one pointer that is null while it is empty, its length and
// items in one block: the app holds tens of thousands of events, parsed and shown, and a std::vector costs each of
// them three pointers, and one with items a block for the vector besides the items' own.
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

}  // namespace core

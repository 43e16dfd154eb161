#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace model {

// A list that most values leave empty, held in one pointer that is null while it is empty: the window holds tens of
// thousands of events, and an empty std::vector costs each of them three pointers.
template <typename T>
class SparseList {
public:
    SparseList() = default;
    SparseList(std::initializer_list<T> values) : SparseList(std::vector<T>(values)) {}
    // Implicit: it stands where a vector stood.
    SparseList(std::vector<T> values) {
        if (!values.empty())
            m_values = std::make_unique<std::vector<T>>(std::move(values));
    }
    SparseList(const SparseList& other)
        : m_values(other.m_values ? std::make_unique<std::vector<T>>(*other.m_values) : nullptr) {}
    SparseList(SparseList&&) noexcept = default;
    SparseList& operator=(const SparseList& other) {
        if (this != &other)
            m_values = other.m_values ? std::make_unique<std::vector<T>>(*other.m_values) : nullptr;
        return *this;
    }
    SparseList& operator=(SparseList&&) noexcept = default;
    ~SparseList() = default;

    bool empty() const { return !m_values; }
    size_t size() const { return m_values ? m_values->size() : 0; }
    const T* data() const { return m_values ? m_values->data() : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& front() const { return m_values->front(); }
    const T& back() const { return m_values->back(); }
    const T& operator[](size_t i) const { return (*m_values)[i]; }

    void push_back(T value) {
        if (!m_values)
            m_values = std::make_unique<std::vector<T>>();
        m_values->push_back(std::move(value));
    }
    void clear() { m_values.reset(); }
    std::vector<T> toVector() const { return m_values ? *m_values : std::vector<T>(); }

    friend bool operator==(const SparseList& a, const SparseList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::unique_ptr<std::vector<T>> m_values;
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

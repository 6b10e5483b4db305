#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A vector kept sorted by Compare, without duplicates: a compact set with binary-search lookups.
// Lookups take any key type that Compare can order against a value (vector_map relies on this).
template<typename Value, typename Compare = std::less<Value>, typename Allocator = stl_allocator<Value, kMemSTL>>
class sorted_vector
{
public:
    typedef std::vector<Value, Allocator> container;
    typedef Value value_type;
    typedef Compare value_compare;
    typedef typename container::iterator iterator;
    typedef typename container::const_iterator const_iterator;
    typedef typename container::size_type size_type;

    explicit sorted_vector(const Compare& compare = Compare(), const Allocator& allocator = Allocator())
        : m_Compare(compare)
        , m_Data(allocator)
    {
    }

    // Inserts at the lower bound unless an equal value is there; answers the position and
    // whether the value was inserted.
    std::pair<iterator, bool> insert_one(const Value& value)
    {
        iterator position = lower_bound(value);
        if (position != m_Data.end() && !m_Compare(value, *position))
            return std::make_pair(position, false);
        return std::make_pair(m_Data.insert(position, value), true);
    }

    template<typename Key>
    iterator lower_bound(const Key& key)
    {
        return std::lower_bound(m_Data.begin(), m_Data.end(), key, m_Compare);
    }
    template<typename Key>
    const_iterator lower_bound(const Key& key) const
    {
        return std::lower_bound(m_Data.begin(), m_Data.end(), key, m_Compare);
    }
    template<typename Key>
    iterator upper_bound(const Key& key)
    {
        return std::upper_bound(m_Data.begin(), m_Data.end(), key, m_Compare);
    }
    template<typename Key>
    const_iterator upper_bound(const Key& key) const
    {
        return std::upper_bound(m_Data.begin(), m_Data.end(), key, m_Compare);
    }

    template<typename Key>
    iterator find(const Key& key)
    {
        iterator position = lower_bound(key);
        return position != m_Data.end() && !m_Compare(key, *position) ? position : m_Data.end();
    }
    template<typename Key>
    const_iterator find(const Key& key) const
    {
        const_iterator position = lower_bound(key);
        return position != m_Data.end() && !m_Compare(key, *position) ? position : m_Data.end();
    }
    template<typename Key>
    size_type count(const Key& key) const
    {
        return find(key) != m_Data.end() ? 1 : 0;
    }

    template<typename Key>
    size_type erase_one(const Key& key)
    {
        iterator position = find(key);
        if (position == m_Data.end())
            return 0;
        m_Data.erase(position);
        return 1;
    }
    iterator erase(iterator position) { return m_Data.erase(position); }
    iterator erase(iterator first, iterator last) { return m_Data.erase(first, last); }

    // Appends without keeping the order; sort_clear_duplicates restores it.
    void push_unsorted(const Value& value) { m_Data.push_back(value); }

    // Stable sort, then keeps the first of each run of equal values.
    void sort_clear_duplicates()
    {
        std::stable_sort(m_Data.begin(), m_Data.end(), m_Compare);
        const Compare& compare = m_Compare;
        iterator last = std::unique(m_Data.begin(), m_Data.end(),
            [&compare](const Value& a, const Value& b) { return !compare(a, b) && !compare(b, a); });
        m_Data.erase(last, m_Data.end());
    }

    void clear() { m_Data.clear(); }
    void reserve(size_type count) { m_Data.reserve(count); }
    void swap(sorted_vector& other)
    {
        std::swap(m_Compare, other.m_Compare);
        m_Data.swap(other.m_Data);
    }

    size_type size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    iterator begin() { return m_Data.begin(); }
    iterator end() { return m_Data.end(); }
    const_iterator begin() const { return m_Data.begin(); }
    const_iterator end() const { return m_Data.end(); }
    Value& operator[](size_type index) { return m_Data[index]; }
    const Value& operator[](size_type index) const { return m_Data[index]; }

    const Compare& value_comp() const { return m_Compare; }
    container& get_vector() { return m_Data; }
    const container& get_vector() const { return m_Data; }

private:
    Compare m_Compare;
    container m_Data;
};

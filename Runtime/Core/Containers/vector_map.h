#pragma once

#include "Runtime/Core/Containers/sorted_vector.h"

#include <utility>

// A map stored as a sorted vector of (key, value) pairs ordered by key: compact, cache-friendly,
// binary-search lookups, no per-node allocation.
template<typename Key, typename Mapped, typename Compare = std::less<Key>,
    typename Allocator = stl_allocator<std::pair<Key, Mapped>, kMemSTL>>
class vector_map
{
public:
    typedef Key key_type;
    typedef Mapped mapped_type;
    typedef std::pair<Key, Mapped> value_type;
    typedef Compare key_compare;

    // Orders pairs by key, and pairs against bare keys for the lookups.
    class value_compare
    {
    public:
        explicit value_compare(const Compare& compare = Compare())
            : m_KeyCompare(compare)
        {
        }
        bool operator()(const value_type& a, const value_type& b) const { return m_KeyCompare(a.first, b.first); }
        bool operator()(const value_type& a, const Key& b) const { return m_KeyCompare(a.first, b); }
        bool operator()(const Key& a, const value_type& b) const { return m_KeyCompare(a, b.first); }

    private:
        Compare m_KeyCompare;
    };

    typedef sorted_vector<value_type, value_compare, Allocator> storage;
    typedef typename storage::iterator iterator;
    typedef typename storage::const_iterator const_iterator;
    typedef typename storage::size_type size_type;

    explicit vector_map(const Compare& compare = Compare(), const Allocator& allocator = Allocator())
        : m_Data(value_compare(compare), allocator)
    {
    }

    std::pair<iterator, bool> insert_one(const value_type& value) { return m_Data.insert_one(value); }
    std::pair<iterator, bool> insert(const value_type& value) { return m_Data.insert_one(value); }

    // Finds the key or inserts it with a value-initialised mapped value.
    Mapped& operator[](const Key& key)
    {
        iterator position = m_Data.lower_bound(key);
        if (position == m_Data.end() || m_Data.value_comp()(key, *position))
            position = m_Data.get_vector().insert(position, value_type(key, Mapped()));
        return position->second;
    }

    iterator find(const Key& key) { return m_Data.find(key); }
    const_iterator find(const Key& key) const { return m_Data.find(key); }
    iterator lower_bound(const Key& key) { return m_Data.lower_bound(key); }
    const_iterator lower_bound(const Key& key) const { return m_Data.lower_bound(key); }
    iterator upper_bound(const Key& key) { return m_Data.upper_bound(key); }
    const_iterator upper_bound(const Key& key) const { return m_Data.upper_bound(key); }
    size_type count(const Key& key) const { return m_Data.count(key); }

    size_type erase(const Key& key) { return m_Data.erase_one(key); }
    iterator erase(iterator position) { return m_Data.erase(position); }
    iterator erase(iterator first, iterator last) { return m_Data.erase(first, last); }

    // Appends without keeping the order; sort_clear_duplicates restores it, keeping the first
    // pair pushed for each key.
    void push_unsorted(const Key& key, const Mapped& value) { m_Data.push_unsorted(value_type(key, value)); }
    void sort_clear_duplicates() { m_Data.sort_clear_duplicates(); }

    void clear() { m_Data.clear(); }
    void reserve(size_type count) { m_Data.reserve(count); }
    void swap(vector_map& other) { m_Data.swap(other.m_Data); }

    size_type size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    iterator begin() { return m_Data.begin(); }
    iterator end() { return m_Data.end(); }
    const_iterator begin() const { return m_Data.begin(); }
    const_iterator end() const { return m_Data.end(); }

private:
    storage m_Data;
};

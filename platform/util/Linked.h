#pragma once

#include <cstddef>
#include <iterator>
#include <memory>

/// A range over records that are chained by their `next` field.
template <class Record>
class Linked {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Record>;
        using difference_type = std::ptrdiff_t;
        using pointer = Record*;
        using reference = Record&;

        Iterator() = default;
        explicit Iterator(Record* record) : m_record(record) {}
        Record& operator*() const { return *m_record; }
        Record* operator->() const { return m_record; }
        Iterator& operator++() {
            m_record = m_record->next;
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Record* m_record = nullptr;
    };

    explicit Linked(Record* head) : m_head(head) {}
    template <class Deleter>
    explicit Linked(const std::unique_ptr<Record, Deleter>& list) : m_head(list.get()) {}
    template <class Deleter>
    explicit Linked(std::unique_ptr<Record, Deleter>&&) = delete;  // The list would be freed before the loop.

    Iterator begin() const { return Iterator(m_head); }
    Iterator end() const { return Iterator(); }

private:
    Record* m_head;
};

/// Builds a chain in order. Its records come from `new`, as those of every chain do, whoever frees it.
template <class Record>
class ChainBuilder {
public:
    /// Appends to the chain that begins at `head`, which owns what is added.
    explicit ChainBuilder(Record*& head) : m_end(&head) {
        while (*m_end)
            m_end = &(*m_end)->next;
    }

    Record& Add(const Record& value = {}) {
        Record* record = *m_end = new Record(value);
        record->next = nullptr;
        m_end = &record->next;
        return *record;
    }

private:
    Record** m_end;
};

/// Frees a chain whose records own nothing else.
template <class Record>
void DeleteChain(Record* head) {
    while (head) {
        Record* next = head->next;
        delete head;
        head = next;
    }
}

template <auto Free>
struct FreeWith {
    template <class Record>
    void operator()(Record* head) const {
        Free(head);
    }
};

/// Owns a chain, and frees it with the given function.
template <class Record, auto Free>
using ListHandle = std::unique_ptr<Record, FreeWith<Free>>;

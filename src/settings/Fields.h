#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Item.h"

// The facades describe each record once, as a table that ties its fields to items:
//
//     Fields LedFields(DOORSETTING_LED& led) { return {{led.nMode, item::kLedMode}, {led.nTime, item::kLedTime}}; }

/// Fields of one record, each tied to its item. It must not outlive the record.
class Fields {
public:
    Fields(int32_t& value, IntItem item);

    template <size_t N>
    Fields(char (&text)[N], TextItem item) : Fields(text, N, item) {}

    template <class Value, class Item, size_t N>
    Fields(Value (&values)[N], const Items<Item, N>& items) {
        for (size_t i = 0; i < N; ++i)
            Add(Fields(values[i], items[i]));
    }

    Fields(std::initializer_list<Fields> parts = {});

    void Add(const Fields& more);
    void Load() const;
    /// In order, so of two fields that share an item the later one stays. Nothing is saved.
    void Store() const;
    /// Gives the items what the store holds, after a save that failed: memory says what the store says. False when the
    /// store cannot be read.
    bool Revert() const;
    /// That of the last field; -1 when there is none.
    int Section() const { return m_fields.empty() ? -1 : m_fields.back().section; }

    /// The same fields, which `Store` then skips.
    friend Fields ReadOnly(Fields fields);

private:
    struct Field {
        int section;
        int key;
        int32_t* number;                    ///< Null for a text.
        std::optional<IntItem> numberItem;  ///< None for a text.
        char* text;
        size_t textSize;
        std::string textFallback;
        bool writable = true;
    };

    Fields(char* text, size_t size, TextItem item);
    /// What `Store` sets a text's item to.
    static std::string_view TextOf(const Field& field);

    std::vector<Field> m_fields;
};

Fields ReadOnly(Fields fields);

/// The item with another default.
template <class Item>
constexpr Item Or(Item item, decltype(Item::fallback) fallback) {
    item.fallback = fallback;
    return item;
}

/// A number as the screens edit it: as text, which is empty while it is not set.
constexpr TextItem AsText(IntItem item) {
    return {item.section, item.key};
}

// `operation` is the calling function, whose name goes into the log.

/// Logs that a pointer is null, and returns -1.
int RefuseNull(const char* operation = __builtin_FUNCTION());
/// The same for the operations that have a line of their own.
int Refuse(const char* line);

template <class Record>
int GetRecord(Record* record, Fields (*fieldsOf)(Record&), const char* operation = __builtin_FUNCTION()) {
    if (!record)
        return RefuseNull(operation);
    fieldsOf(*record).Load();
    return 0;
}

/// Stores the fields and returns what `commit` says about their section. Fields that `commit` refuses are not kept in
/// memory either, so that no later save of the section stores them after their refusal: they read what the store
/// holds.
int StoreFields(const Fields& fields, int (*commit)(int section) = SaveSection,
                const char* operation = __builtin_FUNCTION());

/// Stores the record as `StoreFields` does.
template <class Record>
int SetRecord(const Record* record, Fields (*fieldsOf)(Record&), int (*commit)(int section) = SaveSection,
              const char* operation = __builtin_FUNCTION()) {
    if (!record)
        return RefuseNull(operation);
    Record copy = *record;
    return StoreFields(fieldsOf(copy), commit, operation);
}

/// A `commit` that leaves the saving to somebody else.
inline int LeaveUnsaved(int /*section*/) {
    return 0;
}

/// Copies an item into a buffer that has room for `size` bytes.
int GetText(char* buffer, size_t size, TextItem item, const char* operation = __builtin_FUNCTION());

/// Sets and saves the item; one that the store refuses keeps what the store holds. Returns 0 or -1.
int SetAndSave(IntItem item, int value, const char* operation = __builtin_FUNCTION());

/// Hands the caller a list that the store makes.
template <class List>
int GetList(List* list, List (*make)(), const char* operation = __builtin_FUNCTION()) {
    if (!list)
        return RefuseNull(operation);
    *list = make();
    return 0;
}

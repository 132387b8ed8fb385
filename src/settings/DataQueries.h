#pragma once

#include <algorithm>
#include <iterator>

#include "common/DataIds.h"

/// One row of a provider's table of data queries: the id that a screen asks for, and what answers it.
template <class Answer>
struct DataQuery {
    DataId id;
    Answer answer;
};

/// The row that answers `id`, or null when the table has none.
template <class Answer, size_t Rows>
const DataQuery<Answer>* FindDataQuery(const DataQuery<Answer> (&table)[Rows], int id) {
    const auto* row = std::ranges::find(table, id, &DataQuery<Answer>::id);
    return row == std::end(table) ? nullptr : row;
}

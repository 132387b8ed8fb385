#pragma once

#include <array>

#include "ui/ItemList.h"

/// A list of three rows in two columns: each item's text, and right of a divider its value. The value column has no
/// width until the divider is set.
class CValueList : public CRowList {
public:
    /// Null also for an item without a value.
    const char* GetIndexItemVal(int index) const {
        return Has(index) && m_items[index].value ? m_items[index].value->c_str() : nullptr;
    }
    const char* GetItemVal() const { return GetIndexItemVal(GetCurSel()); }

protected:
    static constexpr int kRows = 3;

    struct Columns {
        CBtn text;
        CBtn value;
    };

    CValueList() : CRowList(kRows) {}

    void AdoptRow(int row, int left, int top);
    /// Ends the texts at `x`, and begins the values `gap` pixels further. An `x` outside the list changes nothing.
    void Divide(int x, int gap);

    std::array<Columns, kRows> m_rows;
};

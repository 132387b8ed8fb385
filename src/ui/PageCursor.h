#pragma once

/// Which item of a list is selected, and which page of it shows. The moves wrap at both ends and do nothing in an
/// empty list. Removing items can leave the selection off the page; a move away from the page then goes `Home`.
struct PageCursor {
    void Up(int count);
    void Down(int count);
    /// An item beyond the first page comes to stand on the bottom row.
    void Select(int index);
    void Home() { top = selection = 0; }

    /// Where the selection stands on the page; outside the rows when it is off it.
    int Row() const { return selection - top; }

    int rows = 1;
    int top = 0;
    int selection = 0;
};

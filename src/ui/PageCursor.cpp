#include "ui/PageCursor.h"

#include <algorithm>

void PageCursor::Up(int count) {
    if (count == 0)
        return;
    if (Row() < 0)
        Home();
    else if (selection == 0)
        Select(count - 1);
    else
        top = std::min(top, --selection);
}

void PageCursor::Down(int count) {
    if (count == 0)
        return;
    const bool isLast = selection >= count - 1;
    if (Row() < rows - 1)
        selection = isLast ? 0 : selection + 1;
    else if (Row() == rows - 1 && !isLast)
        Select(selection + 1);
    else
        Home();
}

void PageCursor::Select(int index) {
    selection = index;
    top = std::max(index - rows + 1, 0);
}

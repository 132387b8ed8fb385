/*
 * Tests the menu, the two icon grids, the two-column list and the search list on a display that
 * can be read back as text and pixels. One set of checks runs the same empty, full and
 * emptied-again steps on all five, and a table of moves covers both grids. The other tests look at
 * what is particular to one widget, such as its numbering, scroll bar or rolling text. Painting
 * and navigation share the selection, so many checks come after a key and a repaint.
 */
#include "common/messages/Screen.h"
#include "support/WidgetBench.h"
#include "ui-unbuilt/IconBtnListCtrl.h"
#include "ui-unbuilt/ListCtrlEx.h"
#include "ui-unbuilt/Menu.h"
#include "ui-unbuilt/SearchList.h"

namespace {

class Lists : public WidgetBench {
protected:
    /// Item n has the control id 100 + n, and the value "vn" or an icon.
    template <class List>
    static void Fill(List& list, int count, int icon = ICON_NONE) {
        // Tops the list up from its present count, so a later call continues the numbering. The
        // branches are chosen at compile time because the lists take different arguments.
        for (int i = list.GetItemCount(); i < count; ++i) {
            if constexpr (std::is_same_v<List, CListCtrlEx>)
                list.AddString(ItemName(i).c_str(), Format("v%d", i).c_str(), 100 + i, 0);
            else if constexpr (std::is_same_v<List, CSearchList>)
                list.AddString(ItemName(i).c_str(), Format("v%d", i).c_str(), 100 + i);
            else
                list.AddString(ItemName(i).c_str(), 100 + i, icon);
        }
    }

    template <class List>
    void TryEmptyAndFull(int capacity) {
        // Names the list type in a failure, since all five run through the same lines.
        SCOPED_TRACE(typeid(List).name());
        List list;
        list.ShowWindow();  // Without a drawing context.
        Place(list);
        list.SetReDraw(true);
        for (const char* key : {"^", "v", "<", ">"}) {
            Press(list, key);
            // On an empty list each key must leave the selection at 0, and there is no control id
            // to return.
            EXPECT_EQ(list.GetCurSel(), 0);
            EXPECT_EQ(list.GetCtrlID(), -1);
            EXPECT_THAT(Show(list), Not(testing::Contains(HasSubstr("Item"))));
        }
        // Offers one item too many, which has to be refused without changing the count.
        Fill(list, capacity + 1);
        EXPECT_EQ(list.GetItemCount(), capacity);
        list.SetCurSel(capacity - 1);
        EXPECT_EQ(list.GetCtrlID(), 100 + capacity - 1);
        Show(list);

        list.DeleteAllItems();  // Leaves the selection far beyond the new items.
        Fill(list, 2);
        // The first round presses nothing, so the list has to paint with the stale selection as it
        // is. There is nothing to compare; getting through is the test.
        for (const char* key : {"", "^", "v", "<", ">"}) {
            Press(list, key);
            Show(list);
        }
    }

    // One move: a grid of `count` items starts at `from` and must end at `to`, with `topRow` as
    // its first visible row.
    struct GridMove {
        int count, from;
        const char* keys;
        int to, topRow;
    };

    template <class Grid>
    static void ExpectMoves(int columns, std::initializer_list<GridMove> moves) {
        for (const auto& [count, from, keys, to, topRow] : moves) {
            SCOPED_TRACE(Format("%d items, from %d: %s", count, from, keys));
            // The grid is not placed on a display, so its moves and its scrolling must work
            // without one.
            Grid grid;
            Fill(grid, count);
            grid.SetCurSel(from);
            Press(grid, keys);
            EXPECT_EQ(grid.GetCurSel(), to);
            // The first visible index divided by the number of columns gives the row.
            EXPECT_EQ(grid.GetBeginSel() / columns, topRow);
            // The title has to follow the selection.
            EXPECT_EQ(grid.GetTitle(), ItemName(to));
        }
    }
};

TEST_F(Lists, EveryListWorksEmptyAndFull) {
    // Each number is the capacity of that list; the test tries to add one more.
    TryEmptyAndFull<CMenu>(500);
    TryEmptyAndFull<CListCtrlEx>(500);
    TryEmptyAndFull<CSearchList>(500);
    TryEmptyAndFull<CIconListCtrl>(47);
    TryEmptyAndFull<CIconBtnListCtrl>(31);
}

TEST_F(Lists, TheMenuNumbersEntriesAsTheyAreAddedAndHighlightsTheCurrent) {
    CMenu menu;
    Place(menu);
    Fill(menu, 2, ICON_MUTE);
    // Affects entries added from here on: "1.Item0" and "2.Item1" keep their numbers and "Exit"
    // gets none. `AddString` returns the new count, 3.
    menu.EnableSerialShow(false);
    EXPECT_EQ(menu.AddString("Exit", 7, ICON_NONE), 3);
    // Up from the first entry wraps to the last, "Exit".
    menu.OnUp();
    EXPECT_THAT(Show(menu), ElementsAre("1.Item0", "2.Item1"));
    EXPECT_THAT(Highlighted(), ElementsAre("Exit"));
    // `IconAt` counts the dark pixels in the top two rows of the icon, and in the test set that
    // count is the icon's number.
    EXPECT_EQ(IconAt(2, 0, 12), ICON_MUTE);
    EXPECT_EQ(menu.GetCtrlID(), 7);

    // Three entries are there already, so this adds "Item3" to "Item9". Four steps down from
    // "Exit" then scroll the menu by one entry.
    Fill(menu, 10);
    Press(menu, "vvvv");
    menu.EnableFrame(true);
    EXPECT_THAT(Show(menu), testing::Contains("Item3"));
    EXPECT_EQ(menu.GetBeginSel(), 1);
    EXPECT_EQ(m_canvas.Row(0, 0, 131), std::string(132, '#'));
}

TEST_F(Lists, GridNavigation) {
    // Eight items in three columns fill rows 0 1 2, 3 4 5 and 6 7. Down from the end of a column
    // goes to the top of the next: 7 leads to 2. The last column ends at 5, and from there Down
    // returns to 0. Up runs the other way, so 0 leads to 5 and 1 leads to 6. With two items, Down
    // from 1 finds no third column and goes to 0.
    ExpectMoves<CIconListCtrl>(3, {{8, 5, ">", 6, 1},
                                   {8, 7, ">", 0, 0},
                                   {8, 3, "v", 6, 1},
                                   {8, 5, "v", 0, 0},
                                   {8, 7, "v", 2, 0},
                                   {8, 6, "v", 1, 0},
                                   {8, 0, "^", 5, 1},
                                   {8, 1, "^", 6, 1},
                                   {8, 7, "^", 4, 1},
                                   {8, 7, "^^", 1, 0},
                                   {8, 0, "<", 7, 1},
                                   {8, 6, "<", 5, 0},
                                   {2, 0, "^", 1, 0},
                                   {2, 1, "v", 0, 0}});
    ExpectMoves<CIconBtnListCtrl>(2, {{10, 0, "^", 9, 3}, {10, 1, ">", 2, 0}, {10, 5, ">", 6, 1}, {10, 9, "v", 0, 0}});
}

TEST_F(Lists, TheIconListPressesTheSelectedIconAndMakesRoomForAScrollBar) {
    CIconListCtrl list;
    Place(list, 132, 51);
    // The title must be painted as it is and not be used as a format.
    list.SetTitle("100%s");
    Show(list);
    EXPECT_THAT(Highlighted(), ElementsAre("100%s"));

    Fill(list, 6, ICON_STATUS);
    list.OnRight();
    Show(list);
    EXPECT_THAT(Highlighted(), ElementsAre("Item1"));
    // The selected icon is drawn in its pressed form, the others in their normal one.
    EXPECT_EQ(IconAt(48, 13, 40), ICON_STATUS_PRESS);
    EXPECT_EQ(IconAt(92, 32, 40), ICON_STATUS);
    // Six icons fill two rows, so the right edge stays free. Seven remain after the deletion
    // below, need a third row and bring the scroll bar.
    EXPECT_EQ(m_canvas.Row(45, 128, 131), "....");

    Fill(list, 8, ICON_STATUS);
    list.DeleteItem(0);
    Show(list);
    // "Item1" was selected at index 1 and is now at index 0, so the selection has followed its
    // item.
    EXPECT_STREQ(list.GetItemText(), "Item1");
    EXPECT_EQ(m_canvas.Row(13, 0, 4), "...##");
    EXPECT_EQ(m_canvas.Row(45, 128, 131), "#..#");
}

TEST_F(Lists, TheButtonGridLabelsItsIcons) {
    CIconBtnListCtrl grid;
    Place(grid);
    grid.SetTitle("Mine");
    Show(grid);
    // An empty grid shows "Main Menu" and not the title that was set.
    EXPECT_THAT(Highlighted(), ElementsAre("Main Menu"));

    Fill(grid, 4, ICON_HOLD);
    grid.SetCurSel(3);
    // "Item3" is missing here because it is selected and stands in reverse.
    EXPECT_THAT(Show(grid), ElementsAre("Item0|Item1", "Item2"));
    EXPECT_EQ(IconAt(66, 17, 16), ICON_HOLD + 1);

    Fill(grid, 7, ICON_HOLD);
    EXPECT_THAT(Show(grid), ElementsAre("Item0|Item1", "Item2", "Item4|Item5"));
    // The selected name appears twice, once as the title and once as the label of its icon.
    EXPECT_THAT(Highlighted(), ElementsAre("Item3", "Item3"));
    EXPECT_EQ(IconAt(64, 45, 16), ICON_HOLD);
}

TEST_F(Lists, TheTwoColumnListShowsValuesRightOfTheDivider) {
    CListCtrlEx list;
    Place(list, 132, 52);
    list.SetTitle("Log");
    Fill(list, 5);
    // A divider at the right edge leaves no room for the values, so the names stand alone.
    list.SetDivPos(132);
    EXPECT_THAT(Show(list), ElementsAre("1.Item0", "2.Item1", "3.Item2"));
    list.SetDivPos(60);
    // Wraps to the fifth item, which scrolls the list to its last three.
    list.OnUp();
    EXPECT_THAT(Show(list), ElementsAre("3.Item2|v2", "4.Item3|v3", "5.Item4|v4"));
    EXPECT_EQ(m_canvas.Row(44, 0, 5), "#####.");

    // Removes the selected last item, so selection 4 must become 3. Unlike in the menu, switching
    // the numbers off also takes them from items already added.
    list.DeleteItem(4);
    list.ResetCurSel();
    list.EnableSerialShow(false);
    EXPECT_THAT(Show(list), ElementsAre("Item1|v1", "Item2|v2", "Item3|v3"));
    EXPECT_THAT(Highlighted(), ElementsAre("Log(4/4)"));
    EXPECT_STREQ(list.GetItemVal(), "v3");
}

TEST_F(Lists, OnlyTheSelectedValueRolls) {
    CListCtrlEx list;
    Place(list, 132, 52);
    list.SetDivPos(60);
    for (const char* text : {"A", "B"})
        list.AddString(text, "0123456789abcdef", 0, 0);
    list.SetFocusRoll(true);
    Show(list);
    // Two rolls move the selected value on by two characters, while the other value stays at its
    // start. Switching the rolling off returns the text to its start, and a further roll has no
    // effect.
    list.FocusRoll();
    list.FocusRoll();
    EXPECT_THAT(Show(list), ElementsAre(HasSubstr("1.A|2345"), HasSubstr("2.B|0123")));
    list.SetFocusRoll(false);
    list.FocusRoll();
    EXPECT_THAT(Show(list), ElementsAre(HasSubstr("1.A|0123"), HasSubstr("2.B|0123")));
}

TEST_F(Lists, TheSearchListStopsAtItsEndAndSaysWhenNothingMatches) {
    CSearchList list;
    Place(list, 132, 48);
    list.SetDivPos(60);
    Fill(list, 2);
    // With two items the second Down returns to index 0. With five, Down on the last item reports
    // `kAtEnd` and stays there, as the "5/5" shows.
    Press(list, "vv");
    EXPECT_EQ(list.GetCurSel(), 0);

    Fill(list, 5);
    // The keys make "135", Left and Delete take out the 3, and Up wraps to the last item.
    Press(list, "135<x^");
    EXPECT_EQ(list.OnDown(), CSearchList::kAtEnd);
    EXPECT_THAT(Show(list), ElementsAre("15|(5/5)", "3.Item2| : v2", "4.Item3| : v3"));
    EXPECT_THAT(Highlighted(), ElementsAre("5.Item4| : v4"));

    list.SetDivPos(100);
    list.DeleteAllItems();
    // The notice is a row of its own: it counts as 1/1 and has the control id 1. The typed "15"
    // outlasts the deletion of the items.
    list.ShowNoItems();
    EXPECT_THAT(Show(list), ElementsAre("15|(1/1)"));
    EXPECT_THAT(Highlighted(), ElementsAre("No Records!"));
    EXPECT_EQ(list.GetCtrlID(), 1);
}

TEST_F(Lists, TheSearchListReportsAFullEditorAndAStraySelection) {
    CSearchList list;
    Place(list);
    // The editor holds 63 characters. The 64th is refused with one message that carries that
    // length; the keys before it post nothing.
    Press(list, std::string(64, '1'));
    EXPECT_THAT(s_posts, ElementsAre(Post(MSG_UI_EDITOR_FULL, 63)));

    Fill(list, 8);
    list.SetCurSel(7);
    // Leaves the selection at 7 in an empty list. `ResetCurSel` has to log this and set it back to
    // 0.
    list.DeleteAllItems();
    list.ResetCurSel();
    EXPECT_TRUE(Logged("ResetCurSel: Focus > Count is error"));
    EXPECT_EQ(list.GetCurSel(), 0);
}

}  // namespace

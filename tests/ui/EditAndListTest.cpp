#include "common/messages/Screen.h"
#include "support/WidgetBench.h"
#include "ui/Edit.h"
#include "ui/ListCtrl.h"

namespace {

class EditField : public WidgetBench {
protected:
    EditField() {
        Place(m_edit, 100, 12);
        m_edit.SetCursorPos(0);
    }

    /// A comma is one blink of the cursor.
    static void Type(CEdit& edit, std::string_view keys) {
        for (const char key : keys)
            key == ',' ? edit.ShowCursor(false) : Press(edit, {&key, 1});
    }

    CEdit m_edit;
};

TEST_F(EditField, MultiTap) {
    const struct {
        InputType type;
        const char *keys, *text;
    } cases[] = {
        {kInputUpperCase, "222", "C"},
        {kInputUpperCase, "2222", "A"},
        {kInputUpperCase, "2,2", "B"},
        {kInputUpperCase, "2,,2", "AA"},
        {kInputUpperCase, "2>2", "AA"},
        {kInputLowerCase, "23<4400", "ah0d"},
        {kInputLowerCase, "11##", "11##"},
        {kInputLowerCase, "32x2", "da"},  // The key that was deleted does not cycle
                                          // onto its neighbour.
        {kInputMixed, "77777", "s"},
        {kInputCapitalised, "22,,22", "Bb"},
        {kInputDigits, "22**..!!", "22.*~"},
        {kInputDigits, "1a2", "12"},
        {kInputDigits, "12<<x>>>x", "1"},
    };
    for (const auto& [type, keys, text] : cases) {
        CEdit edit;
        edit.SetInputType(type);
        edit.SetInputType(kInputTypeCount);
        edit.SetCursorPos(0);
        Type(edit, keys);
        EXPECT_STREQ(edit.GetEditText(), text) << keys;
    }
}

TEST_F(EditField, CharacterLookupStaysWithinTheTable) {
    int count = 0;
    EXPECT_EQ(m_edit.GetInputUnicode('!', 24, kInputDigits, &count), u'\\');
    EXPECT_EQ(count, 32);
    EXPECT_EQ(m_edit.GetInputUnicode('*', 25, kInputMixed, &count), 0);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(m_edit.GetInputUnicode('2', -1, kInputMixed, nullptr), 0);
    EXPECT_EQ(m_edit.GetInputUnicode('2', 0, 5, &count), 0);
    EXPECT_TRUE(Logged("GetInputUnicode:InputType 5 is out of bound!"));
}

TEST_F(EditField, AFullFieldSaysSoButStillCycles) {
    m_edit.SetInputType(kInputLowerCase);
    m_edit.SetEditText(std::string(62, '-').c_str(), 62);
    Type(m_edit, "22");
    EXPECT_THAT(s_posts, IsEmpty());
    EXPECT_EQ(m_edit.AddChar('3'), -1);
    EXPECT_EQ(m_edit.GetEditText(), std::string(62, '-') + "b");
    EXPECT_THAT(s_posts, ElementsAre(Post(MSG_UI_EDITOR_FULL, 63)));
}

TEST_F(EditField, AWideCharacterThatDoesNotFitIsRefused) {
    EXPECT_EQ(m_edit.SetEditTextLen(321), -1);
    ASSERT_EQ(m_edit.SetEditTextLen(320), 0);
    m_edit.SetEditText(std::string(317, '-').c_str(), 0);
    EXPECT_EQ(m_edit.AddRawCharByUnicode(u'€'), -1);
    EXPECT_EQ(m_edit.AddRawCharByUnicode(u'é'), 0);
    EXPECT_EQ(m_edit.GetEditText(), "é" + std::string(317, '-'));
    EXPECT_EQ(m_edit.DelChar(), 0);
    EXPECT_EQ(m_edit.GetEditText(), std::string(317, '-'));
}

TEST_F(EditField, TheCursorStaysWithinTheTextAndTheMaximumLength) {
    CEdit edit;
    Type(edit, "1^v");
    EXPECT_STREQ(edit.GetEditText(), "");
    edit.SetEditTextLen(4);
    edit.SetEditText("12345", 9);
    EXPECT_EQ(edit.GetCursorPos(), kNoCursor);
    edit.SetEditText(edit.GetEditText(), 5);
    edit.SetCursorPos(6);
    EXPECT_EQ(edit.GetCursorPos(), 3);
    EXPECT_STREQ(edit.GetEditText(), "12345");
}

TEST_F(EditField, UpAndDownMoveByALine) {
    m_edit.SetEditText(std::string(40, 'a').c_str(), 2);
    m_edit.OnDown();
    EXPECT_EQ(m_edit.GetCursorPos(), 18);
    m_edit.OnUp();
    EXPECT_EQ(m_edit.GetCursorPos(), 2);
}

TEST_F(EditField, APasswordShowsOnlyTheCharacterJustTyped) {
    m_edit.SetPasswordMode(true);
    Type(m_edit, "1234");
    EXPECT_THAT(Show(m_edit), ElementsAre("***4"));
    Type(m_edit, ",,");
    EXPECT_THAT(Show(m_edit), ElementsAre("****"));
    Type(m_edit, "5x");
    EXPECT_THAT(Show(m_edit), ElementsAre("****"));
}

TEST_F(EditField, ACharacterThatCanStillChangeIsInverted) {
    m_edit.SetInputType(kInputLowerCase);
    Type(m_edit, "23,,");
    EXPECT_THAT(Show(m_edit), ElementsAre("a"));
    EXPECT_THAT(Highlighted(), ElementsAre("d"));
    Type(m_edit, ",");
    EXPECT_THAT(Show(m_edit), ElementsAre("ad"));
}

class MenuList : public WidgetBench {
protected:
    void Fill(int count) {
        m_list.DeleteAllItems();
        for (int i = 0; i < count; ++i)
            m_list.AddString(ItemName(i).c_str(), 100 + i, ICON_NONE);
    }
    std::pair<int, int> SelectionAndTop() const { return {m_list.GetCurSel(), m_list.GetBeginSel()}; }

    CListCtrl m_list;
};

TEST_F(MenuList, ScrollsAndWraps) {
    const struct {
        int count;
        const char* keys;
        std::pair<int, int> end;
    } cases[] = {
        {8, "vvvvv", {5, 0}},   {8, "vvvvvv", {6, 1}}, {8, "vvvvvvvv", {0, 0}}, {8, "^", {7, 2}}, {8, "^^^^^^", {2, 2}},
        {8, "^^^^^^^", {1, 1}}, {3, "vvv", {0, 0}},    {3, "^", {2, 0}},        {0, "^", {0, 0}}, {0, "v", {0, 0}},
    };
    for (const auto& [count, keys, end] : cases) {
        m_list.SetCurSel(0);
        Fill(count);
        Press(m_list, keys);
        EXPECT_EQ(SelectionAndTop(), end) << count << keys;
        EXPECT_EQ(m_list.GetCtrlID(), count > 0 ? 100 + end.first : -1);
    }
}

TEST_F(MenuList, PaintsItsPageWithTitleMarkerAndScrollBar) {
    m_list.SetListMaxViewLine(3);
    Place(m_list, 132, 52);
    m_list.SetTitle("Menu");
    EXPECT_THAT(Show(m_list), IsEmpty());
    EXPECT_THAT(Highlighted(), ElementsAre("Menu(0/0)"));

    Fill(5);
    Press(m_list, "vvv");
    EXPECT_THAT(Show(m_list), ElementsAre("2.Item1", "3.Item2", "4.Item3"));
    EXPECT_THAT(Highlighted(), ElementsAre("Menu(4/5)"));
    EXPECT_EQ(m_canvas.Row(30, 0, 5), "......");
    EXPECT_EQ(m_canvas.Row(43, 0, 5), "#####.");
    EXPECT_EQ(m_canvas.Row(20, 128, 131), "#..#");
    EXPECT_EQ(m_canvas.Row(38, 128, 131), "####");
}

TEST_F(MenuList, TheSimplifiedFormHasOnlyTexts) {
    m_list.SetIsSimplified(true);
    m_list.EnableSerialShow(false);
    Place(m_list);
    m_list.SetTitle("Status");
    m_list.AddString("Line", 0, ICON_REG_FAILED);
    EXPECT_THAT(Show(m_list), ElementsAre("Line"));
    EXPECT_STREQ(m_list.GetTitle(), "Status");
    EXPECT_EQ(m_canvas.Row(20, 0, 131), std::string(132, '.'));
    EXPECT_STREQ(m_list.GetItemIconText(0), "Reg Failed");
}

TEST_F(MenuList, TheTitleTakesNoneOneOrTwoLines) {
    Place(m_list);
    Fill(2);
    const std::pair<const char*, int> firstRowByTitle[] = {{"", 0}, {"Short", 13}, {"A title that is too long", 26}};
    for (const auto& [title, y] : firstRowByTitle) {
        m_list.SetTitle(title);
        m_list.SetTitleWrap(true);
        Show(m_list);
        EXPECT_EQ(m_canvas.Find("1.Item0").y, y) << title;
    }
    EXPECT_EQ(m_list.GetListMaxViewLine(), 5);
    m_list.SetListMaxViewLine(7);
    EXPECT_EQ(m_list.GetListMaxViewLine(), 6);
    m_list.SetListMaxViewLine(0);
    EXPECT_EQ(m_list.GetListMaxViewLine(), 1);
}

TEST_F(MenuList, ItemsAreBoundedAndTheSelectionFollowsRemovals) {
    Fill(501);
    EXPECT_EQ(m_list.GetItemCount(), 500);
    Fill(8);
    m_list.SetCurSel(7);
    m_list.SetCurSel(8);
    m_list.DeleteItem(0);
    EXPECT_EQ(m_list.GetItemText(), nullptr);
    m_list.ResetCurSel();
    EXPECT_EQ(SelectionAndTop(), std::pair(6, 1));
    m_list.SetIndexItemText(6, m_list.GetItemText());
    EXPECT_STREQ(m_list.GetItemText(), "Item7");
    Fill(2);
    m_list.ResetCurSel();
    EXPECT_EQ(SelectionAndTop(), std::pair(0, 0));
}

}  // namespace

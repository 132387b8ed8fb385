/*
 * Tests the editing widgets on a bare display: the option selector, the field editor, the box, and
 * the settings list that edits each item by its type. Keys go in as a short string through
 * `Press`, and the result is read back as stored text, as painted text or as single pixels. The
 * string class and the key map are tested by direct calls. For the settings list it matters
 * whether a repaint comes between two keys, so tests go through `Use` for repaints and through
 * `Press` for none.
 */
#include "platform/config/Items.h"
#include "support/WidgetBench.h"
#include "ui-unbuilt/BoxEx.h"
#include "ui-unbuilt/EditListCtrl.h"
#include "ui-unbuilt/HeapString.h"
#include "ui-unbuilt/KeyMap.h"

namespace {

using Editors = WidgetBench;

TEST_F(Editors, TheSelectorStepsRoundItsOptions) {
    CComboBox box;
    Place(box, 80, 14);
    // With no options, stepping either way must leave the selection at 0; just the arrows are
    // painted.
    box.AddSel();
    box.DelSel();
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_THAT(Show(box), ElementsAre("<>"));

    // Adds one option more than fits. "Item128" is refused, so stepping back from 0 lands on
    // "Item127", and one step forward wraps to "Item0".
    for (int i = 0; i <= CComboBox::kMaxOptions; ++i)
        box.AddString(ItemName(i).c_str());
    box.DelSel();
    EXPECT_THAT(Show(box), ElementsAre("Item127|<>"));
    box.AddSel();
    EXPECT_THAT(Show(box), ElementsAre("Item0|<>"));
    box.SetWindowText("Item2");
    EXPECT_EQ(box.GetCurSel(), 2);
    // A text that is no option selects index 0, but the text itself stays; the reverse painting at
    // the end of this test still shows "Other".
    box.SetWindowText("Other");
    EXPECT_EQ(box.GetCurSel(), 0);

    CComboBox longOptions;  // Shown cut to what a window holds, but told apart in full.
    Place(longOptions, 80, 14);
    // The two options differ in their last character alone, which the window text has no room for.
    // Comparing the cut texts would select the first instead of the second.
    const std::string stem(CWindow::kTextSize - 1, 'a');
    for (const char* tail : {"1", "2"})
        longOptions.AddString((stem + tail).c_str());
    longOptions.SetWindowText((stem + "2").c_str());
    EXPECT_EQ(longOptions.GetCurSel(), 1);
    EXPECT_EQ(longOptions.GetWindowText(), stem);
    box.EnableReverse(true);
    Show(box);
    EXPECT_THAT(Highlighted(), ElementsAre("Other|<>"));
}

TEST_F(Editors, FieldsFillUpHandOverAndRefuseWhatIsOutOfRange) {
    // Each row loads `before`, presses `keys` and expects `after`. In "300*256" the second 0 would
    // make 300 and the 6 would make 256, so both are refused and 30 and 25 remain. In "2024*13>35"
    // the full year moves on by itself, the star does not skip the empty month, 13 is refused and
    // so is 35. The cursor starts behind the first field: "<x5" goes to its start, Delete wraps to
    // the last field, and 5 turns 4 into 45.
    const struct {
        MultiEditFormat format;
        const char *before, *keys, *after;
    } cases[] = {
        {kFormatIpAddress, "", "1921681*20", "192.168.1.20"},
        {kFormatIpAddress, "", "300*256", "30.25.."},
        {kFormatIpAddress, "", "**1x", ""},
        {kFormatIpAddress, ".7.8.9", "192x", "192..8.9"},
        {kFormatIpAddress, "", "192>1", "192.1.."},
        {kFormatIpAddress, "", "192<1", "192.1.."},
        {kFormatIpAddress, "1.2.3.4", "<x5", "1.2.3.45"},
        {kFormatIpAddress, "1.2.3.4", ">>>>>>>2", "21.2.3.4"},
        {kFormatIpAddress, "12345.0", "", "123.0.."},
        {kFormatIpAddress, "1.2.3.4.5.6", "", "1.2.3.4.5"},
        {kFormatDate, "", "2024*13>35", "2024-1-3"},
        {kFormatDate, "", "202412931", "2024-12-31"},
        {kFormatTime, "", "995907", "99:59:07"},
        {kFormatTime, "12::", "34", "12:4:"},
        {kFormatNone, "1.2", "1*<>x<<", ""},
    };
    for (const auto& [format, before, keys, after] : cases) {
        // A new editor for each row, so that no cursor position carries over to the next.
        CMultiEdit edit;
        edit.SetFormat(format, 27, 5);
        edit.SetMultiEditText(before, 0);
        Press(edit, keys);
        EXPECT_STREQ(edit.GetMultiEditText(), after) << before << " " << keys;
    }

    CMultiEdit unformatted;
    unformatted.ResetCursorPos();  // At 0, Delete and Left step back to the field before, which it does not have.
    Press(unformatted, "x<1x");
    // The keys pressed without a format must leave the cursor where the first field can still take
    // the 7.
    unformatted.SetFormat(kFormatIpAddress, 27, 5);
    Press(unformatted, "7");
    EXPECT_STREQ(unformatted.GetMultiEditText(), "7...");
}

TEST_F(Editors, FieldsArePaintedBetweenTheirSeparators) {
    CMultiEdit edit;
    Place(edit, 127, 14);
    // Without a format there are no fields, so nothing is painted.
    EXPECT_THAT(Show(edit), IsEmpty());
    edit.SetFormat(kFormatDate, 36, 8);
    // Setting the window to the place it already has must not disturb the fields.
    const RECT_T place = edit.GetWindowRect();
    edit.SetWindowPos(&place);
    edit.SetMultiEditText("2024-05-17", 0);
    EXPECT_THAT(Show(edit), ElementsAre("2024|-|05|-|17"));
}

TEST_F(Editors, TheBoxKeepsItsFillAndFrameAroundTheCaption) {
    CBoxEx box;
    Place(box, 120, 40);
    box.EnableFrame(true);
    box.SetWindowText(CString("Saved"));
    box.HideWindow(true);
    EXPECT_THAT(Show(box), IsEmpty());
    box.HideWindow(false);
    EXPECT_THAT(Show(box), ElementsAre("Saved"));
    // The frame is the single dark pixel at the left, and the inside is clear. In reverse the
    // inside is dark too, while the caption still reads as normal text.
    EXPECT_EQ(m_canvas.Row(5, 0, 3), "#...");
    box.EnableReverse(true);
    EXPECT_THAT(Show(box), ElementsAre("Saved"));
    EXPECT_EQ(m_canvas.Row(5, 0, 3), "####");
}

TEST_F(Editors, TheStringTellsNullFromEmpty) {
    CString text(nullptr);
    // Appending null to a null string gives null, not "", although the length is 0 in both cases.
    EXPECT_EQ(text.Append(nullptr), nullptr);
    EXPECT_EQ(text.GetLength(), 0);
    EXPECT_STREQ(text.Append("ab"), "ab");
    const CString copy = text;
    // The source is the string's own buffer, so it must be read before that buffer is given up.
    // The copy made before keeps its two characters.
    EXPECT_STREQ(text.Append(text.GetBuffer()), "abab");
    EXPECT_EQ(copy.GetLength(), 2);
}

TEST_F(Editors, TheKeyMapTranslatesBothWays) {
    // The entries "6:-1" and "junk" are the two that are logged and skipped. Hexadecimal is
    // accepted: 0x20 is the key 32.
    cfg_set_string(30, 9600, "5:7, 6:-1, junk, 0x20:17");
    CKeyMap map;
    map.Init();
    EXPECT_THAT(LogLines("is not SOURCE:MAPPED"), SizeIs(2));
    EXPECT_EQ(map.GetMappedKey(5), 7u);
    EXPECT_EQ(map.GetOriKey(17), 32u);
    // A key without an entry in the direction asked for comes back unchanged: 7 is a target here,
    // not a source, and 5 is a source, not a target.
    EXPECT_EQ(map.GetMappedKey(7), 7u);
    EXPECT_EQ(map.GetOriKey(5), 5u);
    // A second entry for 5 replaces the first, and 0 counts as a real target, not as "no entry".
    map.AddNode(5, 0);
    EXPECT_EQ(map.GetMappedKey(5), 0u);
    EXPECT_EQ(map.GetMappedKey(0), 0u);
}

class SettingsList : public WidgetBench {
protected:
    SettingsList() {
        Place(m_list, 132, 48);
        m_list.SetTitle("Setup");
    }

    // The value is set before its options exist, so the item must find its selection as they are
    // added. "Auto" ends up at index 2.
    void AddOptions(int index, const char* value, const std::vector<std::string>& options) {
        m_list.AddItem(index, "Mode", value, kSettingOption);
        for (const std::string& option : options)
            m_list.AddSubItem(index, option.c_str());
    }

    /// With a repaint after each key, as in a dialog.
    Texts Use(std::string_view keys) {
        // Each key goes in alone, as a view of one character, so that the list paints between any
        // two.
        for (const char key : keys) {
            Press(m_list, {&key, 1});
            m_list.ShowWindow();
        }
        return Show(m_list);
    }

    CEditListCtrl m_list;
};

TEST_F(SettingsList, EachTypeIsEditedInItsOwnWay) {
    EXPECT_THAT(Use("^v<>1x"), IsEmpty());
    EXPECT_THAT(Highlighted(), ElementsAre("Setup(0/0)"));

    AddOptions(0, "Auto", {"Off", "On", "Auto"});
    m_list.AddItem(1, "Name", "Door", kSettingText);
    m_list.AddItem(2, "PIN", "12", kSettingPassword);
    m_list.AddItem(3, "Address", "10.0.0.1", kSettingIpAddress);
    m_list.AddItem(4, "Model", "M41", kSettingPlain);
    EXPECT_EQ(m_list.GetSubItemIndex(0), 2);
    // Right from the last option wraps to "Off".
    EXPECT_THAT(Use(">"), ElementsAre("Mode", "Off"));
    // In "Door" Left stops before the r, Delete takes the second o, and 7 goes in its place.
    EXPECT_THAT(Use("v<x7"), ElementsAre("Name", "Do7r"));
    // The character just typed is shown in clear, the older ones as stars; the stored value is
    // "123".
    EXPECT_THAT(Use("v3"), ElementsAre("PIN", "**3"));
    // Right goes from the end of 10 to the start of the next field, where 2 before the 0 gives 20.
    Use("v>2");
    EXPECT_NE(m_canvas.Find("20").x, -1);
    EXPECT_THAT(Use("v"), ElementsAre("Model", "M41"));
    EXPECT_THAT(Highlighted(), ElementsAre("Setup(5/5)"));

    Texts values;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        values.emplace_back(m_list.GetItemVal(i));
    EXPECT_THAT(values, ElementsAre("Off", "Do7r", "123", "10.20.0.1", "M41"));
}

TEST_F(SettingsList, NothingOfOneItemReachesAnother) {
    m_list.SetInputType(kInputLowerCase);
    m_list.AddItem(0, "PIN", "secret", kSettingPassword);
    AddOptions(1, "On", {"Off", "On"});
    m_list.AddItem(2, "Model", "M41", kSettingPlain);
    m_list.AddItem(3, "Name", nullptr, kSettingText);
    // In lower case the key 2 types an a into the PIN. On the option and the plain item, 1 and
    // Delete must change nothing.
    Use("2v1xv1x");
    EXPECT_STREQ(m_list.GetItemVal(1), "On");
    EXPECT_STREQ(m_list.GetItemVal(2), "M41");
    EXPECT_THAT(Use("v"), ElementsAre("Name"));
    // Types an a into "Name" and wraps to the PIN. Its seven stars are "secreta", with the last
    // character hidden again.
    EXPECT_THAT(Use("2v"), ElementsAre("PIN", "*******"));

    // The second 2 has to reach "Name" although the list has not painted since Up moved the
    // selection there.
    Press(m_list, "2^2");  // Without a repaint between them.
    EXPECT_STREQ(m_list.GetItemVal(0), "secretaa");
    EXPECT_STREQ(m_list.GetItemVal(3), "aa");
}

TEST_F(SettingsList, AValueThatTheOwnerShortensCanStillBeEdited) {
    const struct {
        SettingType type;
        const char *before, *shortened, *after;
    } cases[] = {
        {kSettingText, "Front door", "A", "A7"},
        {kSettingIpAddress, "192.168.1.20", "1.0.0.1", "17.0.0.1"},
        {kSettingDate, "2024-05-17", "20--", "207--"},
        {kSettingTime, "12:30:00", ":30:00", "7:30:00"},
    };
    for (const auto& [type, before, shortened, after] : cases) {
        m_list.DeleteAllItems();
        m_list.AddItem(0, "Setting", before, type);
        // This paint comes first so that the editor has taken the long value before the owner
        // shortens it. The cursor then has to move back into the new text: in "192" it stood at 3,
        // in "1" it can be at most 1, and 7 gives "17".
        Show(m_list);
        m_list.SetItemVal(0, shortened);
        Use("7");
        EXPECT_STREQ(m_list.GetItemVal(0), after);
    }
}

TEST_F(SettingsList, TheSelectedOptionIsTheItemsOwnAndIsStoredWhole) {
    const std::string longOption(80, 'z');
    AddOptions(0, "a", {"a", "b", longOption});
    AddOptions(1, nullptr, {"p", "q"});
    EXPECT_TRUE(Logged(" BUFFER IS NULL"));
    // Left from the first option wraps to the third, whose 80 characters must all be stored.
    Use("<");
    EXPECT_EQ(m_list.GetItemVal(0), longOption);
    // Hands the item its own stored text, which must not be lost while it is being replaced.
    m_list.SetItemVal(0, m_list.GetItemVal(0));
    EXPECT_EQ(m_list.GetSubItemIndex(0), 2);

    m_list.SetItemVal(1, "q");
    EXPECT_EQ(m_list.GetSubItemIndex(1), 1);
    m_list.SetItemVal(1, "none");
    EXPECT_EQ(m_list.GetSubItemIndex(1), 0);
    // Index 2 is beyond the two options and is refused with -1. The 0 in the next check means
    // success, not the index.
    EXPECT_EQ(m_list.SetCurSubSel(1, 2), -1);
    EXPECT_EQ(m_list.SetCurSubSel(1, 1), 0);
    EXPECT_STREQ(m_list.GetItemVal(1), "q");
}

TEST_F(SettingsList, HolesCountAndRemovalMovesWholeItems) {
    // 32 is the first index beyond the capacity and is refused. An item at 31 alone makes the
    // count 32, as the count includes the holes before it.
    m_list.AddItem(32, "Beyond", "", kSettingText);
    AddOptions(31, "b", {"a", "b"});
    EXPECT_EQ(m_list.GetItemCount(), 32);
    EXPECT_EQ(m_list.GetItemText(0), nullptr);
    EXPECT_THAT(Use("^"), ElementsAre("Mode", "b"));
    // The item moves from 31 to 30 with its value and options. The selection is then on no item,
    // so the 1 goes nowhere, and Up finds the moved item.
    m_list.DeleteItem(0);
    EXPECT_THAT(Use("1"), IsEmpty());
    Use("^>");
    EXPECT_STREQ(m_list.GetItemVal(30), "a");
    EXPECT_EQ(m_list.GetItemCount(), 31);
}

}  // namespace

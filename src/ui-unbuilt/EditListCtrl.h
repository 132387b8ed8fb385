#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui-unbuilt/ComboBox.h"
#include "ui-unbuilt/MultiEdit.h"
#include "ui/ItemList.h"

/// Which editor a setting gets. Any other value is plain text as well, which cannot be edited.
enum SettingType : int {
    kSettingPlain = 0,
    kSettingOption = 1,
    kSettingText = 2,
    kSettingPassword = 4,
    kSettingIpAddress = 5,
    kSettingDate = 6,
    kSettingTime = 7,
};

/// A list of settings that shows one at a time: its label, and below that its value in the editor for its type. The
/// editors are shared, so they are loaded from the value before each use, and every edit is written back at once.
class CEditListCtrlBase : public CListWindow {
public:
    static constexpr int kMaxItems = 32;

    CEditListCtrlBase() : CListWindow(1) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    void ShowWindow() override;
    void SetTitle(const char* title) { m_titleRow.SetTitle(title); }
    /// With the position, once the list has been shown.
    const char* GetTitle() const { return m_titleRow.GetWindowText(); }
    // With one item on the page there are no columns and no numbers.
    virtual void SetDivPos(int /*x*/) {}
    void SetSerialShow(bool /*on*/) {}

    // Items. They may leave holes, which count as items without a label.

    /// Replaces the item at that index and drops its options. `value` may be null.
    void AddItem(int index, const char* label, const char* value, int type);
    /// Adds an option.
    void AddSubItem(int index, const char* text);
    /// Also selects the option that equals the text, or else the first.
    void SetItemVal(int index, const char* text);
    /// Makes an option the value. Returns 0 or -1.
    int SetCurSubSel(int index, int option);
    /// Neither moves the selection.
    void DeleteItem(int index);
    void DeleteAllItems();

    int GetItemCount() const { return m_count; }
    const char* GetItemText(int index) const;
    const char* GetItemVal(int index) const;
    /// The selected option; -1 outside the items.
    int GetSubItemIndex(int index) const { return Has(index) ? m_items[index].selectedOption : -1; }
    int GetCurType() const { return m_items[GetCurSel()].type; }
    const char* GetCurText() const { return GetItemText(GetCurSel()); }
    void SetCurSel(int index);

    // Keys and editors: EditListCtrlKeys.cpp.
    void OnUp();
    void OnDown();
    void OnSelChange() { m_redraw = true; }
    void OnLeft();
    void OnRight();
    void AddChar(char key);
    void DelChar();
    /// The owner calls this from its blink timer.
    void SwitchCursor();
    void ResetCursorPos();
    /// Of the text editor.
    void SetInputType(int type) { m_textEditor.SetInputType(type); }
    int GetInputType() const { return m_textEditor.GetInputType(); }

private:
    struct Item {
        int type = kSettingPlain;
        int selectedOption = 0;
        std::optional<std::string> label;
        std::optional<std::string> value;
        std::vector<std::string> options;
    };
    enum class Editor { None, Selector, Text, Fields };

    static bool IsSlot(int index) { return index >= 0 && index < kMaxItems; }
    bool Has(int index) const { return index >= 0 && index < m_count; }
    void MoveTo(const PageCursor& page);
    void PlaceEditor();

    /// Puts the current item into its editor, and tells which that is.
    Editor LoadEditor();
    void LoadSelector(const Item& item, const char* value);
    void LoadText(const char* value, bool afresh);
    void LoadFields(const char* value, bool afresh);
    void TakeSelectedOption();
    void WriteBack(Editor editor);

    std::array<Item, kMaxItems> m_items;
    int m_count = 0;
    /// The type as which the current item went into its editor; nothing until it has.
    std::optional<int> m_loadedAs;

    CTitleRow m_titleRow;
    CBtn m_labelRow;
    CBtn m_valueRow;
    CComboBox m_selector;
    CEdit m_textEditor;
    CMultiEdit m_fieldEditor;
};

class CEditListCtrl : public CEditListCtrlBase {};

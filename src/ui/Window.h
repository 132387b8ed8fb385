#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Message.h"
#include "ui/DotDC.h"

class CString;

/// The base of every widget and dialog: a rectangle on the screen with a short text, which paints itself when it has
/// been marked and then lets its children paint. It owns neither them nor the drawing context, which may be null.
/// Like everything in this folder it belongs to the loop thread.
class CWindow {
public:
    static constexpr size_t kMaxChildren = 28;
    static constexpr size_t kTextSize = 64;

    CWindow() = default;
    virtual ~CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    /// `post` handles a message before it returns.
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post);
    /// A child beyond `kMaxChildren` is left out.
    void AddCtrl(CWindow* child);

    virtual void ShowWindow();
    /// Showing and hiding both clear the area. Whether a hidden window paints is up to its class.
    virtual void HideWindow(bool hide);
    /// The window is active again.
    virtual void ReActive(int /*reason*/) {}
    virtual void ResetWindowText() {}
    virtual void OnMessage(uint32_t /*msg*/, uint32_t /*wParam*/, uint32_t /*lParam*/, const void* /*data*/) {}

    /// The corners are on the screen, inclusive, and in any order.
    void SetWindowPos(int x1, int y1, int x2, int y2);
    void SetWindowPos(const RECT_T& rect) { SetWindowPos(rect.left, rect.top, rect.right, rect.bottom); }
    RECT_T GetWindowRect() const { return {m_x, m_y, m_x + m_width - 1, m_y + m_height - 1}; }

    /// The text is cut to fit `kTextSize`. Null changes nothing.
    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    void SetWindowText(const CString& text);
    const char* GetWindowText() const { return m_text; }

    /// The drawing context, set up to draw for this window; null when there is none.
    CDotDC* GetDC() const;

    /// Returns -1 without a callback.
    int PostMessage(uint32_t msg, uint32_t wParam = 0, uint32_t lParam = 0, void* data = nullptr, int len = 0) const;
    /// Asks the controller for a `DataId`; negative on failure. The category is 0 or a `DialogId`.
    static int GetData(int category, int dataId, void* buffer);

    void SetReDraw(bool redraw) { m_redraw = redraw; }
    bool IsWindowVisible() const { return m_visible; }

    // These two mark the window; the setters below them do not.
    void EnableReverse(bool on) { Change(m_reverse, on); }
    void EnableReverseTail(bool on) { Change(m_reverseTail, on); }

    void SetBkImage(int x, int y, const IMAGE_PARAMS_T& image);
    void SetAlign(int alignment) { m_alignment = alignment; }
    void SetFontSize(int pixels) { m_fontSize = pixels; }
    void EnableFrame(bool on) { m_frame = on; }
    void EnableUnderLine(bool on) { m_underline = on; }
    /// Whether a list shows the position of its selection in its title.
    void SetShowListCount(bool on) { m_showListCount = on; }

    bool GetReverse() const { return m_reverse; }
    bool IsReverseTail() const { return m_reverseTail; }
    int GetFontSize() const { return m_fontSize; }

protected:
    /// Stores a value that shows, and marks the window.
    template <class Value>
    void Change(Value& field, const Value& value) {
        field = value;
        m_redraw = true;
    }

    /// Takes the mark off. Gives the drawing context when the window was marked and has one.
    CDotDC* TakeMark();
    /// `TakeMark` for a widget, which paints nothing while it is hidden.
    CDotDC* BeginPaint();

    /// The whole window, in its own coordinates.
    RECT_T Area() const { return {0, 0, m_width - 1, m_height - 1}; }
    /// A colour as it is painted: inverted in reverse video.
    int Shade(int colour) const { return (colour & 1) ^ static_cast<int>(m_reverse); }
    /// Paints the background image when there is one, and otherwise fills the area.
    void Clear(CDotDC& dc, int fillColour, int imageColour) const;
    void PaintImage(CDotDC& dc, int colour) const;

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    char m_text[kTextSize] = {};
    CDotDC* m_dc = nullptr;
    MessageHandler m_post = nullptr;

    int m_alignment = kAlignLeft;
    int m_overflow = kOverflowEllipsis;
    int m_fontSize = kDefaultFontSize;
    int m_cursor = kNoCursor;
    bool m_cursorVisible = false;
    bool m_redraw = true;
    bool m_visible = true;
    bool m_frame = false;
    bool m_underline = false;
    bool m_reverse = false;
    bool m_reverseTail = false;
    bool m_showListCount = true;

    /// For a subclass to set: the image then takes the place of the fill.
    bool m_hasImage = false;
    IMAGE_PARAMS_T m_image;
    POINT_T m_savedOrigin;

private:
    std::vector<CWindow*> m_children;
};

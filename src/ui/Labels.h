#pragma once

#include "ui/IconManage.h"
#include "ui/Window.h"

// The small widgets that screens are made of. Reverse video inverts all their colours but the frame's.

/// A widget with a text on a filled ground and an optional frame.
class CTextWidget : public CWindow {
protected:
    struct Colours {
        int image = kColourSet;
        int text = kColourSet;
        int frame = kColourSet;
        int fill = kColourClear;
    };

    Colours m_colours;
};

/// A text that may wrap over several lines.
class CBox : public CTextWidget {
public:
    void ShowWindow() override;
    void SetColor(int image, int text, int frame, int fill) { m_colours = {image, text, frame, fill}; }
};

/// One line of text that can roll when it is too wide: it steps out to the left a character at a time, and comes back
/// in from the right. The owner calls `Roll` from a timer.
class CRollingLabel : public CTextWidget {
public:
    /// Takes an `Overflow`, and starts the roll afresh.
    void SetOverMode(int overflow);
    /// A round frame shows only while the square one is off, and the reverse.
    void EnableRoundFrame(bool on) { m_roundFrame = on; }
    /// Also the inset of the text.
    void SetRadius(int radius) { m_radius = radius; }

protected:
    /// One step of a text that has `room` pixels and comes back in at `comeBackAt`.
    void RollWithin(int room, int comeBackAt);
    void PaintText(CDotDC& dc, int x, int y) const;
    /// False when the label has no frame.
    bool PaintFrame(CDotDC& dc) const;

    bool m_roundFrame = false;
    int m_radius = 0;

private:
    int m_rollCount = 0;
    bool m_rollsByCharacters = true;
};

/// A soft key, title or label.
class CBtn : public CRollingLabel {
public:
    void ShowWindow() override;
    void SetColor(int image, int text, int frame, int fill) { m_colours = {image, text, frame, fill}; }
    void EnableCenterLine(bool on) { Change(m_centreLine, on); }
    /// The drawing context draws alike with and without it.
    void SetProcessNF(bool /*on*/) {}

    void Roll() { RollWithin(m_width, m_width); }
    /// One step of a text that climbs through the label from below, over and over.
    void VScroll();
    /// The row of the text's top within the label.
    int GetRealY() const { return m_textY; }
    void SetRealY(int y) { m_textY = y; }

    bool IsTitleTextExceedOneLine() const { return CDotDC::GetTextWidth(m_text, m_fontSize) > m_width; }

private:
    bool m_centreLine = false;
    int m_textY = 0;
};

/// An icon and one line of text. Unlike other widgets it blanks its area while it is hidden.
class CImgButton : public CRollingLabel {
public:
    /// The serial type that puts a ring before the text, with a dot while the button is selected.
    static constexpr int kRadioButton = 1;

    void ShowWindow() override;
    void SetColor(int image, int icon, int text, int frame, int fill);
    void SetIcon(int iconId) { Change(m_icon, iconId); }
    int GetIcon() const { return m_icon; }
    void SetIconAlign(int alignment) { Change(m_iconAlignment, alignment); }
    void SetSerialType(int type) { m_serialType = type; }
    void SetCurSelected(bool selected) { m_selected = selected; }
    void Roll();

private:
    void PaintGround(CDotDC& dc) const;
    void PaintRing(CDotDC& dc) const;
    int IconX() const;
    int IconRoom() const;

    int m_icon = ICON_NONE;
    int m_iconAlignment = kAlignLeft;
    int m_iconColour = kColourSet;
    int m_serialType = 0;
    bool m_selected = false;
};

/// A widget with a figure in one colour on a ground in another.
class CFigure : public CWindow {
public:
    void SetColor(int figure, int ground);

protected:
    /// `BeginPaint`, and then the ground.
    CDotDC* PaintGround();

    int m_figureColour = kColourSet;
    int m_groundColour = kColourClear;
};

/// A triangle that points to the right, such as marks a list's selected row.
class CArrows : public CFigure {
public:
    void ShowWindow() override;
};

/// One icon.
class CImg : public CFigure {
public:
    void ShowWindow() override;
    void SetIcon(int iconId) { Change(m_icon, iconId); }
    int GetIcon() const { return m_icon; }

private:
    int m_icon = ICON_NONE;
};

#pragma once

#include "ui/Labels.h"

/// A widget that shows a position within a range. An empty range paints only the ground.
class CIndicator : public CFigure {
public:
    void ShowWindow() override;
    void SetColor(int figure, int frame, int ground);
    void SetRange(int min, int max);
    /// Not held within the range.
    void SetPos(int position) { Change(m_position, position); }
    int GetPos() const { return m_position; }
    void EnableVertical(bool on) { Change(m_vertical, on); }

protected:
    virtual void PaintPosition(CDotDC& dc, int span) const = 0;

    int m_min = 0;
    int m_max = 0;
    int m_position = 0;
    bool m_vertical = false;
    int m_frameColour = kColourSet;
};

/// A bar that is filled up to the position, such as shows a volume.
class CProgress : public CIndicator {
public:
    /// Both stay within the range.
    void IncPos();
    void DecPos();
    /// One small box for each unit, in place of one bar.
    void EnableSepLine(bool on) { Change(m_segmented, on); }

private:
    void PaintPosition(CDotDC& dc, int span) const override;
    void PaintSegments(CDotDC& dc, int span) const;

    bool m_segmented = false;
};

/// A scroll bar. Position 1 puts the thumb at the start.
class CVernier : public CIndicator {
private:
    void PaintPosition(CDotDC& dc, int span) const override;
};

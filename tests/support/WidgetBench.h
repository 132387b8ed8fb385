#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/util/Text.h"
#include "support/Canvas.h"
#include "support/Platform.h"
#include "ui/Window.h"

/// A display with the test font and icons, on which a test tries one widget.
class WidgetBench : public Platform {
protected:
    using Texts = std::vector<std::string>;
    using Post = std::pair<uint32_t, uint32_t>;  ///< The message and its wParam.

    WidgetBench() {
        InstallTestResources();
        s_posts.clear();
    }

    template <class Widget>
    void Place(Widget& widget, int width = kDisplayWidth, int height = kDisplayHeight) {
        widget.Init(0, 0, width, height, &m_canvas, [](uint32_t msg, uint32_t wParam, uint32_t, void*, int) {
            s_posts.emplace_back(msg, wParam);
            return 0;
        });
    }

    /// Lets the widget paint, if it is marked, and reads the display.
    Texts Show(CWindow& widget) {
        widget.ShowWindow();
        return m_canvas.Texts();
    }

    /// The texts that stand in reverse video.
    Texts Highlighted() {
        Canvas negative;
        for (int y = 0; y < kDisplayHeight; ++y) {
            for (int x = 0; x < kDisplayWidth; ++x)
                negative.SetPixel(x, y, !m_canvas.GetPixel(x, y));
        }
        return negative.Texts();
    }

    /// The test icon whose top-left corner is there; 0 for none.
    int IconAt(int x, int y, int width) const {
        int pixels = 0;
        for (const std::string& row : m_canvas.Picture({x, y, x + width - 1, y + 1}))
            pixels += static_cast<int>(std::ranges::count(row, '#'));
        return pixels;
    }

    /// Presses keys on a widget: ^ v < > are the arrows, x is Delete, and the rest go to `AddChar`.
    template <class Widget>
    static void Press(Widget& widget, std::string_view keys) {
        for (const char key : keys) {
            if constexpr (requires { widget.OnUp(); }) {
                if (key == '^' || key == 'v') {
                    key == '^' ? widget.OnUp() : widget.OnDown();
                    continue;
                }
            }
            if (key == '<' || key == '>')
                key == '<' ? widget.OnLeft() : widget.OnRight();
            else if constexpr (requires { widget.DelChar(); })
                key == 'x' ? widget.DelChar() : widget.AddChar(key);
        }
    }

    /// "Item0", "Item1" and so on.
    static std::string ItemName(int index) { return Format("Item%d", index); }

    Canvas m_canvas;
    static inline std::vector<Post> s_posts;
};

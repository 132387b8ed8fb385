#include <random>

#include "platform/util/Files.h"
#include "support/Canvas.h"
#include "support/Platform.h"
#include "ui/FontManage.h"
#include "ui/Indicators.h"
#include "ui/Language.h"
#include "ui/Uri.h"
#include "ui/Utf8.h"

namespace {

class Drawing : public Platform {
protected:
    Drawing() { InstallTestResources(); }

    template <class Widget>
    Widget& Place(Widget& widget, int width, int height, const char* text = nullptr) {
        widget.Init(0, 0, width, height, &m_canvas, nullptr);
        widget.SetWindowText(text);
        return widget;
    }

    static std::vector<std::string> TextsIn(const CDotDC::View& view, const char* text, int fontSize = 12) {
        Canvas canvas;
        canvas.SetView(view);
        EXPECT_EQ(canvas.DrawText(0, 0, fontSize, text, kColourSet), 0);
        return canvas.Texts();
    }

    Canvas m_canvas;
};

TEST_F(Drawing, LinesAreRelativeToTheWindowAndClippedToIt) {
    m_canvas.SetView({.x = 1, .y = 1, .width = 6, .height = 4});
    m_canvas.MoveTo(0, 0);
    m_canvas.LineTo(3, 1, kColourSet);
    m_canvas.LineTo(1, 9, kColourSet);
    m_canvas.FillRect(5, 9, 20, -3, kColourSet);
    EXPECT_THAT(m_canvas.Picture({0, 0, 7, 5}), ElementsAre("........",  //
                                                            ".##...#.",  //
                                                            "...##.#.",  //
                                                            "....#.#.",  //
                                                            "...#..#.",  //
                                                            "........"));
}

TEST_F(Drawing, RoundedRectangles) {
    m_canvas.RoundRect(7, 6, 0, 0, 1, kColourSet);
    m_canvas.FillRoundRect(9, 0, 16, 6, 1, kColourSet);
    m_canvas.RoundRect(0, 0, 16, 6, 4, kColourSet);                                // Too low for its radius.
    EXPECT_THAT(m_canvas.Picture({0, 0, 16, 6}), ElementsAre("..####.....####..",  //
                                                             ".#....#...######.",  //
                                                             "#......#.########",  //
                                                             "#......#.########",  //
                                                             "#......#.########",  //
                                                             ".#....#...######.",  //
                                                             "..####.....####.."));

    Canvas canvas;
    canvas.RoundRect(0, 0, 30, 10, 5, kColourSet);  // Exactly as high as twice its radius.
    EXPECT_EQ(canvas.Row(0, 0, 30), ".....#####################.....");
}

TEST_F(Drawing, TextIsAlignedInItsWindow) {
    for (const auto& [alignment, x] : {std::pair{kAlignLeft, 12}, {kAlignCentre, 22}, {kAlignRight, 33}}) {
        Canvas canvas;
        canvas.SetView({.x = 10, .y = 5, .width = 40, .height = 12, .alignment = alignment});
        canvas.DrawText(0, 0, 12, "a中c", kColourSet);
        EXPECT_EQ(canvas.Find("a?c"), (POINT_T{x, 5}));
    }
}

TEST_F(Drawing, LongTextIsCutOrWrappedAndFollowsTheCursor) {
    const char* text = "abcdefghijklmnopq";
    EXPECT_THAT(TextsIn({.width = 60, .height = 12}, text), ElementsAre("abcdefgh."));
    EXPECT_THAT(TextsIn({.width = 40, .height = 24}, text), ElementsAre("abcdef", "ghijkl"));
    EXPECT_THAT(TextsIn({.width = 40, .height = 24, .cursor = 11}, text), ElementsAre("abcdef", "ghijkl"));
    EXPECT_THAT(TextsIn({.width = 40, .height = 24, .cursor = 17}, text), ElementsAre("ghijkl", "mnopq"));
    EXPECT_THAT(TextsIn({.width = 40, .height = 16, .cursor = 17}, text, 8), ElementsAre("fghijk", "lmnopq"));
    EXPECT_THAT(TextsIn({.width = 40, .height = 12, .cursor = 10}, text), ElementsAre("efghij"));

    m_canvas.SetView({.width = 40, .height = 24, .cursor = 8});
    EXPECT_EQ(m_canvas.GetPreLineIndex(12, text), 2);
    EXPECT_EQ(m_canvas.GetNextLineIndex(12, text), 14);
    EXPECT_EQ(m_canvas.GetNextLineIndex(12, "abc"), -1);
}

TEST_F(Drawing, NarrowGlyphsMakeLinesOfMoreThanSixtyCharacters) {
    const std::vector<uint8_t> dot{1, 1, 1};
    CFontManage::GetInstance()->AddFontList({.fontSize = 4, .recordSize = dot.size(), .glyphs = dot});
    const std::string text(300, 'i');
    m_canvas.SetView({.width = 132, .height = 8});
    m_canvas.DrawText(0, 0, 4, text.c_str(), kColourSet);
    m_canvas.SetView({.y = 8, .width = 132, .height = 4});
    m_canvas.DrawText(0, 0, 4, text.c_str(), kColourSet);

    const auto dotsIn = [this](int row) { return std::ranges::count(m_canvas.Row(row, 0, 131), '#'); };
    EXPECT_EQ(dotsIn(0), 129);
    EXPECT_EQ(dotsIn(4), 63);
    EXPECT_EQ(dotsIn(8), 63 + 3);
}

TEST_F(Drawing, TheCursorStandsBehindItsCharacterWhichMayBeInverted) {
    m_canvas.SetView({.width = 40, .height = 12, .cursorVisible = true, .cursor = 1});
    m_canvas.DrawText(0, 0, 12, "ab", kColourSet);
    EXPECT_EQ(m_canvas.Row(11, 0, 14), ".......#.......");
    m_canvas.SetView({.y = 12, .width = 40, .height = 12, .reverseTail = true, .cursor = 2});
    m_canvas.DrawText(0, 0, 12, "ab", kColourSet);
    EXPECT_EQ(m_canvas.Row(23, 0, 14), "........######.");
}

TEST_F(Drawing, AParentRepaintsItsChildrenAndAChildAloneOnlyItself) {
    CWindow parent;
    CBtn left, right;
    Place(parent, 132, 64).AddCtrl(&Place(left, 30, 12, "one"));
    parent.AddCtrl(&Place(right, 0, 0, "two"));
    right.SetWindowPos(90, 11, 60, 0);
    parent.ShowWindow();
    EXPECT_THAT(m_canvas.Texts(), ElementsAre("one|two"));

    parent.GetDC()->FillRect(0, 0, 131, 63, kColourClear);
    left.SetWindowText("one");
    right.SetWindowText("six");
    parent.ShowWindow();
    EXPECT_THAT(m_canvas.Texts(), ElementsAre("six"));

    right.HideWindow(true);
    parent.SetReDraw(true);
    parent.ShowWindow();
    EXPECT_THAT(m_canvas.Texts(), ElementsAre("one"));
}

TEST_F(Drawing, ALongLabelRollsOutAndComesBackIn) {
    CBtn label;
    Place(label, 40, 12, "0123456789").SetOverMode(kOverflowRoll);
    std::string firstCharacters;
    std::vector<int> comingBack;
    for (int step = 1; step <= 17; ++step) {
        label.Roll();
        label.ShowWindow();
        if (step < 10)
            firstCharacters += m_canvas.Texts().at(0).front();
        else if (step > 11)
            comingBack.push_back(m_canvas.Find("0").x);
    }
    EXPECT_EQ(firstCharacters, "123456789");
    EXPECT_THAT(comingBack, ElementsAre(30, 24, 18, 12, 6, 2));
}

TEST_F(Drawing, ARollingLabelDoesNotMisalignTheNextWidget) {
    CBtn label;
    CBox box;
    Place(label, 40, 12, "0123456789").SetOverMode(kOverflowRoll);
    label.Roll();
    label.ShowWindow();
    Place(box, 100, 12, "ab").SetAlign(kAlignCentre);
    box.ShowWindow();
    EXPECT_EQ(m_canvas.Find("ab").x, 45);
}

TEST_F(Drawing, ALabelClimbsThroughItsBox) {
    CBtn label;
    Place(label, 40, 4).SetRealY(4);
    std::vector<int> rows;
    for (int step = 0; step < 6; ++step) {
        label.VScroll();
        rows.push_back(label.GetRealY());
    }
    EXPECT_THAT(rows, ElementsAre(2, 0, -2, -4, 4, 2));
}

TEST_F(Drawing, ALabelHasASquareOrARoundFrameButNeverBoth) {
    CBtn label;
    Place(label, 12, 7).EnableRoundFrame(true);
    label.SetRadius(1);
    label.EnableCenterLine(true);
    label.ShowWindow();
    EXPECT_THAT(m_canvas.Picture({0, 0, 11, 6}),
                ElementsAre("..########..", ".#........#.", "#..........#", "############", "#..........#",
                            ".#........#.", "..########.."));

    label.EnableFrame(true);  // Both at once: a square fill and no frame, which here would clear the edge.
    label.SetColor(kColourSet, kColourSet, kColourClear, kColourSet);
    label.SetReDraw(true);
    label.ShowWindow();
    EXPECT_EQ(m_canvas.SetPixelCount(), 12 * 7);
}

TEST_F(Drawing, ReverseVideoInvertsAllButTheFrame) {
    CBtn button;
    Place(button, 10, 14).EnableFrame(true);
    button.ShowWindow();
    EXPECT_EQ(m_canvas.Row(7, 0, 10), "#........#.");
    button.EnableReverse(true);
    button.ShowWindow();
    EXPECT_EQ(m_canvas.SetPixelCount(), 140);

    CArrows arrow;
    Place(arrow, 4, 6).EnableReverse(true);
    arrow.ShowWindow();
    EXPECT_THAT(m_canvas.Picture({0, 0, 3, 5}), ElementsAre("####", ".###", "..##", "...#", "..##", ".###"));
}

TEST_F(Drawing, AnImageButtonPlacesItsIconRingAndText) {
    CImgButton button;
    Place(button, 100, 12, "Ann").SetIcon(ICON_HEADSET);
    button.ShowWindow();
    EXPECT_EQ(m_canvas.Row(0, 0, 5), ".###..");
    EXPECT_EQ(m_canvas.Find("Ann").x, 16);

    button.SetIconAlign(kAlignRight);
    button.SetSerialType(CImgButton::kRadioButton);
    button.SetCurSelected(true);
    button.EnableUnderLine(true);
    button.ShowWindow();
    EXPECT_EQ(m_canvas.Row(0, 86, 90), ".###.");
    EXPECT_EQ(m_canvas.Row(4, 2, 10), ".#..#..#.");
    EXPECT_EQ(m_canvas.Row(11, 98, 100), "##.");
    EXPECT_EQ(m_canvas.Find("Ann").x, 14);

    button.HideWindow(true);
    button.ShowWindow();
    EXPECT_EQ(m_canvas.SetPixelCount(), 0);

    CImg image;
    Place(image, 3, 12).SetIcon(ICON_MUTE);
    image.ShowWindow();
    EXPECT_EQ(m_canvas.Row(0, 0, 4), "###..");
}

TEST_F(Drawing, BarsShowTheirPosition) {
    CProgress bar;
    Place(bar, 20, 5).SetRange(0, 4);
    bar.SetPos(2);
    bar.ShowWindow();
    EXPECT_EQ(m_canvas.Row(2, 0, 19), "###########........#");
    bar.EnableSepLine(true);
    bar.DecPos();
    bar.ShowWindow();
    EXPECT_EQ(m_canvas.Row(2, 0, 19), "####.#..#.#..#.#..#.");

    CProgress volume;
    Place(volume, 100, 12).SetRange(0, 15);
    volume.EnableSepLine(true);
    volume.SetPos(15);
    volume.IncPos();
    EXPECT_EQ(volume.GetPos(), 15);
    volume.SetPos(0);
    volume.DecPos();
    EXPECT_EQ(volume.GetPos(), 0);
    volume.SetPos(20);
    volume.ShowWindow();
    std::string segments;
    for (int segment = 0; segment < 15; ++segment)
        segments += "#####.";
    EXPECT_EQ(m_canvas.Row(5, 0, 99), segments + std::string(10, '.'));

    CVernier scroll;
    Place(scroll, 4, 8).EnableVertical(true);
    scroll.SetRange(0, 4);
    scroll.SetPos(2);
    scroll.ShowWindow();
    EXPECT_THAT(m_canvas.Picture({0, 0, 3, 4}), ElementsAre("####", "#..#", "####", "####", "#..#"));
    scroll.SetRange(0, 0);
    scroll.ShowWindow();
    EXPECT_EQ(m_canvas.Row(2, 0, 3), "....");
}

TEST_F(Drawing, BadFontFilesAreNamedAndTheRestStillLoad) {
    WriteFile("/app/resources/Font/a", "");
    WriteFile("/app/resources/Font/short_9.bin", TestFontFile(9).substr(0, 13));
    WriteFile("/app/resources/Font/swapped_9.bin", "\xe1\xe0" + TestFontFile(9).substr(2));
    WriteFile("/app/resources/Font/" + std::string(100, 'n') + "_11.bin", TestFontFile(11));
    CFontManage::GetInstance()->Init();
    EXPECT_TRUE(Logged("a is not font data file!") && Logged("Font/short_9.bin") && Logged("with MAGIC E1 E0."));
    EXPECT_EQ(CDotDC::GetTextWidth("abc", 9), -1);
    EXPECT_EQ(CDotDC::GetTextWidth("abc", 11), 18);
}

TEST_F(Drawing, AShortIconFileDrawsWhatItHoldsAndAMissingOneNothing) {
    WriteFile("/app/resources/Pictures/Hold.bin", "\xff\xff\x01");
    WriteFile("/app/resources/Pictures/Status.bin", std::string(200, '\xff'));
    CIconManage::GetInstance()->Init();
    EXPECT_EQ(m_canvas.DrawIcon(0, 0, ICON_SMS, kColourSet), -1);
    m_canvas.DrawIcon(0, 0, ICON_HOLD, kColourSet);
    EXPECT_THAT(m_canvas.Picture({0, 0, 16, 1}), ElementsAre("################.", "#................"));
    m_canvas.DrawIcon(50, 0, ICON_STATUS, kColourSet);
    EXPECT_EQ(m_canvas.SetPixelCount(), 17 + 40 * 18);
}

TEST_F(Drawing, DamagedFontsAndTextsDrawNothingOutsideTheWindow) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string file = TestFontFile(12), text;
        for (int flips = 0; flips < 40; ++flips)
            file[flips == 0 ? 2 + random() % 12 : 14 + random() % (file.size() - 14)] = static_cast<char>(random());
        file.resize(random() % 2 ? file.size() : random() % file.size());
        while (random() % 60)
            text += static_cast<char>(1 + random() % 255);
        CFontManage::GetInstance()->RemoveAllFontList();
        FILE* out = fopen(DevicePath("/tmp/font").c_str(), "w");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        CFontManage::GetInstance()->AddFontFile("/tmp/font", 12);

        const auto upTo = [&](int limit) { return static_cast<int>(random() % limit); };
        m_canvas.SetView({10, 10, upTo(90), upTo(40), upTo(3), upTo(2), true, true, upTo(2) ? kNoCursor : upTo(40)});
        m_canvas.SetRollCount(upTo(100));
        m_canvas.SetRollAlign(upTo(2));
        m_canvas.DrawText(0, 0, 12, text.c_str(), kColourSet);
    }
    EXPECT_GT(m_canvas.SetPixelCount(), 0);
    m_canvas.SetView({10, 10, 90, 40});
    m_canvas.FillRect(0, 0, 89, 39, kColourClear);
    EXPECT_EQ(m_canvas.SetPixelCount(), 0);
}

TEST_F(Drawing, LanguageFilesTranslateWithEitherLineEnd) {
    WriteFile("/app/resources/Language/English.txt",
              ReadProjectFile("examples/language.txt") + "Back=x\na=b=c\nLast=cut");
    CLanguage::GetInstance()->Init();
    RemoveTree("/app/resources/Language");
    CLanguage::GetInstance()->Init();
    EXPECT_STREQ(Translate("Back"), "Zurück");
    EXPECT_STREQ(Translate("a"), "b=c");
    EXPECT_STREQ(Translate("Last"), "Last");

    WriteFile("/config/Custom/Lang/LCD/ClientTestLang_LCD.txt", "Enter=Go\n");
    CLanguage::GetInstance()->Init();
    EXPECT_STREQ(Translate("Back"), "Back");
    EXPECT_STREQ(Translate("Enter"), "Go");
}

TEST(Utf8, IsEditedByCharacterAndNeverCutInsideOne) {
    EXPECT_EQ(DecodeUtf8("A\x80ü中😀B\xe4\xb8"), u"Aü中B");
    char text[6] = "a中";
    EXPECT_EQ(UTF8AddChar(text, text, sizeof text, 0, 'x'), 0);
    EXPECT_STREQ(text, "xa中");
    EXPECT_EQ(UTF8AddUnicode(text, text, sizeof text, 1, u'ü'), 0);
    EXPECT_STREQ(text, "xüa");
    EXPECT_EQ(UTF8DelChar(text, text, sizeof text, 2), 0);
    EXPECT_EQ(UTF8DelChar(text, text, sizeof text, 0) + UTF8DelChar(text, text, sizeof text, 3), -2);
    EXPECT_STREQ(text, "xa");
}

TEST(Frames, HaveTwoLayouts) {
    std::array<uint8_t, kFrameBytes> frame{};
    SetBitVByte(5, 9, frame.data(), kFrameBytes);
    SetBitHByte(5, 9, frame.data(), kFrameBytes);
    SetBitHByte(0, kDisplayHeight, frame.data(), kFrameBytes);
    EXPECT_EQ(frame[137], 2);
    EXPECT_EQ(frame[149], 2);
    ClearBitHByte(5, 9, frame.data(), kFrameBytes);
    EXPECT_EQ(GetBitHByte(5, 9, frame.data(), kFrameBytes), 0);
}

TEST(Addresses, AreSplitOnlyWhenTheirPartsFit) {
    char user[4], host[12];
    int port = 0;
    ASSERT_EQ(ParseUri("100@192.168.1.5:5070", user, host, &port), 0);
    EXPECT_EQ(std::tuple(std::string(user), std::string(host), port), std::tuple("100", "192.168.1.5", 5070));
    ASSERT_EQ(ParseUri("1@h:", user, host, &port), 0);
    EXPECT_EQ(port, 5060);
    for (const char* uri : {"100", "@h", "1@", "1@:5", "1000@h", "1@192.168.1.50"})
        EXPECT_EQ(ParseUri(uri, user, host, &port), -1) << uri;
}

}  // namespace

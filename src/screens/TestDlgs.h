#pragma once

#include "ui/Dlg.h"

/// The screen of a factory check. It has no soft keys and decides nothing: it tells its check (FactoryTests.h).
class CTestDlg : public CDlg {
public:
    using CDlg::CDlg;
    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void Leave() override;

protected:
    void TellCheck(uint32_t msg, uint32_t wParam) const { PostMessage(msg, wParam, GetDlgID()); }
};

/// Asks for every key in a fixed order, and passes on only the one that it has asked for.
class CKpadTestDlg : public CTestDlg {
public:
    CKpadTestDlg() : CTestDlg(DLG_ID_KPAD_TEST) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnKeyDown(KeyCode key) override;
    void OnButtonLine1() override { OnKeyDown(KEY_CODE_LINE_1); }
    void OnButtonLine2() override { OnKeyDown(KEY_CODE_LINE_2); }
    void OnButtonLine3() override { OnKeyDown(KEY_CODE_LINE_3); }
    void OnHookUp() override {}

private:
    size_t m_step = 0;
    CBtn m_prompt;
};

/// Starts the echo, and shows the audio path that it runs on.
class CEchoTestDlg : public CTestDlg {
public:
    CEchoTestDlg() : CTestDlg(DLG_ID_ECHO_TEST) {}

    void Init(int x, int y, int width, int height, CDotDC* dc, MessageHandler post) override;
    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) override;
    void OnButtonHome() override {}
    void OnButtonHeadset() override;
    void OnButtonHandfree() override;
    void OnHookUp() override;
    void OnHookDown() override;

    void UpdateVoiceMode(int mode);

private:
    void ShowPath(IconId icon, const char* english);

    CImgButton m_path;
};

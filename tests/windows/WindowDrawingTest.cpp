// SPDX-License-Identifier: MIT
// What the Windows window draws of its own and how its password dialog answers the keyboard, under Wine on a
// private screen: the dialog driven by keys posted from inside its own modal loop, the gauge read back from its
// pixels as a run paints it.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PasswordDialog_windows.h"
#include "Pictures_windows.h"
#include "Platform_windows.h"
#include "ScriptedDialogs.h"
#include "Texts.h"
#include "Unit1_windows.h"
#include "WindowsFiles.h"

namespace vantrell {
namespace {

HWND FindPasswordDialog()
{
    struct TFound {
        HWND dialog = nullptr;
    } found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t kind[16] = {};
            GetClassNameW(window, kind, 16);
            if (std::wstring(kind) == L"#32770" && IsWindowVisible(window)) {
                reinterpret_cast<TFound*>(data)->dialog = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.dialog;
}

// Steps run one at a time from the modal loop of the dialog that opens next, each after the loop has handled what
// the one before posted (a thread timer comes only once the queue is empty).
class TDialogScript {
public:
    using TStep = std::function<void(HWND dialog)>;

    explicit TDialogScript(std::deque<TStep> steps)
    {
        steps_ = std::move(steps);
        GetKeyboardState(normal_);
        timer_ = SetTimer(nullptr, 0, 20, &Tick);
    }
    ~TDialogScript()
    {
        KillTimer(nullptr, timer_);
        SetKeyboardState(normal_);
        steps_.clear();
    }
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    // What a step posts to the focused control, as the keyboard would.
    static void Type(const std::string& text)
    {
        for (char c : text)
            PostMessageW(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    static void Press(UINT key)
    {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    }
    // Alt held in the thread's key state until the next step, so the loop's translation makes the WM_SYSCHAR.
    static void PressWithAlt(UINT key)
    {
        BYTE held[256];
        std::copy(std::begin(normal_), std::end(normal_), std::begin(held));
        held[VK_MENU] = held[VK_LMENU] = 0x80;
        SetKeyboardState(held);
        const LPARAM flags = 1 | (1 << 29);
        PostMessageW(GetFocus(), WM_SYSKEYDOWN, key, flags);
        PostMessageW(GetFocus(), WM_SYSKEYUP, key, flags | (1u << 30) | (1u << 31));
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        SetKeyboardState(normal_);
        HWND dialog = FindPasswordDialog();
        if (dialog == nullptr || steps_.empty())
            return;
        TStep step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }

    static inline std::deque<TStep> steps_;
    static inline BYTE normal_[256] = {};
    UINT_PTR timer_ = 0;
};

std::string Text(HWND control)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

std::string Entered(const std::optional<form::TPasswordEntry>& entry)
{
    if (!entry)
        return "cancelled";
    return std::string(entry->password.View()) + "|" + std::string(entry->repeat.View());
}

class WindowDrawingSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<TfrmMain>(platform_);
        ShowWindow(window_->Handle(), SW_SHOW);
        UpdateWindow(window_->Handle());
    }
    void TearDown() override { window_.reset(); }

    TSystemPlatform platform_;
    std::unique_ptr<TfrmMain> window_;
};

TEST_F(WindowDrawingSuite, PasswordBoxKeysReachTheirFields)
{
    using S = TDialogScript;
    const struct {
        const char* what;
        std::deque<S::TStep> steps;
        const char* entered;
    } cases[] = {
        {"typed into the first field, Enter",
         {[](HWND) { S::Type("abc"); }, [](HWND) { S::Press(VK_RETURN); }},
         "abc|"},
        {"Alt+R, then Alt+P, each before typing",
         {[](HWND) { S::PressWithAlt('R'); }, [](HWND) { S::Type("second"); }, [](HWND) { S::PressWithAlt('P'); },
          [](HWND) { S::Type("first"); }, [](HWND) { S::Press(VK_RETURN); }},
         "first|second"},
        {"Tab from the first field to the second",
         {[](HWND) { S::Type("one"); }, [](HWND) { S::Press(VK_TAB); }, [](HWND) { S::Type("two"); },
          [](HWND) { S::Press(VK_RETURN); }},
         "one|two"},
        {"Esc after typing", {[](HWND) { S::Type("abc"); }, [](HWND) { S::Press(VK_ESCAPE); }}, "cancelled"},
        {"the close box",
         {[](HWND) { S::Type("abc"); }, [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
         "cancelled"},
        {"Tab round to OK, then Space",
         {[](HWND) { S::Type("x"); }, [](HWND) { S::Press(VK_TAB); }, [](HWND) { S::Type("y"); },
          [](HWND) { S::Press(VK_TAB); },
          [](HWND) {
              EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
              PostMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 1);
              PostMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 1 | (1u << 30) | (1u << 31));
          }},
         "x|y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<form::TPasswordEntry> entry;
        {
            TDialogScript script(c.steps);
            entry = platform_.AskPassword(true);
        }
        EXPECT_EQ(Entered(entry), c.entered);
        EXPECT_TRUE(IsWindowEnabled(window_->Handle()));
    }
}

// Where each child stands in the dialog's client area, and its text.
struct TChild {
    int id;
    std::string text;
    RECT rect;
    SIZE textSize;  // the text as drawn in the control's font, one line
};

std::vector<TChild> ChildrenOf(HWND dialog)
{
    std::vector<TChild> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        TChild found{GetDlgCtrlID(child), Text(child), {}, {}};
        GetWindowRect(child, &found.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&found.rect), 2);
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        RECT bounds{};
        const std::wstring text = Wide(found.text);
        DrawTextW(dc, text.c_str(), -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        found.textSize = {bounds.right - bounds.left, bounds.bottom - bounds.top};
        children.push_back(found);
    }
    return children;
}

TEST_F(WindowDrawingSuite, PasswordBoxFitsItsTextsAtEachScaleAndStandsCentredOnItsOwner)
{
    RECT owner{};
    GetWindowRect(window_->Handle(), &owner);
    SIZE at96{};
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        RECT dialogRect{};
        RECT client{};
        std::vector<TChild> children;
        {
            TDialogScript script({[&](HWND dialog) {
                GetWindowRect(dialog, &dialogRect);
                GetClientRect(dialog, &client);
                children = ChildrenOf(dialog);
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }});
            EXPECT_FALSE(RunPasswordDialog(window_->Handle(), true, dpi).has_value());
        }
        ASSERT_EQ(children.size(), 6u);
        EXPECT_EQ(children[0].text, texts::PasswordLabel);
        EXPECT_EQ(children[2].text, texts::PasswordRepeatLabel);
        int buttonsBottom = 0;
        int firstTop = client.bottom;
        for (const TChild& child : children) {
            SCOPED_TRACE(child.text);
            EXPECT_GE(child.rect.left, 0);
            EXPECT_LE(child.rect.right, client.right);
            if (child.id == -1 || child.id == IDOK || child.id == IDCANCEL) {
                // "&" is drawn as an underline, not a character, so the measure above is a little wide: fair.
                EXPECT_GE(child.rect.right - child.rect.left, child.textSize.cx);
                EXPECT_GE(child.rect.bottom - child.rect.top, child.textSize.cy);
            }
            if (child.id == IDOK || child.id == IDCANCEL)
                buttonsBottom = std::max(buttonsBottom, static_cast<int>(child.rect.bottom));
            firstTop = std::min(firstTop, static_cast<int>(child.rect.top));
        }
        // Each label stands left of its field, on its row.
        for (int row = 0; row < 2; ++row) {
            const RECT& label = children[static_cast<size_t>(row * 2)].rect;
            const RECT& edit = children[static_cast<size_t>(row * 2 + 1)].rect;
            EXPECT_LE(label.right, edit.left);
            EXPECT_GE(label.top, edit.top);
            EXPECT_LE(label.bottom, edit.bottom);
        }
        // No strip under the buttons wider than the margin above the first field.
        EXPECT_LE(client.bottom - buttonsBottom, firstTop);
        EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (owner.left + owner.right) / 2, 1);
        EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
        if (dpi == 96) {
            at96 = {client.right, client.bottom};
        } else {
            EXPECT_NEAR(client.right, at96.cx * 3 / 2, at96.cx / 10);
            EXPECT_NEAR(client.bottom, at96.cy * 3 / 2, at96.cy / 10);
        }
    }
}


// A picture of a window's client area as read back from its DC: true where a pixel is dark.
struct TInk {
    int width = 0;
    int height = 0;
    std::vector<bool> dark;
    bool At(int x, int y) const { return dark[static_cast<size_t>(y * width + x)]; }
};

TInk ReadInk(HDC source, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    TInk ink{width, height, std::vector<bool>(static_cast<size_t>(width * height))};
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < ink.dark.size(); ++i) {
        const std::uint32_t p = pixels[i];
        ink.dark[i] = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 128;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return ink;
}

// `text` drawn black on white (or white on black) in `font`, centred in a box of that size: what a gauge's middle
// should hold on either side of its fill.
TInk TextInk(const std::wstring& text, HFONT font, int width, int height, bool lightOnDark)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT box{0, 0, width, height};
    FillRect(memory, &box, static_cast<HBRUSH>(GetStockObject(lightOnDark ? BLACK_BRUSH : WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, lightOnDark ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawTextW(memory, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(memory, oldFont);
    TInk ink = ReadInk(memory, width, height);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ink;
}

// What a gauge's picture reads: its border, how far its fill reaches, and which "N%" its middle shows (light on
// dark where the fill has passed), or "?" when none does.
struct TGaugeReading {
    bool bordered = false;
    int filled = 0;
    std::string text;
};

TGaugeReading ReadGauge(const TInk& shown, HFONT font)
{
    TGaugeReading reading;
    const int w = shown.width;
    const int h = shown.height;
    reading.bordered = true;
    for (int x = 0; x < w; ++x)
        reading.bordered = reading.bordered && shown.At(x, 0) && shown.At(x, h - 1);
    for (int y = 0; y < h; ++y)
        reading.bordered = reading.bordered && shown.At(0, y) && shown.At(w - 1, y);
    // The row just inside the top border holds no text: it shows the fill alone.
    while (1 + reading.filled < w - 1 && shown.At(1 + reading.filled, 1))
        ++reading.filled;
    reading.text = "?";
    for (int percent = 0; percent <= 100; ++percent) {
        const std::wstring text = std::to_wstring(percent) + L"%";
        const TInk onWhite = TextInk(text, font, w - 2, h - 2, false);
        const TInk onBlack = TextInk(text, font, w - 2, h - 2, true);
        bool same = true;
        for (int y = 0; same && y < h - 2; ++y) {
            for (int x = 0; same && x < w - 2; ++x)
                same = shown.At(x + 1, y + 1) == (x < reading.filled ? onBlack : onWhite).At(x, y);
        }
        if (same) {
            reading.text = Narrow(text);
            break;
        }
    }
    return reading;
}

class GaugeSuite : public ::testing::Test {
protected:
    test::TScriptedDialogs dialogs_;
};

TEST_F(GaugeSuite, RunShowsEachStepsPercentageFilledBlackOnWhite)
{
    TfrmMain window(dialogs_);
    ShowWindow(window.Handle(), SW_SHOW);
    UpdateWindow(window.Handle());
    HWND gauge = window.Control(idGauge1);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(window.Control(idButton1), WM_GETFONT, 0, 0));

    // Every picture the gauge paints, read back from its screen once painted, with the position it stood at.
    struct TShown {
        int position, max;
        TGaugeReading reading;
    };
    std::vector<TShown> shown;
    const auto reader = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) -> LRESULT {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        if (message == WM_PAINT) {
            auto& context = *reinterpret_cast<std::pair<std::vector<TShown>*, HFONT>*>(data);
            RECT client{};
            GetClientRect(hwnd, &client);
            HDC dc = GetDC(hwnd);
            context.first->push_back({static_cast<int>(SendMessageW(hwnd, PBM_GETPOS, 0, 0)),
                                      static_cast<int>(SendMessageW(hwnd, PBM_GETRANGE, FALSE, 0)),
                                      ReadGauge(ReadInk(dc, client.right, client.bottom), context.second)});
            ReleaseDC(hwnd, dc);
        }
        return result;
    };
    std::pair<std::vector<TShown>*, HFONT> context{&shown, font};
    SetWindowSubclass(gauge, reader, 7, reinterpret_cast<DWORD_PTR>(&context));

    test::TWindowsTempDir temp;
    test::MakeFolder(temp / "in");
    test::MakeFolder(temp / "out");
    std::vector<std::string> inputs;
    for (const char* name : {"a.htm", "b.htm", "c.htm"}) {
        test::PutFile(temp / ("in\\" + std::string(name)), "<p>page</p>\n");
        inputs.push_back(temp / ("in\\" + std::string(name)));
    }
    dialogs_.nextFiles.push_back(inputs);
    SendMessageW(window.Control(idBitBtn1), BM_CLICK, 0, 0);
    dialogs_.nextFolders = {temp / "out"};
    SendMessageW(window.Control(idButton1), BM_CLICK, 0, 0);
    RemoveWindowSubclass(gauge, reader, 7);

    RECT client{};
    GetClientRect(gauge, &client);
    const int inner = client.right - 2;
    std::vector<std::string> texts;
    for (const TShown& picture : shown) {
        SCOPED_TRACE(std::to_string(picture.position) + " of " + std::to_string(picture.max));
        const int percent = picture.position * 100 / picture.max;
        EXPECT_TRUE(picture.reading.bordered);
        EXPECT_EQ(picture.reading.text, std::to_string(percent) + "%");
        EXPECT_EQ(picture.reading.filled, inner * percent / 100);
        if (texts.empty() || texts.back() != picture.reading.text)
            texts.push_back(picture.reading.text);
    }
    // Each step, the full gauge of the pause, then the reset.
    EXPECT_EQ(texts, (std::vector<std::string>{"0%", "33%", "66%", "100%", "0%"}));
}

TEST_F(GaugeSuite, RunPaintsWhatTheSystemAsksAndTakesNoInputMeanwhile)
{
    TfrmMain window(dialogs_);
    ShowWindow(window.Handle(), SW_SHOW);
    UpdateWindow(window.Handle());

    // The paints of the window's own area while the run goes (from the folder's answer to the pause).
    struct TWatch {
        bool running = false;
        int paints = 0;
    } watch;
    const auto counter = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR data) -> LRESULT {
        auto& seen = *reinterpret_cast<TWatch*>(data);
        if (message == WM_PAINT && seen.running)
            ++seen.paints;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    };
    SetWindowSubclass(window.Handle(), counter, 8, reinterpret_cast<DWORD_PTR>(&watch));

    test::TWindowsTempDir temp;
    test::MakeFolder(temp / "in");
    test::MakeFolder(temp / "out");
    std::vector<std::string> inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(temp / ("in\\" + std::to_string(i) + ".htm"));
        test::PutFile(inputs.back(), "<p>page</p>\n");
    }
    dialogs_.nextFiles.push_back(inputs);
    SendMessageW(window.Control(idBitBtn1), BM_CLICK, 0, 0);
    // As the folder dialog closes: the area it covered wants painting, and the user clicks Encrypt again, presses
    // Ctrl+O and types into the list before the run is done.
    dialogs_.onChooseFolder = [&] {
        watch.running = true;
        InvalidateRect(window.Handle(), nullptr, TRUE);
        HWND button = window.Control(idButton1);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        PostMessageW(window.Control(idFileListBox1), WM_KEYDOWN, 'O', 1);
        PostMessageW(window.Control(idFileListBox1), WM_CHAR, 'o', 1);
    };
    dialogs_.onPause = [&] { watch.running = false; };
    dialogs_.nextFolders = {temp / "out"};
    dialogs_.events.clear();
    SendMessageW(window.Control(idButton1), BM_CLICK, 0, 0);

    // Back in the message loop: nothing the user did during the run is left to replay.
    MSG message{};
    for (int left = 1000; left > 0 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); --left) {
        if (!window.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    RemoveWindowSubclass(window.Handle(), counter, 8);
    EXPECT_GT(watch.paints, 0);
    EXPECT_EQ(dialogs_.events,
              (std::vector<std::string>{"folder|请选择保存目录：", "pause " + std::to_string(form::TMainForm::CompletionPauseMs)}));
    EXPECT_EQ(SendMessageW(window.Control(idFileListBox2), LB_GETCOUNT, 0, 0), 3);
}

// An icon's colour pixels as 0xAARRGGBB and its size.
std::vector<std::uint32_t> IconPixels(HICON icon, int& size)
{
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    size = bitmap.bmWidth;
    BITMAPINFO header{};
    header.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<size_t>(bitmap.bmWidth * bitmap.bmHeight));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

TEST(FolderGlyph, OliveIsTransparentAndTheGlyphFollowsTheWindowsScale)
{
    for (const int size : {14, 21}) {
        SCOPED_TRACE(size);
        int made = 0;
        const std::vector<std::uint32_t> pixels = IconPixels(PictureIcon(TPicture::FolderGlyph, size), made);
        ASSERT_EQ(made, size);
        int olive = 0;
        int clear = 0;
        for (const std::uint32_t pixel : pixels) {
            olive += (pixel & 0xFFFFFF) == 0x808000 && (pixel >> 24) != 0;
            clear += (pixel >> 24) == 0;
        }
        EXPECT_EQ(olive, 0);
        EXPECT_EQ(pixels[static_cast<size_t>((size - 1) * size)] >> 24, 0u) << "the bottom-left pixel";
        // The folder itself stays: the black of its outline and its yellow are opaque.
        EXPECT_GT(clear, 0);
        EXPECT_LT(clear, size * size / 2);
    }

    test::TScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    RECT suggested{};
    GetWindowRect(window.Handle(), &suggested);
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        int shown = 0;
        IconPixels(reinterpret_cast<HICON>(SendMessageW(window.Control(idBitBtn1), BM_GETIMAGE, IMAGE_ICON, 0)),
                   shown);
        EXPECT_EQ(shown, MulDiv(14, dpi, 96));
    }
}

} // namespace
} // namespace vantrell

// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <commctrl.h>
#include <shellapi.h>

#include "Exception.h"
#include "PasswordDialog_windows.h"
#include "Pictures_windows.h"
#include "Texts.h"
#include "Unit1Warnings_windows.h"
#include "Unit2_windows.h"

// The main window made and laid out: its class, fonts, controls and their places at the screen's DPI, its header.
namespace vantrell {

namespace {

constexpr wchar_t MainClassName[] = L"TfrmMain";
// No WS_CLIPCHILDREN: a group box leaves its inside to the window beneath it to paint.
constexpr DWORD MainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

struct TPlace {
    WORD id;
    int left, top, width, height;  // at 96 dots per inch, in the window's client area
};

// The group boxes' children stand in the window itself, placed over their boxes, so that their commands and
// keyboard navigation reach the window directly.
constexpr TPlace Places[] = {
    {idBitBtn1, 8, 56, 249, 22},
    {idGroupBox1, 8, 85, 249, 244},
    {idFileListBox1, 8 + 9, 85 + 16, 232, 193},
    {idButton1, 8 + 8, 85 + 216, 90, 22},
    {idButton2, 8 + 104, 85 + 216, 90, 22},
    {idGroupBox2, 272, 56, 249, 273},
    {idFileListBox2, 272 + 8, 56 + 16, 233, 222},
    {idButton3, 272 + 8, 56 + 244, 90, 22},
    {idButton4, 272 + 104, 56 + 244, 90, 22},
    {idGauge1, 8, 336, 513, 17},
};

constexpr RECT Panel1 = {0, 0, 529, 49};

HWND MakeChild(HWND parent, const wchar_t* className, std::string_view text, DWORD style, WORD id, DWORD exStyle = 0)
{
    return CreateWindowExW(exStyle, className, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

HFONT MakeFont(int pixelHeight, int weight, const wchar_t* face)
{
    return CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

} // namespace

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

TfrmMain::TfrmMain(form::TDialogs& dialogs) : dialogs_(dialogs), form_(*this, dialogs)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        // The program's icon resource (VANTRELL_ICON_PROGRAM, 1); a test program has none and takes the picture.
        HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        if (icon == nullptr)
            icon = PictureIcon(TPicture::Program);
        return RegisterWindowClass(MainClassName, &TfrmMain::WindowProc, icon);
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, MainClassName, Wide(texts::WindowCaption).c_str(), MainStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 600, 480, nullptr, nullptr, GetModuleHandleW(nullptr),
                            this);
    if (hwnd_ == nullptr)
        throw Exception("Cannot create the main window");
    dialogs_.SetOwner(hwnd_);
    dpi_ = WindowDpi(hwnd_);
    MakeFonts();
    BuildMenu();
    CreateControls();
    LayOut();
    FixClientSize();
    MakeAccelerators();
    AboutBox_ = new TAboutBox(*this);
}

TfrmMain::~TfrmMain()
{
    dialogs_.SetOwner(nullptr);
    WarningsBox_.reset();
    CheckResultBox_.reset();
    delete AboutBox_;
    AboutBox_ = nullptr;
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    DestroyAcceleratorTable(accelerators_);
    for (HFONT font : {windowFont_, headerFont_, menuFont_})
        DeleteObject(font);
}

void TfrmMain::MakeFonts()
{
    for (HFONT font : {windowFont_, headerFont_, menuFont_})
        DeleteObject(font);
    windowFont_ = MakeFont(Scale(12), FW_NORMAL, L"宋体");
    headerFont_ = MakeFont(Scale(12), FW_BOLD, L"宋体");
    menuFont_ = MakeFont(Scale(11), FW_NORMAL, L"Tahoma");
}

void TfrmMain::CreateControls()
{
    constexpr DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD list = WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // Made in tab order; the group boxes take no focus.
    MakeChild(hwnd_, L"BUTTON", texts::BitBtn1Caption, button, idBitBtn1);
    MakeChild(hwnd_, L"BUTTON", texts::GroupBox1Caption, BS_GROUPBOX, idGroupBox1);
    MakeChild(hwnd_, L"LISTBOX", {}, list, idFileListBox1, WS_EX_CLIENTEDGE);
    MakeChild(hwnd_, L"BUTTON", texts::EncryptCaption, button, idButton1);
    MakeChild(hwnd_, L"BUTTON", texts::DecryptCaption, button, idButton2);
    MakeChild(hwnd_, L"BUTTON", texts::GroupBox2Caption, BS_GROUPBOX, idGroupBox2);
    MakeChild(hwnd_, L"LISTBOX", {}, list, idFileListBox2, WS_EX_CLIENTEDGE);
    MakeChild(hwnd_, L"BUTTON", texts::ViewCaption, button, idButton3);
    MakeChild(hwnd_, L"BUTTON", texts::EditCaption, button, idButton4);
    HWND gauge = MakeChild(hwnd_, PROGRESS_CLASSW, texts::GaugeName, PBS_SMOOTH, idGauge1);
    SendMessageW(gauge, PBM_SETRANGE32, 0, 100);
    // The gauge draws its own single border, so none of the system's edges.
    SetWindowLongW(gauge, GWL_EXSTYLE, GetWindowLongW(gauge, GWL_EXSTYLE) & ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE));
    SetWindowPos(gauge, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND status = MakeChild(hwnd_, STATUSCLASSNAMEW, {}, 0, idSB1);
    // Panel 0 centred (a leading tab) and without a bevel.
    SendMessageW(status, SB_SETTEXTW, 0 | SBT_NOBORDERS,
                 reinterpret_cast<LPARAM>((L"\t" + Wide(form_.PanelText(0))).c_str()));
    SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(form_.PanelText(1)).c_str()));

    // The group boxes stand behind what they frame, or they would draw over it.
    for (WORD id : {idGroupBox1, idGroupBox2})
        SetWindowPos(Control(id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (WORD id : {idBitBtn1, idButton1, idButton2, idButton3, idButton4})
        SetWindowSubclass(Control(id), &TfrmMain::HintedButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(gauge, &TfrmMain::GaugeProc, 1, reinterpret_cast<DWORD_PTR>(this));
    // Files and folders from a file manager land on the input list, and there alone.
    HWND inputList = Control(idFileListBox1);
    DragAcceptFiles(inputList, TRUE);
    SetWindowSubclass(inputList, &TfrmMain::InputListProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void TfrmMain::LayOut()
{
    for (const TPlace& place : Places) {
        HWND control = Control(place.id);
        SetWindowPos(control, nullptr, Scale(place.left), Scale(place.top), Scale(place.width),
                     Scale(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);
    }
    SendMessageW(Control(idBitBtn1), BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(PictureIcon(TPicture::FolderGlyph, Scale(14))));
    HWND status = Control(idSB1);
    SendMessageW(status, WM_SIZE, 0, 0);
    const int parts[] = {Scale(100), -1};
    SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    // Another font measures anew.
    for (form::TListId list : {form::TListId::Input, form::TListId::Output}) {
        form_.List(list).ForgetMeasured();
        form_.List(list).FitExtent([this, list](std::string_view path) { return TextWidth(list, path); });
        ListChanged(list);
    }
}

void TfrmMain::FixClientSize()
{
    RECT frame = {0, 0, Scale(ClientWidth), Scale(ClientHeight)};
    AdjustWindowRectEx(&frame, MainStyle, TRUE, WS_EX_CONTROLPARENT);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // A menu bar that wraps is taller than AdjustWindowRectEx thinks: measure and correct once.
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int missing = Scale(ClientHeight) - (client.bottom - client.top);
    if (missing != 0) {
        RECT window{};
        GetWindowRect(hwnd_, &window);
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + missing,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    SendMessageW(Control(idSB1), WM_SIZE, 0, 0);
    // Centred on the desktop's work area.
    RECT window{};
    GetWindowRect(hwnd_, &window);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - (window.right - window.left)) / 2,
                 work.top + (work.bottom - work.top - (window.bottom - window.top)) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfrmMain::DpiChanged(int dpi, const RECT& suggested)
{
    dpi_ = dpi;
    MakeFonts();
    LayOut();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.bottom - client.top != Scale(ClientHeight) || client.right - client.left != Scale(ClientWidth)) {
        RECT frame = {0, 0, Scale(ClientWidth), Scale(ClientHeight)};
        AdjustWindowRectEx(&frame, MainStyle, TRUE, WS_EX_CONTROLPARENT);
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    SendMessageW(Control(idSB1), WM_SIZE, 0, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TfrmMain::PaintHeader(HDC dc)
{
    RECT panel = {Scale(Panel1.left), Scale(Panel1.top), Scale(Panel1.right), Scale(Panel1.bottom)};
    FillRect(dc, &panel, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawEdge(dc, &panel, BDR_RAISEDINNER, BF_RECT);
    HGDIOBJ old = SelectObject(dc, headerFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, Wide(texts::HeaderCaption).c_str(), -1, &panel, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    HICON icon = PictureIcon(TPicture::Program);
    for (int left : {8, 488})
        DrawIconEx(dc, Scale(left), Scale(8), icon, Scale(32), Scale(32), 0, nullptr, DI_NORMAL);
}

} // namespace vantrell

// SPDX-License-Identifier: MIT
#include "Unit1_windows.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "Exception.h"
#include "Pictures_windows.h"
#include "Texts.h"
#include "Unit2_windows.h"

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
    {cmdFileAdd, 8, 56, 249, 22},
    {idGroupBox1, 8, 85, 249, 244},
    {idFileListBox1, 8 + 9, 85 + 16, 232, 193},
    {cmdEncrypt, 8 + 8, 85 + 216, 90, 22},
    {cmdDecrypt, 8 + 104, 85 + 216, 90, 22},
    {idGroupBox2, 272, 56, 249, 273},
    {idFileListBox2, 272 + 8, 56 + 16, 233, 222},
    {cmdView, 272 + 8, 56 + 244, 90, 22},
    {cmdEdit, 272 + 104, 56 + 244, 90, 22},
    {idGauge1, 8, 336, 513, 17},
};

constexpr RECT Panel1 = {0, 0, 529, 49};

int DpiOf(HWND hwnd)
{
    // GetDpiForWindow is there from Windows 10 on; before it the screen's one setting holds for every window.
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr && hwnd != nullptr) {
        const UINT dpi = getDpi(hwnd);
        if (dpi != 0)
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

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

WORD ListControl(form::TListId list)
{
    return list == form::TListId::Input ? idFileListBox1 : idFileListBox2;
}

} // namespace

TfrmMain::TfrmMain(TWinPlatform& platform) : platform_(platform), form_(*this)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TfrmMain::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // The program's icon resource (VANTRELL_ICON_PROGRAM, 1); a test program has none and takes the picture.
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        if (windowClass.hIcon == nullptr)
            windowClass.hIcon = PictureIcon(TPicture::Program);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = MainClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, MainClassName, Wide(texts::WindowCaption).c_str(), MainStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 600, 480, nullptr, nullptr, GetModuleHandleW(nullptr),
                            this);
    if (hwnd_ == nullptr)
        throw Exception("Cannot create the main window");
    dpi_ = DpiOf(hwnd_);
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
    HWND bitBtn = MakeChild(hwnd_, L"BUTTON", texts::BitBtn1Caption, button, cmdFileAdd);
    SendMessageW(bitBtn, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(PictureIcon(TPicture::FolderGlyph)));
    MakeChild(hwnd_, L"BUTTON", texts::GroupBox1Caption, BS_GROUPBOX, idGroupBox1);
    MakeChild(hwnd_, L"LISTBOX", {}, list, idFileListBox1, WS_EX_CLIENTEDGE);
    MakeChild(hwnd_, L"BUTTON", texts::EncryptCaption, button, cmdEncrypt);
    MakeChild(hwnd_, L"BUTTON", texts::DecryptCaption, button, cmdDecrypt);
    MakeChild(hwnd_, L"BUTTON", texts::GroupBox2Caption, BS_GROUPBOX, idGroupBox2);
    MakeChild(hwnd_, L"LISTBOX", {}, list, idFileListBox2, WS_EX_CLIENTEDGE);
    MakeChild(hwnd_, L"BUTTON", texts::ViewCaption, button, cmdView);
    MakeChild(hwnd_, L"BUTTON", texts::EditCaption, button, cmdEdit);
    HWND gauge = MakeChild(hwnd_, PROGRESS_CLASSW, texts::GaugeName, PBS_SMOOTH, idGauge1);
    SendMessageW(gauge, PBM_SETRANGE32, 0, 100);
    HWND status = MakeChild(hwnd_, STATUSCLASSNAMEW, {}, 0, idSB1);
    // Panel 0 centred (a leading tab) and without a bevel.
    SendMessageW(status, SB_SETTEXTW, 0 | SBT_NOBORDERS,
                 reinterpret_cast<LPARAM>((L"\t" + Wide(form_.PanelText(0))).c_str()));
    SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(form_.PanelText(1)).c_str()));

    // The group boxes stand behind what they frame, or they would draw over it.
    for (WORD id : {idGroupBox1, idGroupBox2})
        SetWindowPos(Control(id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (WORD id : {cmdFileAdd, cmdEncrypt, cmdDecrypt, cmdView, cmdEdit})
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

LRESULT CALLBACK TfrmMain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::HintedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self)
{
    auto& window = *reinterpret_cast<TfrmMain*>(self);
    if (message == WM_MOUSEMOVE) {
        window.DisplayHint(window.HintOf(static_cast<WORD>(GetDlgCtrlID(hwnd))));
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&leave);
    } else if (message == WM_MOUSELEAVE) {
        window.DisplayHint({});
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::InputListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self)
{
    if (message != WM_DROPFILES)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    reinterpret_cast<TfrmMain*>(self)->FilesDropped(reinterpret_cast<HDROP>(wParam));
    return 0;
}

LRESULT CALLBACK TfrmMain::GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self)
{
    if (message != WM_PAINT)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    // The system's bar, with the whole percentage done written in its middle.
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    auto& window = *reinterpret_cast<TfrmMain*>(self);
    RECT inside{};
    GetClientRect(hwnd, &inside);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, window.windowFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = std::to_wstring(window.form_.Gauge().PercentDone()) + L"%";
    DrawTextW(dc, text.c_str(), -1, &inside, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return result;
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Menus (0), accelerators (1) and button clicks (BN_CLICKED, which is 0 too).
        if (LOWORD(wParam) == idFileListBox2 && HIWORD(wParam) == LBN_SELCHANGE) {
            form_.OutputList().Select(static_cast<int>(SendMessageW(Control(idFileListBox2), LB_GETCURSEL, 0, 0)));
            return 0;
        }
        if (LOWORD(wParam) == idFileListBox1 && HIWORD(wParam) == LBN_SELCHANGE) {
            form_.InputList().Select(static_cast<int>(SendMessageW(Control(idFileListBox1), LB_GETCURSEL, 0, 0)));
            return 0;
        }
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
            OnCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            FormActivate();
        break;
    case WM_SETCURSOR: {
        // Over the background, the header, the lists, the gauge or the status bar there is no hint; the buttons
        // set theirs as the pointer moves over them.
        const HWND under = reinterpret_cast<HWND>(wParam);
        if (static_cast<short>(LOWORD(lParam)) != HTERROR && (under == hwnd_ || HintOf(static_cast<WORD>(GetDlgCtrlID(under))).empty()))
            DisplayHint({});
        break;
    }
    case WM_NCMOUSEMOVE:
        DisplayHint({});
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_EXITMENULOOP:
        DisplayHint({});
        break;
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_MENU) {
            MeasureMenuItem(item);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_MENU) {
            DrawMenuItem(item);
            return TRUE;
        }
        break;
    }
    case WM_MENUCHAR:
        if (HIWORD(wParam) == MF_POPUP)
            return MenuChar(static_cast<wchar_t>(LOWORD(wParam)), reinterpret_cast<HMENU>(lParam));
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd_, &paint);
        PaintHeader(dc);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        MakeFonts();
        LayOut();
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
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
        return 0;
    }
    case WM_DESTROY:
        if (AboutBox_ != nullptr)
            AboutBox_->Destroy();
        PostQuitMessage(0);
        break;
    case WM_NCDESTROY: {
        const HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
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

bool TfrmMain::PreTranslate(MSG& message)
{
    if (hwnd_ == nullptr)
        return false;
    const bool ours = message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd);
    if (ours && TranslateAcceleratorW(hwnd_, accelerators_, &message))
        return true;
    if (AboutBox_ != nullptr && AboutBox_->PreTranslate(message))
        return true;
    return ours && IsDialogMessageW(hwnd_, &message);
}

template <typename Handler>
void TfrmMain::Dispatch(Handler handler)
{
    try {
        handler();
    } catch (const Exception& failure) {
        form_.ReportFailure(failure.Message());
    } catch (const std::exception& failure) {
        form_.ReportFailure(failure.what());
    }
}

void TfrmMain::OnCommand(WORD command)
{
    switch (command) {
    case cmdFileAdd:
        Dispatch([this] { BitBtn1Click(); });
        break;
    case cmdFileExit:
        mnuFileExit1Click();
        break;
    case cmdFileAddDir:
        Dispatch([this] { form_.ChooseFolders(); });
        break;
    case cmdEncrypt:
        Dispatch([this] { mnuOperateE1Click(); });
        break;
    case cmdDecrypt:
        Dispatch([this] { mnuOperateU1Click(); });
        break;
    case cmdView:
        Dispatch([this] { Button3Click(); });
        break;
    case cmdEdit:
        Dispatch([this] { Button4Click(); });
        break;
    case cmdHelpFile:
        Dispatch([this] { mnuHelpFile1Click(); });
        break;
    case cmdHelpAbout:
        mnuHelpAbout1Click();
        break;
    default:
        if (command >= cmdMenuFirst)
            OnMenuItem(command);
        break;
    }
}

void TfrmMain::OnMenuSelect(WORD item, WORD flags, HMENU menu)
{
    // Closed (0xFFFF with no menu), a title, a separator or an item without a hint: empty.
    if (flags == 0xFFFF && menu == nullptr) {
        DisplayHint({});
        return;
    }
    if ((flags & MF_POPUP) != 0) {
        // A submenu's entry is named by its position; the menu bar's titles have no hint.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID;
        const bool found = menu != GetMenu(hwnd_) && GetMenuItemInfoW(menu, item, TRUE, &info);
        DisplayHint(found ? HintOf(static_cast<WORD>(info.wID)) : std::string_view{});
        return;
    }
    DisplayHint((flags & MF_SEPARATOR) != 0 ? std::string_view{} : HintOf(item));
}

void TfrmMain::FormActivate()
{
    hintsInstalled_ = true;
}

void TfrmMain::DisplayHint(std::string_view hint)
{
    if (hintsInstalled_)
        form_.ShowHint(hint);
}

void TfrmMain::ShowMessage(std::string_view caption, const std::string& text, form::TIcon icon)
{
    platform_.ShowMessage(hwnd_, caption, text, icon);
}

bool TfrmMain::AskYesNo(std::string_view caption, const std::string& text)
{
    return platform_.AskYesNo(hwnd_, caption, text);
}

std::string TfrmMain::ChooseFolder(std::string_view instruction)
{
    return platform_.ChooseFolder(hwnd_, instruction);
}

std::vector<std::string> TfrmMain::ChooseInputFolders(std::string_view instruction)
{
    return platform_.ChooseFolders(hwnd_, instruction);
}

void TfrmMain::FilesDropped(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(static_cast<size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
        paths.push_back(Narrow(name));
    }
    // The drop is ours to free, whatever the form makes of it.
    DragFinish(drop);
    Dispatch([&] { form_.AddInputs(paths); });
}

void TfrmMain::OpenWith(form::TViewer viewer, const std::string& path)
{
    platform_.OpenWith(hwnd_, viewer, path);
}

std::optional<form::TPasswordEntry> TfrmMain::AskPassword(bool twice)
{
    std::optional<std::pair<std::string, std::string>> typed = platform_.AskPassword(hwnd_, twice);
    if (!typed)
        return std::nullopt;
    form::TPasswordEntry entry{crypto::TSecret(typed->first), crypto::TSecret(typed->second)};
    crypto::Wipe(typed->first.data(), typed->first.size());
    crypto::Wipe(typed->second.data(), typed->second.size());
    return entry;
}

void TfrmMain::Pause(int milliseconds)
{
    platform_.Pause(milliseconds);
}

int TfrmMain::TextWidth(form::TListId list, std::string_view path)
{
    HWND control = Control(ListControl(list));
    const std::wstring text = Wide(path);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return static_cast<int>(size.cx);
}

void TfrmMain::ListChanged(form::TListId list)
{
    const form::TFileList& entries = form_.List(list);
    HWND control = Control(ListControl(list));
    TShown& shown = shown_[list == form::TListId::Input ? 0 : 1];
    if (shown.generation != entries.Generation() || shown.rows > entries.Size()) {
        SendMessageW(control, WM_SETREDRAW, FALSE, 0);
        SendMessageW(control, LB_RESETCONTENT, 0, 0);
        shown = {entries.Generation(), 0};
    }
    for (; shown.rows < entries.Size(); ++shown.rows)
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entries.PathAt(shown.rows)).c_str()));
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    SendMessageW(control, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(entries.Extent()), 0);
    // A run does not return to the message loop: show the new row now.
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

void TfrmMain::GaugeChanged()
{
    const TGaugeState& gauge = form_.Gauge();
    HWND control = Control(idGauge1);
    SendMessageW(control, PBM_SETRANGE32, static_cast<WPARAM>(gauge.MinValue()), gauge.MaxValue());
    SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(gauge.Progress()), 0);
    UpdateWindow(control);
}

void TfrmMain::StatusChanged()
{
    SendMessageW(Control(idSB1), SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(form_.PanelText(1)).c_str()));
}

void TfrmMain::BitBtn1Click()
{
    form_.FilesChosen(platform_.ChooseOpenFiles(hwnd_, texts::OpenDialogFilter, form_.LastChoiceFirst()));
}

void TfrmMain::mnuOperateE1Click()
{
    form_.Run(TBatchDirection::Encrypt);
}

void TfrmMain::mnuOperateU1Click()
{
    form_.Run(TBatchDirection::Decrypt);
}

void TfrmMain::Button3Click()
{
    form_.OpenSelectedOutput(form::TViewer::WebBrowser);
}

void TfrmMain::Button4Click()
{
    form_.OpenSelectedOutput(form::TViewer::TextEditor);
}

void TfrmMain::mnuHelpFile1Click()
{
    // The current folder first (the open dialog may have moved it), then the program's own; nothing when neither
    // holds the file, as no message is to be shown.
    std::wstring folder(32768, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length < folder.size() ? length : 0);
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    program.erase(std::min(program.size(), program.find_last_of(L'\\')));
    for (std::wstring candidate : {folder, program}) {
        if (candidate.empty())
            continue;
        if (candidate.back() != L'\\')
            candidate += L'\\';
        candidate += L"Help.chm";
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            platform_.OpenDocument(hwnd_, Narrow(candidate));
            return;
        }
    }
}

void TfrmMain::mnuHelpAbout1Click()
{
    AboutBox_->Show();
}

void TfrmMain::mnuFileExit1Click()
{
    DestroyWindow(hwnd_);
}

int RunProgram(HINSTANCE, TWinPlatform& platform)
{
    TfrmMain frmMain(platform);
    ShowWindow(frmMain.Handle(), SW_SHOW);
    UpdateWindow(frmMain.Handle());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!frmMain.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}

} // namespace vantrell

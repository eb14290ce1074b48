// SPDX-License-Identifier: MIT
#include <windows.h>

#include <objbase.h>

#include "Platform_windows.h"
#include "Unit1_windows.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The folder chooser is a shell dialog and wants COM on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    vantrell::TSystemPlatform platform;
    const int status = vantrell::RunProgram(instance, platform);
    CoUninitialize();
    return status;
}

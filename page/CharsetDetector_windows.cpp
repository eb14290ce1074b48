// SPDX-License-Identifier: MIT
#include "CharsetDetector.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <windows.h>

namespace vantrell {
namespace {

// ICU's C interface as icu.dll exports it; UErrorCode is an int, above zero on failure.
struct UCharsetDetector;
struct UCharsetMatch;
using TOpen = UCharsetDetector* (*)(int*);
using TClose = void (*)(UCharsetDetector*);
using TSetText = void (*)(UCharsetDetector*, const char*, std::int32_t, int*);
using TEnableFilter = signed char (*)(UCharsetDetector*, signed char);
using TDetect = const UCharsetMatch* (*)(UCharsetDetector*, int*);
using TGetName = const char* (*)(const UCharsetMatch*, int*);
using TGetConfidence = std::int32_t (*)(const UCharsetMatch*, int*);

// ICU's confidence runs from 0 to 100; below this its best match is as likely wrong as right.
constexpr std::int32_t kSureConfidence = 50;

struct TIcu {
    TOpen open = nullptr;
    TClose close = nullptr;
    TSetText setText = nullptr;
    TEnableFilter enableFilter = nullptr;
    TDetect detect = nullptr;
    TGetName getName = nullptr;
    TGetConfidence getConfidence = nullptr;
    bool Loaded() const
    {
        return open && close && setText && enableFilter && detect && getName && getConfidence;
    }
};

template <class T>
T Find(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TIcu LoadIcu()
{
    TIcu icu;
    // From the system folder only, never the program's or the current one.
    HMODULE module = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return icu;
    icu.open = Find<TOpen>(module, "ucsdet_open");
    icu.close = Find<TClose>(module, "ucsdet_close");
    icu.setText = Find<TSetText>(module, "ucsdet_setText");
    icu.enableFilter = Find<TEnableFilter>(module, "ucsdet_enableInputFilter");
    icu.detect = Find<TDetect>(module, "ucsdet_detect");
    icu.getName = Find<TGetName>(module, "ucsdet_getName");
    icu.getConfidence = Find<TGetConfidence>(module, "ucsdet_getConfidence");
    return icu;
}

} // namespace

std::optional<std::string> DetectCharset(std::string_view bytes)
{
    static const TIcu icu = LoadIcu();
    if (!icu.Loaded())
        return std::nullopt;
    int status = 0;
    UCharsetDetector* detector = icu.open(&status);
    if (detector == nullptr || status > 0)
        return std::nullopt;
    std::optional<std::string> found;
    // Markup is left out of what is weighed: its ASCII says nothing of the set.
    icu.enableFilter(detector, 1);
    icu.setText(detector, bytes.data(), static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX)),
                &status);
    const UCharsetMatch* match = status > 0 ? nullptr : icu.detect(detector, &status);
    if (match != nullptr && status <= 0) {
        const std::int32_t confidence = icu.getConfidence(match, &status);
        const char* name = icu.getName(match, &status);
        if (status <= 0 && confidence >= kSureConfidence && name != nullptr && *name != '\0')
            found = name;
    }
    icu.close(detector);
    return found;
}

} // namespace vantrell

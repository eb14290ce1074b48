#include "LineList.h"

#include <algorithm>
#include <cassert>

#include "CharClass.h"
#include "FileIO.h"
#include "LargeBuffer.h"

namespace vantrell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// True when every line end of `counted` (already cut at its first NUL) is CR LF and the last line is closed:
// every LF then follows a CR and every CR comes before an LF. One branch-free pass the compiler vectorises, for
// the common case of a file that needs no change.
bool IsTextForm(std::string_view counted)
{
    const std::size_t n = counted.size();
    if (n == 0)
        return true;
    const auto* t = reinterpret_cast<const unsigned char*>(counted.data());
    unsigned mismatch = t[0] == '\n';
    for (std::size_t i = 1; i < n; ++i)
        mismatch |= static_cast<unsigned>(t[i] == '\n') ^ static_cast<unsigned>(t[i - 1] == '\r');
    return mismatch == 0 && t[n - 1] == '\n';
}

// Size of the text form of `counted` (already cut at its first NUL): every line end, whichever of CR LF, CR or
// LF, takes two bytes, and a last line without one gains one.
std::size_t TextFormSize(std::string_view counted)
{
    std::size_t size = 0;
    std::size_t i = 0;
    const std::size_t n = counted.size();
    while (i < n) {
        const char c = counted[i];
        if (c == '\r') {
            i += (i + 1 < n && counted[i + 1] == '\n') ? 2 : 1;
            size += 2;
        } else if (c == '\n') {
            ++i;
            size += 2;
        } else {
            ++i;
            ++size;
        }
    }
    if (n != 0 && counted[n - 1] != '\r' && counted[n - 1] != '\n')
        size += 2;
    return size;
}

std::string ToTextForm(std::string_view counted, std::size_t size)
{
    std::string out;
    ReserveLarge(out, size);
    std::size_t i = 0;
    const std::size_t n = counted.size();
    while (i < n) {
        const std::size_t end = std::min(counted.find_first_of(chars::LineEndChars, i), n);
        out.append(counted.substr(i, end - i));
        out.append(kLineEnd);
        i = end;
        if (i < n && counted[i] == '\r')
            ++i;
        if (i < n && counted[i] == '\n')
            ++i;
    }
    return out;
}

} // namespace

std::size_t TLineList::Count() const
{
    return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
}

std::string_view TLineList::Line(std::size_t i) const
{
    const std::string_view text = text_;
    std::size_t start = 0;
    for (; i > 0; --i)
        start = text.find('\n', start) + 1;
    const std::size_t cr = text.find('\r', start);
    assert(cr != std::string_view::npos);
    return text.substr(start, cr - start);
}

void TLineList::Add(std::string_view line)
{
    // A line end inside the line would make it count as several, and a NUL would break the text
    // form.
    assert(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    text_.reserve(text_.size() + line.size() + kLineEnd.size());
    text_.append(line);
    text_.append(kLineEnd);
}

TLineList SplitLines(std::string text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);

    TLineList lines;
    if (IsTextForm(text))
        lines.text_ = std::move(text);
    else
        lines.text_ = ToTextForm(text, TextFormSize(text));
    return lines;
}

TLineList AdoptTextForm(std::string textForm)
{
    assert(textForm.find('\0') == std::string::npos && IsTextForm(textForm));
    TLineList lines;
    lines.text_ = std::move(textForm);
    return lines;
}

std::string JoinLines(const TLineList& lines)
{
    return lines.TextForm();
}

TLineList LoadLines(const std::string& path)
{
    return SplitLines(fileio::ReadWholeFile(path));
}

void SaveLines(const TLineList& lines, const std::string& path)
{
    fileio::ReplaceWholeFile(path, lines.TextForm());
}

} // namespace vantrell

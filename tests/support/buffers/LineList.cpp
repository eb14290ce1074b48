// SPDX-License-Identifier: MIT
#include "LineList.h"

#include <algorithm>
#include <cassert>

#include "FileIO.h"
#include "LargeBuffer.h"
#include "TextForm.h"

namespace vantrell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string ToTextForm(std::string_view counted)
{
    std::string out;
    ReserveLarge(out, TextFormSize(counted));
    // In pieces, so that the writer's room stays small beside a large file.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    TTextFormWriter form;
    for (std::size_t i = 0; i < counted.size(); i += kPiece)
        out.append(form.Add(counted.substr(i, kPiece)));
    out.append(form.End());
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
        lines.text_ = ToTextForm(text);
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

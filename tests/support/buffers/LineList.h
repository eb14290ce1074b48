// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrell {

// An ordered list of lines (no CR, LF or NUL inside a line), held as its text form: every line followed by CR LF.
// Keeping the joined text rather than one string per line means loading and saving a file costs no allocation
// per line.
class TLineList {
public:
    TLineList() = default;

    std::size_t Count() const;                 // number of lines
    std::string_view Line(std::size_t i) const; // i < Count()
    void Add(std::string_view line);            // line must hold no CR, LF or NUL

    const std::string& TextForm() const { return text_; }
    std::string TakeTextForm() { return std::move(text_); }

private:
    friend TLineList SplitLines(std::string text);
    friend TLineList AdoptTextForm(std::string textForm);
    std::string text_;
};

TLineList SplitLines(std::string text);  // by value: a text already in text form is taken over without a copy
std::string JoinLines(const TLineList& lines);

// The list whose text form is `textForm`, taken over as it is, for a text built so that it can be nothing else
// (every line end CR LF, the last line closed, no NUL): what SplitLines would give, without its pass.
TLineList AdoptTextForm(std::string textForm);

// Both throw vantrell::Exception: "Cannot open file %s", "Cannot create file %s", "Cannot write file %s".
TLineList LoadLines(const std::string& path);
void SaveLines(const TLineList& lines, const std::string& path);

} // namespace vantrell

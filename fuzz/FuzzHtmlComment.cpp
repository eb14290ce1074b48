// SPDX-License-Identifier: MIT
// The comment scanner against a reference that walks the HTML tokenizer's comment states one character at a
// time, written from the states' table and sharing nothing with the scanner: for every "<!--" in the input both
// end the comment at the same place, or neither does. And the end, once found, is the end however the text goes
// on: the same in every prefix that holds it, none in a prefix that stops short of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Check.h"
#include "HtmlComment.h"

namespace {

enum class TState {
    Start,
    StartDash,
    Comment,
    LessThan,
    LessThanBang,
    LessThanBangDash,
    LessThanBangDashDash,
    EndDash,
    End,
    EndBang,
};

// The position just past the '>' that emits the comment whose "<!--" starts at `at`, or npos at the end of the
// text. A state that reconsumes goes round again on the same character.
std::size_t ReferenceEnd(std::string_view text, std::size_t at)
{
    TState state = TState::Start;
    std::size_t i = at + 4;
    while (i < text.size()) {
        const char c = text[i];
        bool reconsume = false;
        switch (state) {
        case TState::Start:
            if (c == '-')
                state = TState::StartDash;
            else if (c == '>')
                return i + 1;
            else
                state = TState::Comment, reconsume = true;
            break;
        case TState::StartDash:
            if (c == '-')
                state = TState::End;
            else if (c == '>')
                return i + 1;
            else
                state = TState::Comment, reconsume = true;
            break;
        case TState::Comment:
            if (c == '<')
                state = TState::LessThan;
            else if (c == '-')
                state = TState::EndDash;
            break;
        case TState::LessThan:
            if (c == '!')
                state = TState::LessThanBang;
            else if (c != '<')
                state = TState::Comment, reconsume = true;
            break;
        case TState::LessThanBang:
            if (c == '-')
                state = TState::LessThanBangDash;
            else
                state = TState::Comment, reconsume = true;
            break;
        case TState::LessThanBangDash:
            if (c == '-')
                state = TState::LessThanBangDashDash;
            else
                state = TState::EndDash, reconsume = true;
            break;
        case TState::LessThanBangDashDash:
            // '>' or not (a nested comment, an error the tokenizer reads on past), the comment end state decides.
            state = TState::End, reconsume = true;
            break;
        case TState::EndDash:
            if (c == '-')
                state = TState::End;
            else
                state = TState::Comment, reconsume = true;
            break;
        case TState::End:
            if (c == '>')
                return i + 1;
            if (c == '!')
                state = TState::EndBang;
            else if (c != '-')
                state = TState::Comment, reconsume = true;
            break;
        case TState::EndBang:
            if (c == '-')
                state = TState::EndDash;
            else if (c == '>')
                return i + 1;
            else
                state = TState::Comment, reconsume = true;
            break;
        }
        if (!reconsume)
            ++i;
    }
    return std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = text.find("<!--"); at != std::string_view::npos; at = text.find("<!--", at + 1)) {
        const std::size_t end = vantrell::HtmlCommentEnd(text, at);
        VANTRELL_FUZZ_CHECK(end == ReferenceEnd(text, at));
        const std::size_t cut = at + 4 + (size - at - 4) / 2;
        const std::size_t early = vantrell::HtmlCommentEnd(text.substr(0, cut), at);
        if (end != std::string_view::npos) {
            VANTRELL_FUZZ_CHECK(end > at + 4 && text[end - 1] == '>');
            VANTRELL_FUZZ_CHECK(vantrell::HtmlCommentEnd(text.substr(0, end), at) == end);
            VANTRELL_FUZZ_CHECK(early == (cut >= end ? end : std::string_view::npos));
        } else {
            VANTRELL_FUZZ_CHECK(early == std::string_view::npos);
        }
    }
    return 0;
}

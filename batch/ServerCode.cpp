#include "ServerCode.h"

#include <array>
#include <cstring>

namespace vantrell {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::string_view FindServerCodeTag(std::string_view text)
{
    // PHP reads its tag in any case; JSP tags are XML names and keep theirs.
    struct TTag {
        std::string_view text;
        bool anyCase;
    };
    static constexpr std::array<TTag, 4> tags{{{"<?php", true}, {"<?=", false}, {"<%", false}, {"<jsp:", false}}};
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end;) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            break;
        const std::string_view rest(at, static_cast<std::size_t>(end - at));
        for (const TTag& tag : tags) {
            if (tag.anyCase ? StartsWithNoCase(rest, tag.text) : rest.starts_with(tag.text))
                return tag.text;
        }
        ++at;
    }
    return {};
}

std::string ServerCodeMessage(std::string_view path, std::string_view tag)
{
    std::string text = "Refusing to encrypt ";
    text += path;
    text += ": it holds server-side code (";
    text += tag;
    text += "), which its script page would show to every visitor; --force encrypts it anyway";
    return text;
}

} // namespace vantrell

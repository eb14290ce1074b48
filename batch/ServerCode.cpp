#include "ServerCode.h"

#include <algorithm>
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

// PHP reads its tag in any case; JSP tags are XML names and keep theirs.
struct TTag {
    std::string_view text;
    bool anyCase;
};
constexpr std::array<TTag, 4> kTags{{{"<?php", true}, {"<?=", false}, {"<%", false}, {"<jsp:", false}}};
// Bytes after a tag's '<' that decide it.
constexpr std::size_t kDecided = 5;

std::string_view TagAt(std::string_view rest)
{
    for (const TTag& tag : kTags) {
        if (tag.anyCase ? StartsWithNoCase(rest, tag.text) : rest.starts_with(tag.text))
            return tag.text;
    }
    return {};
}

// The first tag that starts in [from, to) of `text`.
std::string_view FindTagStarting(std::string_view text, std::size_t from, std::size_t to)
{
    while (from < to) {
        const void* at = std::memchr(text.data() + from, '<', to - from);
        if (at == nullptr)
            break;
        from = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
        if (const std::string_view tag = TagAt(text.substr(from)); !tag.empty())
            return tag;
        ++from;
    }
    return {};
}

} // namespace

void TServerCodeScan::Add(std::string_view piece)
{
    if (!tag_.empty() || piece.empty())
        return;
    // Tags that start among the held bytes are told with the next bytes beside them.
    const std::string joined = held_ + std::string(piece.substr(0, std::min(piece.size(), 2 * kDecided)));
    const std::size_t heldDecided = joined.size() >= kDecided ? std::min(held_.size(), joined.size() - kDecided + 1) : 0;
    tag_ = FindTagStarting(joined, 0, heldDecided);
    if (!tag_.empty())
        return;
    if (heldDecided < held_.size()) {
        // A piece too short to decide even the held bytes: hold them all.
        held_ = joined.substr(heldDecided);
        return;
    }
    const std::size_t decided = piece.size() >= kDecided ? piece.size() - kDecided + 1 : 0;
    tag_ = FindTagStarting(piece, 0, decided);
    held_.assign(piece.substr(decided));
}

void TServerCodeScan::End()
{
    if (tag_.empty())
        tag_ = FindTagStarting(held_, 0, held_.size());
    held_.clear();
}

std::string_view FindServerCodeTag(std::string_view text)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end;) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            break;
        if (const std::string_view tag = TagAt(std::string_view(at, static_cast<std::size_t>(end - at)));
            !tag.empty())
            return tag;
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

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrell {

// The opening tag of the first server-side code in `text` ("<?php", "<?=", "<%", "<jsp:"), or empty. Such code
// runs on the server and never reaches a visitor; once encoded into a script page it would be shown to all.
std::string_view FindServerCodeTag(std::string_view text);

// FindServerCodeTag over a text given in pieces, the first tag in the text's order, with its line; and whether
// "<?php" stands anywhere, since a server runs that in a page of any name.
class TServerCodeScan {
public:
    void Add(std::string_view piece);
    void End();
    std::string_view Tag() const { return tag_; }
    // The line of Tag(), counted from 1.
    std::uint64_t Line() const { return line_; }
    bool HoldsPhp() const { return php_; }

private:
    void Scan(std::string_view text, std::size_t to);

    std::string_view tag_;
    std::uint64_t line_ = 0;
    std::uint64_t linesBefore_ = 0; // line ends in the bytes decided so far, while no tag was found
    bool php_ = false;
    std::string held_; // the last bytes so far, too few to tell whether a tag starts there
};

// A name a server runs as a script whatever its markup (.php, .asp, .aspx, .jsp...): every tag in such a page is
// code the script page would show to its visitors. In a page of any other name only "<?php" is, on the servers
// set up as usual; the other tags are shown as they stand, which encrypting keeps.
bool IsServerPageName(std::string_view path);

// The failure for a file refused for holding `tag`. Only the companion refuses such files, so it names its option.
std::string ServerCodeMessage(std::string_view path, std::string_view tag);

// Server-side code kept as text, as the window tells it after a run: the tag, then this.
inline constexpr std::string_view ServerCodeKeptWindowTail =
    " 是服务器端代码，只有服务器页面（.php、.asp、.jsp……）才会被服务器运行；它已作为文本加密";


} // namespace vantrell

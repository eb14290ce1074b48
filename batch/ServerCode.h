#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The opening tag of the first server-side code in `text` ("<?php", "<?=", "<%", "<jsp:"), or empty. Such code
// runs on the server and never reaches a visitor; once encoded into a script page it would be shown to all.
std::string_view FindServerCodeTag(std::string_view text);

// FindServerCodeTag over a text given in pieces, the first tag in the text's order.
class TServerCodeScan {
public:
    void Add(std::string_view piece);
    void End();
    std::string_view Tag() const { return tag_; }

private:
    std::string_view tag_;
    std::string held_; // the last bytes so far, too few to tell whether a tag starts there
};

// The failure for a file refused for holding `tag`. Only the companion refuses such files, so it names its option.
std::string ServerCodeMessage(std::string_view path, std::string_view tag);

} // namespace vantrell

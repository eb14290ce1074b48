#pragma once

#include <string>
#include <string_view>

namespace vantrell {

// The opening tag of the first server-side code in `text` ("<?php", "<?=", "<%", "<jsp:"), or empty. Such code
// runs on the server and never reaches a visitor; once encoded into a script page it would be shown to all.
std::string_view FindServerCodeTag(std::string_view text);

// The failure for a file refused for holding `tag`. Only the companion refuses such files, so it names its option.
std::string ServerCodeMessage(std::string_view path, std::string_view tag);

} // namespace vantrell

#include "RunSplit.h"

namespace vantrell {

std::string EncodeText(std::string_view text, const TNMURL& codec)
{
    return EncodeText<TNMURL>(text, codec);
}

std::string DecodeText(std::string_view text, const TNMURL& codec)
{
    return DecodeText<TNMURL>(text, codec);
}

} // namespace vantrell

// SPDX-License-Identifier: MIT
// A locked page made from any file under any password, in its HTML form or its XML one, gives that file back with
// the password and nothing with another; a byte changed anywhere from its salt to its tag fails the page as a wrong
// password or no page at all. With what link previews read in the clear, it reads back the same, or the XML form
// refuses it as not well formed as XML.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Check.h"
#include "Exception.h"
#include "LockedPage.h"
#include "PageFile.h"
#include "PageStream.h"

namespace {

vantrell::TLockKeyring Keyring(const std::string& password)
{
    // One round: the derivation is the system library's, checked by known answers; the fuzzer is after the page.
    return vantrell::TLockKeyring(
        [password](bool) { return std::optional<vantrell::crypto::TSecret>(vantrell::crypto::TSecret(password)); }, 1);
}

// The failure's message, or nothing when the page gave `file` back.
std::optional<std::string> Restore(const std::string& page, vantrell::TLockKeyring& keyring, std::string& file)
{
    vantrell::TViewSource source(page);
    try {
        file = vantrell::RestorePageString(source, "page", &keyring);
    } catch (const vantrell::Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    // The first byte: how long the password is; the second: where the page is damaged.
    const std::size_t length = std::min<std::size_t>(data[0] % 24, size - 2);
    const std::uint8_t damage = data[1];
    const std::string password(reinterpret_cast<const char*>(data + 2), length);
    const std::string file(reinterpret_cast<const char*>(data + 2 + length), size - 2 - length);

    // A name a browser reads as XML gives the page its XML form, as does a file that looks like XHTML.
    const std::string name = (data[0] & 0x80) != 0 ? "in.xhtml" : "in";
    vantrell::TLockKeyring keyring = Keyring(password);
    vantrell::TViewSource source(file);
    std::string page;
    vantrell::TMakeStreamOptions options{.layout = vantrell::TPageLayout::Locked,
                                         .fallback = static_cast<vantrell::TDoubleByteSet>(damage % 4),
                                         .blockSize = vantrell::DefaultStreamBlock,
                                         .charset = std::nullopt,
                                         .watch = {},
                                         .refuseScriptPage = true,
                                         .keyring = &keyring};
    options.clearHead = (data[0] & 0x40) != 0;
    try {
        page = vantrell::MakePageString(source, name, options);
    } catch (const vantrell::Exception& e) {
        // Only a file that already is a script page is refused, or one whose clear part XML would not take.
        VANTRELL_FUZZ_CHECK(e.Message() == vantrell::AlreadyScriptPageMessage(name) ||
                            (options.clearHead && e.Message() == vantrell::XmlClearHeadMessage(name)));
        return 0;
    }
    VANTRELL_FUZZ_CHECK(vantrell::FindPageLayout(page) == vantrell::TPageLayout::Locked);
    std::string back;
    vantrell::TLockKeyring same = Keyring(password);
    VANTRELL_FUZZ_CHECK(!Restore(page, same, back).has_value());
    VANTRELL_FUZZ_CHECK(back == file);

    vantrell::TLockKeyring other = Keyring(password + "!");
    VANTRELL_FUZZ_CHECK(Restore(page, other, back) == vantrell::WrongPasswordMessage("page"));

    // The script's salt, not a label of the original's nor what stands in the clear that holds the same letters.
    const std::size_t from = page.find("salt:\"", page.rfind("var Lock={format:")) + 6;
    const std::size_t to = page.rfind('"', page.find("\"};", from));
    const std::size_t at = from + (damage * 7919u) % (to - from + 1);
    std::string damaged = page;
    damaged[at] = static_cast<char>(damaged[at] == 'A' ? 'B' : 'A');
    const std::optional<std::string> failure = Restore(damaged, same, back);
    VANTRELL_FUZZ_CHECK(failure == vantrell::WrongPasswordMessage("page") ||
                        failure == vantrell::NotScriptPageMessage("page"));
    return 0;
}

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ByteStream.h"
#include "Crypto.h"
#include "PageCharset.h"
#include "PageLayout.h"

namespace vantrell {

// The locked layout: the page holds the original's every byte encrypted with AES-256-GCM under a key derived
// from a password (PBKDF2-HMAC-SHA256), and a form whose script derives the key with the browser's Web Crypto,
// decrypts, and writes the original in place of the form. One line:
//   <!DOCTYPE html><html><head>[<meta charset="label">]<meta name="generator" ...>...form...
//   <script>var Lock={format:1,iterations:N,salt:"B64",nonce:"B64",data:"B64(cipher text, tag)"};script</script>
// The declaration is the set the original shows in where the page cannot tell it by bytes of its own (it has
// none above 0x7F); the script decodes in the set the page was read in, so both agree.
inline constexpr std::uint32_t LockedFormat = 1;
// What a page of this format is derived with; the count stands in each page, so a later one may raise it.
inline constexpr std::uint32_t DefaultLockIterations = 600000;
inline constexpr std::size_t LockSaltSize = 16;
// Below this a run warns: such a password falls to guessing within hours.
inline constexpr std::size_t ShortPasswordLength = 8;

// "Wrong password for file %s.": the tag does not prove the page, so its password was another (or the page
// was changed since).
std::string WrongPasswordMessage(const std::string& name);
inline constexpr TNamedMessage WrongPasswordWording{"Wrong password for file ", ".", "文件 ", " 的密码不正确。"};
// "File %s is locked, and no password was given."
std::string NoPasswordMessage(const std::string& name);
inline constexpr TNamedMessage NoPasswordWording{"File ", " is locked, and no password was given.", "文件 ",
                                                 " 已加密锁定，但没有给出密码。"};

// The words of a locked page's form, UTF-8. The script's messages stand in the form beside its own texts, so that
// one script, byte for byte, serves every page whatever its words.
struct TLockedTexts {
    std::string title;     // the page's title while it is locked
    std::string prompt;    // the password field's label
    std::string remember;  // the check box's label
    std::string button;
    std::string wrong;     // the password did not open the page
    std::string empty;     // the form was sent without a password
    std::string busy;      // while the key is derived and the page decrypted
    std::string noCrypto;  // the browser offers no Web Crypto here
};

enum class TFormLanguage { Chinese, English };
const TLockedTexts& BuiltInLockedTexts(TFormLanguage language);

// The longest text a form takes, in characters: a form is read back only when each text is within it.
inline constexpr std::size_t MostFormTextCharacters = 200;

// Why `text` cannot be one of a form's texts ("is empty", "is not UTF-8", "holds a control character", "is
// longer than 200 characters"); empty when it can.
std::string FormTextProblem(std::string_view text);

// A page a browser may read as XML is locked in the XML form, which holds neither U+FFFE nor U+FFFF in a text, nor
// preview elements for the clear that are not well formed as XML even once each meta and link is closed.
std::string XmlFormTextMessage(const std::string& name, std::string_view text);
std::string XmlClearHeadMessage(const std::string& name);

// A key derived from a password, with the salt and count it was derived with.
struct TLockKey {
    std::string salt;
    std::uint32_t iterations = DefaultLockIterations;
    crypto::TSecret key;
};

TLockKey DeriveLockKey(std::string_view password, std::string salt, std::uint32_t iterations);

// What a run knows of its password: Encrypt's one key (one salt and one derivation for every page of the run),
// Decrypt's keys by salt (one derivation for each salt met). The password is asked for when first needed, at
// most once a run; nothing outlives the keyring. Safe to use from several threads.
class TLockKeyring {
public:
    // `twice`: Encrypt asks for the password to be typed twice. Nothing: none was given.
    using TAsk = std::function<std::optional<crypto::TSecret>(bool twice)>;

    explicit TLockKeyring(TAsk ask, std::uint32_t iterations = DefaultLockIterations);

    // Encrypt's key: derived at the first call with a fresh random salt. Throws vantrell::Exception with
    // NoPasswordMessage(name) when no password is given.
    std::shared_ptr<const TLockKey> RunKey(const std::string& name = "");
    // The nonce of the next page: fresh random bytes, each page its own.
    std::string NextNonce();
    // Decrypt's key for pages of this salt and count. Throws NoPasswordMessage(name) when no password is given.
    std::shared_ptr<const TLockKey> KeyFor(const std::string& salt, std::uint32_t iterations,
                                           const std::string& name);

    // A salt kept with the site: the run's key is derived with it, so runs under one password share a key; every
    // page still gets a fresh nonce.
    void KeepSalt(std::string salt);
    // The salt of the run's key, once derived; nothing before.
    std::optional<std::string> RunSalt();

    // Test seam, never for real pages: the run's salt is `salt` and nonces count up from `firstNonce`, so two
    // builds write the same pages. A nonce used twice under one key gives the contents away.
    void FixForTests(std::string salt, std::string firstNonce);

private:
    const crypto::TSecret* Password(bool twice, const std::string& name);

    TAsk ask_;
    std::uint32_t iterations_;
    std::mutex mutex_;
    bool asked_ = false;
    std::optional<crypto::TSecret> password_;
    std::shared_ptr<const TLockKey> runKey_;
    std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<const TLockKey>> keys_;
    std::optional<std::string> fixedSalt_;
    std::optional<std::string> nextNonce_;
};

class TPageOut;
struct TMakeStreamOptions;

// The key of `options.keyring` and a fresh nonce for one page, drawn once however often its page is made (the
// same bytes under the same nonce). Throws NoPasswordMessage(name) when the run has no password.
struct TLockedSeal {
    std::shared_ptr<const TLockKey> key;
    std::string nonce;
};
TLockedSeal SealFor(const TMakeStreamOptions& options, const std::string& name);

// Writes the locked page of `file` under `seal`; `found` is its character set, `head` its first bytes and
// `anyNonAscii` whether it has a byte above 127; `xml`: in the form for a page a browser may read as XML, well
// formed as XML and as HTML. The form's words are `options.lockedTexts` (the Chinese set when there are none);
// with `options.clearHead` what link previews read stands in the clear before the form. Throws
// vantrell::Exception when a text is one FormTextProblem names, or, in the XML form, when what stands in the
// clear cannot be made well formed as XML (XmlClearHeadMessage, of `name`).
void MakeLockedStream(TByteSource& file, TPageOut& out, const TMakeStreamOptions& options, const TPageCharset& found,
                      std::string_view head, bool anyNonAscii, const TLockedSeal& seal, bool xml,
                      const std::string& name);

// What a locked page's head says.
struct TLockedHead {
    std::uint32_t format = 0;
    std::uint32_t iterations = 0;
    std::string salt;
    std::string nonce;
    std::uint64_t dataAt = 0; // where the Base64 of cipher text and tag starts
    bool current = false;     // the form and script this program writes, not an earlier version's
    bool xml = false;         // in the form for a page a browser may read as XML
    std::string clear;        // what stands in the clear before the form (ClearHead.h); empty for none
};

// The page starts as a locked page does, with a format this program reads; nothing otherwise.
std::optional<TLockedHead> ReadLockedHead(TByteSource& page);

// Restores a page whose head is `head`. Throws vantrell::Exception: NotScriptPageMessage when the page's body or
// end is not a locked page's, or what stands in its clear is not what the original gives, NoPasswordMessage, WrongPasswordMessage. What reached `file` before is to be
// dropped.
void RestoreLockedStream(TByteSource& page, const TLockedHead& head, TByteSink& file, const std::string& name,
                         TLockKeyring* keyring, std::size_t blockSize);

} // namespace vantrell

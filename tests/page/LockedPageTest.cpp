// SPDX-License-Identifier: MIT
// The locked layout: every byte back with the password, nothing without it, one derivation for a run, and a
// damaged or foreign page refused before a byte is kept.
#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base64.h"
#include "ClearHead.h"
#include "Exception.h"
#include "LockedOptions.h"
#include "LockedPage.h"
#include "PageFile.h"
#include "PageStream.h"
#include "RandomBytes.h"

namespace vantrell {
namespace {

// Few rounds keep the suite fast; the count stands in the page, so the same code reads either.
constexpr std::uint32_t kRounds = 1000;

// The keyring's callback holds a plain pointer to this counter, so a test declares its TAsked
// before the keyring; locals go in reverse order, and the counter is then still there while the
// keyring lives.
struct TAsked {
    std::atomic<int> count{0};
};

// Builds a keyring whose password question is answered by a lambda instead of a prompt. The lambda
// owns a copy of the password, so a keyring may outlive this call, as the temporaries in the tests
// do. The bool it is asked with is ignored: the answer is the same whatever its value.
std::shared_ptr<TLockKeyring> Keyring(std::string password, TAsked* asked = nullptr)
{
    return std::make_shared<TLockKeyring>(
        [password, asked](bool) -> std::optional<crypto::TSecret> {
            if (asked != nullptr)
                ++asked->count;
            return crypto::TSecret(password);
        },
        kRounds);
}

// Encrypts from memory through the streaming writer. The name "in.html" matters, because the
// refusal messages carry it, and refuseScriptPage is what makes a second Lock of a finished page
// throw. The options take the keyring by address, so it must live through the call.
std::string Lock(std::string_view file, TLockKeyring& keyring, TDoubleByteSet fallback = TDoubleByteSet::Gbk,
                 std::size_t blockSize = DefaultStreamBlock)
{
    TViewSource source(file);
    return MakePageString(source, "in.html",
                          {.layout = TPageLayout::Locked,
                           .fallback = fallback,
                           .blockSize = blockSize,
                           .charset = std::nullopt,
                           .watch = {},
                           .refuseScriptPage = true,
                           .keyring = &keyring});
}

// The reverse of Lock. The keyring is a pointer so that a test can pass nullptr for a run that has
// no password at all; "page.html" is the name the tests expect back in the failure messages.
std::string Unlock(std::string_view page, TLockKeyring* keyring, std::size_t blockSize = DefaultStreamBlock)
{
    TViewSource source(page);
    std::string file;
    TStringSink sink(file);
    RestorePageStream(source, sink, "page.html", blockSize, keyring);
    return file;
}

// The message Unlock throws, or "" when it gave the file back.
std::string UnlockFailure(std::string_view page, TLockKeyring* keyring)
{
    // Catching Exception alone is deliberate in its effect: an error of another type passes
    // through and fails the test, where a catch-all would turn it into a message to compare.
    try {
        Unlock(page, keyring);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

TLockedHead HeadOf(std::string_view page)
{
    TViewSource source(page);
    const std::optional<TLockedHead> head = ReadLockedHead(source);
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void. A
    // missing head is reported here and the caller goes on with an empty one, so that no empty
    // optional is dereferenced.
    EXPECT_TRUE(head.has_value());
    return head.value_or(TLockedHead{});
}

// The length is 3 * 4096 + 1234 = 13522 bytes, so with blocks of 4096 the file fills three and
// leaves 1234 bytes for a last, partial one.
std::string RandomBytesOf(std::mt19937& rng) { return testing::RandomBytes(rng, 3 * 4096 + 1234); }

struct TFile {
    const char* name;
    std::string bytes;
};

// Sample originals shared by the tests. Some tests pick one by index, [1] for the ASCII page and
// [2] for the declared GBK one, so a new sample belongs at the end of the list.
std::vector<TFile> Files()
{
    // The fixed seed makes two calls of Files return the same random bytes, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    // The NUL sample gives its length, since a string built from a bare literal would end at the
    // first NUL. The 16 bytes are the 15 written ones and the literal's own terminator.
    return {
        {"empty", ""},
        {"ascii", "<!DOCTYPE html>\n<html><head><title>Geheimnis</title></head><body>Geheimnis</body></html>\n"},
        {"gbk declared", "<meta charset=\"gbk\"><title>\xC4\xE3\xBA\xC3</title><p>\x81\x5C\x81\x40 Geheimnis</p>"},
        {"utf-8 with a mark", "\xEF\xBB\xBF<p>\xE4\xBD\xA0\xE5\xA5\xBD Geheimnis</p>\r\n"},
        {"line ends of every kind", "a\rb\nc\r\nd\n\re"},
        {"NULs and binary", std::string("\0\0Geheimnis\0\xFF\xFE\x00", 16)},
        {"three blocks and a cut one", RandomBytesOf(rng)},
        {"one byte", "x"},
    };
}

TEST(LockedPage, GivesEveryFileBackByteForByteWhateverTheBlockSize)
{
    for (const std::size_t blockSize : {std::size_t{4096}, DefaultStreamBlock}) {
        // One keyring serves all the files of a block size, as in a run over a site, while the
        // unlocking side below starts from a fresh one and has nothing but the password and the
        // page to work from.
        const auto keyring = Keyring("correct horse");
        for (const TFile& file : Files()) {
            SCOPED_TRACE(std::string(file.name) + ", blocks of " + std::to_string(blockSize));
            const std::string page = Lock(file.bytes, *keyring, TDoubleByteSet::Gbk, blockSize);
            EXPECT_EQ(FindPageLayout(page), TPageLayout::Locked);
            // The page is ASCII, whatever the original, and holds none of its words.
            EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return c > 0 && c < 0x7F; }));
            // Four of the samples hold this word; for the others the check passes without saying
            // anything.
            EXPECT_EQ(page.find("Geheimnis"), std::string::npos);
            // Another run, and so another salt, with the same password: it derives its own key.
            EXPECT_EQ(Unlock(page, Keyring("correct horse").get(), blockSize), file.bytes);
        }
    }
}

TEST(LockedPage, ARunAsksOnceDerivesOnceAndGivesEachPageItsOwnNonce)
{
    // Counts the questions of the encrypting run. It is read again at the end, after more keys
    // have been asked for.
    TAsked asked;
    const auto keyring = Keyring("one password for the site", &asked);
    std::vector<TLockedHead> heads;
    for (const TFile& file : Files())
        heads.push_back(HeadOf(Lock(file.bytes, *keyring)));
    // Eight files were locked with this keyring, yet the password was wanted once.
    EXPECT_EQ(asked.count, 1);
    // The key depends on the salt, so pages that share one derivation must share the salt too. The
    // round count is compared with kRounds because a reader can only derive the same key with the
    // count the page states.
    for (const TLockedHead& head : heads) {
        EXPECT_EQ(head.salt, heads[0].salt);
        EXPECT_EQ(head.salt.size(), LockSaltSize);
        EXPECT_EQ(head.iterations, kRounds);
        EXPECT_EQ(head.format, LockedFormat);
    }
    // Starts at 1 because each page is compared with the one before it. As the pages share a key,
    // the nonce is what sets their encryption apart.
    for (std::size_t i = 1; i < heads.size(); ++i)
        EXPECT_NE(heads[i].nonce, heads[i - 1].nonce);
    // Decrypt reuses the run's key for its salt, and keeps one key per salt it met.
    EXPECT_EQ(keyring->KeyFor(heads[0].salt, kRounds, "a"), keyring->RunKey());
    // A second keyring that has locked nothing, as in a decrypting run: its keys come from the
    // salts it is handed. It has its own counter, so its question does not mix with the first
    // one's.
    TAsked decryptAsked;
    const auto other = Keyring("one password for the site", &decryptAsked);
    const auto first = other->KeyFor(heads[0].salt, kRounds, "a");
    // The salt and the rounds are the same and only the last argument differs, so the key must be
    // the same one. The next check changes the salt alone and must get another key.
    EXPECT_EQ(other->KeyFor(heads[0].salt, kRounds, "b"), first);
    EXPECT_NE(other->KeyFor("another salt", kRounds, "c"), first);
    EXPECT_EQ(decryptAsked.count, 1) << "one question, however many salts";
    // The first keyring already had the key for its own salt, so the KeyFor call above did not ask
    // again.
    EXPECT_EQ(asked.count, 1);
}

// Two failures are told apart: a password that does not fit, and no password to try. The first
// gives WrongPasswordMessage, the second NoPasswordMessage, and a caller can rely on the
// difference.
TEST(LockedPage, WithoutTheRightPasswordNothingComesBack)
{
    const auto keyring = Keyring("right password");
    const std::string page = Lock(Files()[1].bytes, *keyring);
    EXPECT_EQ(UnlockFailure(page, Keyring("wrong password").get()), WrongPasswordMessage("page.html"));
    // An empty password is still an answer. It is tried like another and found wrong, unlike the
    // empty optional below, which means that there was no answer.
    EXPECT_EQ(UnlockFailure(page, Keyring("").get()), WrongPasswordMessage("page.html"));
    EXPECT_EQ(UnlockFailure(page, nullptr), NoPasswordMessage("page.html"));
    // This callback gives no secret at all, as when the question is declined. The result must be
    // the same as with no keyring.
    TLockKeyring none([](bool) { return std::optional<crypto::TSecret>(); });
    EXPECT_EQ(UnlockFailure(page, &none), NoPasswordMessage("page.html"));
    // The other checks compare against the function itself, so this one pins the actual wording.
    EXPECT_EQ(WrongPasswordMessage("a/b.html"), "Wrong password for file a/b.html.");
    // Encrypt without a password writes no page.
    const std::string original = Files()[1].bytes;
    TViewSource source(original);
    // The options leave out the keyring, which is the one thing Lock adds that this layout cannot
    // do without; the call must throw instead of returning a page.
    EXPECT_THROW(MakePageString(source, "in.html", {.layout = TPageLayout::Locked,
                                                    .fallback = TDoubleByteSet::Gbk,
                                                    .blockSize = DefaultStreamBlock,
                                                    .charset = std::nullopt,
                                                    .watch = {}}),
                 Exception);
}

TEST(LockedPage, OneChangedByteAnywhereInSaltNonceCipherTextOrTagFailsThePage)
{
    const auto keyring = Keyring("right password");
    const std::string page = Lock("<p>" + std::string(100, 'x') + "</p>", *keyring);
    // The head gives dataAt, the offset of the first character of the encrypted data, and the data
    // runs from there to the next quote. That is how the places below are found without fixed
    // offsets.
    const TLockedHead head = HeadOf(page);
    // The added 6 and 7 are the lengths of the searched texts, salt:" and nonce:", so both offsets
    // point at the first character inside the quotes.
    const std::size_t saltAt = page.find("salt:\"") + 6;
    const std::size_t nonceAt = page.find("nonce:\"") + 7;
    const std::size_t dataEnd = page.find('"', head.dataAt);
    const std::pair<const char*, std::size_t> places[] = {
        {"salt", saltAt},
        {"nonce", nonceAt + 3},
        {"first cipher text byte", head.dataAt},
        {"middle of the cipher text", (head.dataAt + dataEnd) / 2},
        {"tag", dataEnd - 10},
        {"last character of the data", dataEnd - 1},
    };
    for (const auto& [place, at] : places) {
        // A, B and / are letters of the Base64 alphabet and leave a well-formed value with other
        // content; * is not one of them and breaks the value itself.
        for (const char replacement : {'A', 'B', '/', '*'}) {
            // Putting the same character back would leave the page whole. It would then unlock,
            // and the check below would fail for no reason.
            if (page[at] == replacement)
                continue;
            std::string damaged = page;
            damaged[at] = replacement;
            // A fresh keyring for each try, so that no result depends on a key kept from an
            // earlier page or salt.
            const std::string failure = UnlockFailure(damaged, Keyring("right password").get());
            // Either message will do: which one comes depends on whether the change spoils the
            // shape of the page or only what the key is checked against. An empty failure, meaning
            // the file came back, matches neither.
            EXPECT_TRUE(failure == WrongPasswordMessage("page.html") ||
                        failure == NotScriptPageMessage("page.html"))
                << place << " made " << replacement << ": " << failure;
        }
    }
    // Cut short, lengthened, or its script changed: not a locked page's shape.
    EXPECT_EQ(UnlockFailure(page.substr(0, page.size() - 40), keyring.get()), NotScriptPageMessage("page.html"));
    EXPECT_EQ(UnlockFailure(page + "<p>more</p>", keyring.get()), NotScriptPageMessage("page.html"));
    std::string script = page;
    // Both spellings have 9 characters, so nothing after them moves and the changed word alone is
    // the reason for the refusal. Should the script lose this text, find gives npos and replace
    // throws, so the test fails instead of passing unnoticed.
    script.replace(script.find("Lock=null"), 9, "Lock=void");
    EXPECT_EQ(UnlockFailure(script, keyring.get()), NotScriptPageMessage("page.html"));
    std::string format = page;
    // Again of equal length: the page differs from a good one in its format number only, and a
    // number other than the one written here is refused before any password matters.
    format.replace(format.find("format:1"), 8, "format:2");
    EXPECT_EQ(UnlockFailure(format, keyring.get()), NotScriptPageMessage("page.html"));
}

TEST(LockedPage, ItsClosingLineEndMayChangeAndItIsNeverEncryptedAgain)
{
    const auto keyring = Keyring("right password");
    const std::string file = Files()[2].bytes;
    const std::string page = Lock(file, *keyring);
    // ASSERT, because the next line cuts two characters and would take part of the markup if the
    // page did not end in CR LF.
    ASSERT_TRUE(page.ends_with("</html>\r\n"));
    const std::string body = page.substr(0, page.size() - 2);
    // The three endings are none at all, LF and CR. Tools that rewrite line ends produce such
    // pages, and they must still open.
    for (const std::string& changed : {body, body + "\n", body + "\r"})
        EXPECT_EQ(Unlock(changed, keyring.get()), file);
    TViewSource source(page);
    // The check Lock relies on when it refuses: a locked page must be recognised as a script page
    // like those of the other layouts.
    EXPECT_TRUE(IsScriptPage(source));
    try {
        Lock(page, *keyring);
        ADD_FAILURE() << "a locked page was locked again";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), AlreadyScriptPageMessage("in.html"));
    }
}

// The expected label follows an order: a byte-order mark or a declaration first, then what the
// bytes show, then the fallback. Plain ASCII gets no label even with GBK as the fallback, since it
// reads the same either way, and bytes that are not UTF-8 get none when the fallback is None.
TEST(LockedPage, DeclaresTheSetTheOriginalShowsInWhereItsAsciiCannotTell)
{
    const struct {
        const char* name;
        std::string bytes;
        TDoubleByteSet fallback;
        const char* declared; // "" for none
    } cases[] = {
        {"declared", "<meta charset=\"GB2312\"><p>\xC4\xE3</p>", TDoubleByteSet::Gbk, "gb2312"},
        {"declared by http-equiv", "<meta http-equiv=Content-Type content=\"text/html; charset=big5\"><p>a</p>",
         TDoubleByteSet::Gbk, "big5"},
        {"byte-order mark", "\xEF\xBB\xBF<p>a</p>", TDoubleByteSet::Gbk, "utf-8"},
        {"undeclared ASCII", "<p>plain</p>", TDoubleByteSet::Gbk, ""},
        {"undeclared UTF-8", "<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>", TDoubleByteSet::Gbk, "utf-8"},
        {"undeclared GBK", "<p>\xC4\xE3\xBA\xC3</p>", TDoubleByteSet::Gbk, "gbk"},
        {"undeclared Shift_JIS", "<p>\x83\x5C</p>", TDoubleByteSet::ShiftJis, "shift_jis"},
        {"undeclared Western", "<p>caf\xE9</p>", TDoubleByteSet::None, ""},
        {"XML declaration only", "<?xml version=\"1.0\" encoding=\"Big5\"?><p>\xA5\x5C</p>", TDoubleByteSet::Gbk,
         "big5"},
    };
    const auto keyring = Keyring("right password");
    for (const auto& c : cases) {
        const std::string page = Lock(c.bytes, *keyring, c.fallback);
        // The original's own declaration is inside the encrypted data, so a match here is one that
        // the layout wrote. The searched text has 15 characters, and the label runs from at + 15
        // up to the next quote.
        const std::size_t at = page.find("<meta charset=\"");
        const std::string declared =
            at == std::string::npos ? "" : page.substr(at + 15, page.find('"', at + 15) - at - 15);
        EXPECT_EQ(declared, c.declared) << c.name;
        // HTML readers look for a declaration in the first 1024 bytes, so one that starts later
        // would have no effect. A page without a declaration counts as 0 and passes.
        EXPECT_LT(at == std::string::npos ? 0 : at, 1024u) << c.name;
    }
}

// Every page written reads back, whatever label the original declares: one too long to name a set (none has more
// than 64 characters) is left out rather than pushing the head past what a reader looks at.
TEST(LockedPage, EveryDeclaredLabelReadsBackAndOnlyOneThatCanNameASetIsWritten)
{
    const auto keyring = Keyring("right password");
    for (const std::size_t length : {std::size_t{1}, std::size_t{40}, std::size_t{64}, std::size_t{65},
                                     std::size_t{923}, std::size_t{924}, std::size_t{5000}}) {
        // The min keeps the subtraction from wrapping below zero. For length 1 it gives 1 - 1 = 0
        // letters, so the label is "x-" and substr cuts it to "x"; for length 65 it gives 63
        // letters after the "x-", 65 in all.
        const std::string label = "x-" + std::string(length - std::min<std::size_t>(length, 2), 'a');
        const std::string file = "<meta charset=\"" + label.substr(0, length) + "\"><p>\xC4\xE3</p>";
        const std::string page = Lock(file, *keyring);
        EXPECT_EQ(page.find("<meta charset=\"" + label.substr(0, length) + "\">") != std::string::npos, length <= 64)
            << length;
        // Holds on both sides of the limit: the long label is missing from the page's head but is
        // still part of the encrypted original.
        EXPECT_EQ(Unlock(page, keyring.get()), file) << length;
    }
}

// What a head may claim is bounded, so that a hostile page cannot cost minutes of derivation or a long look.
TEST(LockedPage, AHeadClaimingMoreThanTheBoundsIsNoLockedPage)
{
    const auto keyring = Keyring("right password");
    const std::string page = Lock("<meta charset=\"utf-8\"><p>a</p>", *keyring);
    const std::string rounds = "iterations:" + std::to_string(kRounds);
    const std::string salt = "salt:\"";
    const std::string label = "<meta charset=\"utf-8\">";
    ASSERT_NE(page.find(rounds), std::string::npos);
    // Works on a copy, so each case differs from the good page in one place. If the text to change
    // were absent, find would give npos and replace would throw out_of_range, so a case cannot
    // pass with an unedited page.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string copy = page;
        return copy.replace(copy.find(from), from.size(), to);
    };
    // Puts a salt of the given number of raw bytes in place of the real one. In padded Base64 both
    // 64 and 65 bytes take 22 groups of four, 88 characters, so the two cases differ in the
    // decoded size and not in the length of the text.
    const auto withSalt = [&](std::size_t size) {
        const std::size_t from = page.find(salt) + salt.size();
        std::string base64;
        crypto::AppendBase64(std::string(size, 's'), base64);
        std::string copy = page;
        return copy.replace(from, page.find('"', from) - from, base64);
    };
    // Each limit is tried at its last accepted value and one above it. The limit on rounds is
    // absolute, not relative to kRounds: 6,000,000 is read from a page that was written with 1000,
    // and 6,000,001 is refused.
    const struct {
        const char* what;
        std::string page;
        std::optional<std::uint32_t> rounds;  // nothing: refused
    } cases[] = {
        {"as written", page, kRounds},
        {"ten times what is written", edited(rounds, "iterations:6000000"), 6'000'000},
        {"one more", edited(rounds, "iterations:6000001"), std::nullopt},
        {"a hundred million", edited(rounds, "iterations:100000000"), std::nullopt},
        {"a 64-character label", edited(label, "<meta charset=\"" + std::string(64, 'a') + "\">"), kRounds},
        {"a 65-character label", edited(label, "<meta charset=\"" + std::string(65, 'a') + "\">"), std::nullopt},
        {"a 64-byte salt", withSalt(64), kRounds},
        {"a 65-byte salt", withSalt(65), std::nullopt},
    };
    for (const auto& c : cases) {
        TViewSource source(c.page);
        // Reads the head without a keyring, so no key is derived. That is why a page claiming six
        // million rounds costs this test nothing, and why an invented salt can still count as
        // readable.
        const std::optional<TLockedHead> head = ReadLockedHead(source);
        EXPECT_EQ(head.has_value(), c.rounds.has_value()) << c.what;
        // EXPECT does not stop the test, so both optionals are checked before they are
        // dereferenced.
        if (head && c.rounds) {
            EXPECT_EQ(head->iterations, *c.rounds) << c.what;
        }
    }
}

// Like Lock, but with the form's texts and the clear head open to choice. The options hold the
// texts by address, so callers keep them in a named variable until the page is made.
std::string LockWith(std::string_view file, TLockKeyring& keyring, const TLockedTexts* texts, bool clearHead = false)
{
    TViewSource source(file);
    TMakeStreamOptions options = test::LockedOptions(keyring);
    options.clearHead = clearHead;
    options.lockedTexts = texts;
    return MakePageString(source, "in.html", options);
}

// Every text of the form set to `text`.
TLockedTexts AllTexts(const std::string& text) { return {text, text, text, text, text, text, text, text}; }

// A text goes into the form in one spelling: plain ASCII as itself, everything that could mean markup, end an
// attribute, or is not ASCII as a reference; the page stays ASCII, holds one script and no comment, and reads back.
TEST(LockedForm, EachTextStandsEscapedAndThePageReadsBack)
{
    const struct {
        const char* what;
        std::string text;
        std::string spelled;
    } cases[] = {
        {"plain", "Members only: enter the password (case matters)!", "Members only: enter the password (case matters)!"},
        {"a script's end", "</script><script>alert(1)</script>",
         "&#x3C;/script&#x3E;&#x3C;script&#x3E;alert(1)&#x3C;/script&#x3E;"},
        {"quotes", "\"a\" 'b' `c`", "&#x22;a&#x22; &#x27;b&#x27; `c`"},
        {"a comment's start", "<!-- x", "&#x3C;!-- x"},
        {"an ampersand and a reference", "a &amp; b &#x41;", "a &#x26;amp; b &#x26;#x41;"},
        {"line ends and a tab", "one\ntwo\r\nthree\tfour", "one&#xA;two&#xD;&#xA;three&#x9;four"},
        {"the line separators a script takes for line ends", "a\u2028b\u2029c", "a&#x2028;b&#x2029;c"},
        {"Chinese and beyond the BMP", "密码 \U0001F512", "&#x5BC6;&#x7801; &#x1F512;"},
        {"an attribute's end", "x\" onmouseover=\"alert(1)", "x&#x22; onmouseover=&#x22;alert(1)"},
        {"the longest", std::string(MostFormTextCharacters, 'a'), std::string(MostFormTextCharacters, 'a')},
    };
    // The expected spellings use capital hex digits without leading zeros, one reference per
    // character: a line feed is &#xA;, and the lock sign beyond the BMP is a single &#x1F512; and
    // not a surrogate pair. An ampersand is escaped as well, so a text that already looks like a
    // reference is shown letter for letter.
    const auto keyring = Keyring("right password");
    const std::string file = Files()[2].bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure the text is one the form takes; otherwise LockWith would throw and hide which
        // text was at fault.
        ASSERT_EQ(FormTextProblem(c.text), "");
        const TLockedTexts texts = AllTexts(c.text);
        const std::string page = LockWith(file, *keyring, &texts);
        EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char ch) { return ch > 0 && ch < 0x7F; }));
        // The title is element content and data-wrong an attribute value, and the same spelling
        // must serve in both places.
        EXPECT_NE(page.find("<title>" + c.spelled + "</title>"), std::string::npos);
        EXPECT_NE(page.find("data-wrong=\"" + c.spelled + "\""), std::string::npos);
        EXPECT_EQ(page.find("<!--"), std::string::npos);
        // When the first and the last match are at the same position there is no second one, so a
        // text holding script tags has added none.
        EXPECT_EQ(page.find("<script"), page.rfind("<script"));
        EXPECT_EQ(page.find("</script>"), page.rfind("</script>"));
        // The form must not gain a real attribute from a text: with its quote escaped, the word is
        // followed by &#x22; and this search finds nothing.
        EXPECT_EQ(page.find("onmouseover=\""), std::string::npos);
        EXPECT_EQ(FindPageLayout(page), TPageLayout::Locked);
        EXPECT_EQ(Unlock(page, keyring.get()), file);
    }
}

TEST(LockedForm, ATextItCannotShowIsRefusedBeforeAPageIsWritten)
{
    const struct {
        std::string text;
        std::string problem;  // "" when taken
    } cases[] = {
        {"", "is empty"},
        {"\xFF", "is not UTF-8"},
        {"\xED\xA0\x80", "is not UTF-8"},
        {std::string("a\0b", 3), "holds a control character"},
        {"bell\a", "holds a control character"},
        {"\x7F", "holds a control character"},
        {"next line \xC2\x85", "holds a control character"},
        {std::string(MostFormTextCharacters + 1, 'a'), "is longer than 200 characters"},
        {[] {
             // Makes 200 characters of three UTF-8 bytes each, 600 bytes in all. The text is
             // taken, which shows that the limit counts characters and not bytes.
             std::string cjk;
             for (std::size_t i = 0; i < MostFormTextCharacters; ++i)
                 cjk += "密";
             return cjk;
         }(),
         ""},
        {"\xC2\xA0non-breaking", ""},
    };
    const auto keyring = Keyring("right password");
    for (const auto& c : cases) {
        EXPECT_EQ(FormTextProblem(c.text), c.problem) << c.text;
        // Starts from the built-in texts, which are known to work, and changes the button alone,
        // so that an exception can only come from the text under test.
        TLockedTexts texts = BuiltInLockedTexts(TFormLanguage::English);
        texts.button = c.text;
        // Only the refused texts are tried on a page here; for the accepted ones the empty answer
        // above is the whole check.
        if (!c.problem.empty()) {
            EXPECT_THROW(LockWith("<p>x</p>", *keyring, &texts), Exception) << c.text;
        }
    }
}

// The texts are read back only in their one spelling: an edited form, however it would show, is no page of ours,
// so that verify never types the password into it.
TEST(LockedForm, AFormEditedToAnythingButAnEscapedTextIsNoLockedPage)
{
    const auto keyring = Keyring("right password");
    TLockedTexts texts = BuiltInLockedTexts(TFormLanguage::English);
    texts.title = "Members";
    const std::string page = LockWith("<p>x</p>", *keyring, &texts);
    const std::string title = "<title>Members</title>";
    const std::string wrong = "data-wrong=\"Wrong password. Try again.\"";
    // Both texts must be there before they are edited, or the cases below would say nothing about
    // the form.
    ASSERT_NE(page.find(title), std::string::npos);
    ASSERT_NE(page.find(wrong), std::string::npos);
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string copy = page;
        return copy.replace(copy.find(from), from.size(), to);
    };
    // Another title is accepted as long as it is spelled as the writer would spell it. &#x41; is
    // refused because a plain A needs no reference, and &#x110000; because Unicode ends at 10FFFF.
    const struct {
        const char* what;
        std::string page;
        bool ours;
    } cases[] = {
        {"as written", page, true},
        {"another escaped title", edited(title, "<title>Mitglieder &#x2014; &#x3C;</title>"), true},
        {"markup in the title", edited(title, "<title>M</title><script>steal()</script><title>x</title>"), false},
        {"a raw ampersand's name", edited(title, "<title>a &lt; b</title>"), false},
        {"a reference in small letters", edited(title, "<title>&#x3c;</title>"), false},
        {"a reference with a leading zero", edited(title, "<title>&#x03C;</title>"), false},
        {"a decimal reference", edited(title, "<title>&#60;</title>"), false},
        {"a reference to a plain letter", edited(title, "<title>&#x41;</title>"), false},
        {"a reference to a control", edited(title, "<title>&#x7;</title>"), false},
        {"a reference past Unicode", edited(title, "<title>&#x110000;</title>"), false},
        {"an empty title", edited(title, "<title></title>"), false},
        {"a title one character too long",
         edited(title, "<title>" + std::string(MostFormTextCharacters + 1, 'a') + "</title>"), false},
        {"a handler beside the message", edited(wrong, wrong + " onclick=\"steal()\""), false},
        {"a raw quote in a message", edited(wrong, "data-wrong=\"a\"b\""), false},
        {"the script of the version before", edited("say(\"wrong\")", "say(\"\\u5BC6\\u7801\")"), false},
    };
    for (const auto& c : cases) {
        TViewSource source(c.page);
        // A page counts as ours when its head can be read and it also opens to the original text.
        // For the refused cases it is enough that one of the two steps says no, and an exception
        // from Unlock counts as a no.
        const bool told = ReadLockedHead(source).has_value();
        bool opens = false;
        try {
            opens = Unlock(c.page, keyring.get()) == "<p>x</p>";
        } catch (const Exception&) {
        }
        EXPECT_EQ(told && opens, c.ours) << c.what;
    }
}

// --clear-head=locked: what a preview reads stands in the clear before the form, taken out again before the form
// shows; the page reads back only when that part is exactly what the original gives.
TEST(LockedForm, WhatStandsInTheClearIsTheOriginalsPreviewAndNothingElse)
{
    // The original mixes what a preview uses, such as the title, description, og:title and icon,
    // with what must stay hidden: a script with the word "secret" and a body with "Geheimnis".
    const std::string file = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Caf\xC3\xA9 notes</title>"
                             "<meta name=\"description\" content=\"A quiet page\">"
                             "<meta property=\"og:title\" content=\"Caf\xC3\xA9\"><link rel=\"icon\" href=\"i.png\">"
                             "<script>var secret=1</script></head><body><p>Geheimnis</p></body></html>";
    const auto keyring = Keyring("right password");
    TLockedTexts texts = BuiltInLockedTexts(TFormLanguage::English);
    const std::string page = LockWith(file, *keyring, &texts, true);
    // Computed from the original by the same function a reader can apply after decrypting, which
    // gives the exact text to look for in the page.
    const std::string clear = ClearHead(std::string_view(file));
    // An empty text would be found at position 0 in any page, and the checks that follow would
    // then prove nothing.
    ASSERT_FALSE(clear.empty());
    const std::size_t clearAt = page.find(clear);
    ASSERT_NE(clearAt, std::string::npos);
    // The original's title comes before the form's own, so a preview that takes the first title
    // shows the original's.
    EXPECT_LT(clearAt, page.find("<title>Password-protected page</title>"));
    EXPECT_EQ(page.find("Geheimnis"), std::string::npos);
    EXPECT_EQ(page.find("secret"), std::string::npos);
    EXPECT_EQ(HeadOf(page).clear, clear);
    EXPECT_EQ(Unlock(page, keyring.get()), file);
    // Without the option nothing stands in the clear.
    EXPECT_EQ(LockWith(file, *keyring, &texts).find("og:title"), std::string::npos);

    // The search begins at clearAt, so the edit falls in the clear part and not on an earlier
    // match.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string copy = page;
        return copy.replace(copy.find(from, clearAt), from.size(), to);
    };
    const struct {
        const char* what;
        std::string page;
    } changed[] = {
        {"another description", edited("A quiet page", "A loud page")},
        {"an element left out", edited("<link rel=\"icon\" href=\"i.png\">", "")},
        {"a handler added to a link", edited("href=\"i.png\"", "href=\"i.png\" onload=\"steal()\"")},
        {"a script added", edited("<link rel=\"icon\"", "<script>steal()</script><link rel=\"icon\"")},
        {"a style added", edited("<link rel=\"icon\"", "<style>p{}</style><link rel=\"icon\"")},
    };
    // The keyring has the right password and the encrypted data is untouched, so what these pages
    // fail on is the clear part alone.
    for (const auto& c : changed)
        EXPECT_EQ(UnlockFailure(c.page, keyring.get()), NotScriptPageMessage("page.html")) << c.what;
}

TEST(LockedPage, TheTestSeamWritesTheSamePageTwiceAndNothingElseDoes)
{
    // Gives a new keyring with the same salt and first nonce each time. Two are needed, because
    // locking a page moves a keyring on to its next nonce.
    const auto fixed = [] {
        auto keyring = Keyring("right password");
        keyring->FixForTests(std::string(LockSaltSize, 'S'), std::string(crypto::NonceSize, '\0'));
        return keyring;
    };
    const auto a = fixed();
    const auto b = fixed();
    const std::string file = Files()[2].bytes;
    const std::string first = Lock(file, *a);
    EXPECT_EQ(first, Lock(file, *b));
    EXPECT_NE(Lock(file, *a), first) << "the next page of a run has the next nonce";
    const auto random = Keyring("right password");
    // Without the fixed values, even one keyring writes the same file as two different pages.
    EXPECT_NE(Lock(file, *random), Lock(file, *random));
    // An ordinary keyring opens a page made with the fixed values, since a reader takes the salt
    // and the nonce from the page itself.
    EXPECT_EQ(Unlock(first, Keyring("right password").get()), file);
}

} // namespace
} // namespace vantrell

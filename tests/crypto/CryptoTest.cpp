// SPDX-License-Identifier: MIT
// The system library's cipher and key derivation against published answers, fed in pieces of every size the
// page stream may hand it, and the Base64 the page carries them in.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base64.h"
#include "Crypto.h"

namespace vantrell::crypto {
namespace {

std::string Hex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

struct TGcmCase {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plain;
    const char* cipher;
    const char* tag;
};

// The GCM paper's AES-256 cases without additional data (test cases 13-15), as NIST's GCM test set has them.
const TGcmCase kGcmCases[] = {
    {"case 13: nothing", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case 14: one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18",
     "d0d1c8a799996bf0265b98b5d48ab919"},
    {"case 15: four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
     "57ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
     "0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

// Every way of cutting the input: one piece, and pieces of 1, 5, 16 and 17 bytes (a block library holds the cut
// block's bytes back).
std::string Transform(TGcm& gcm, std::string_view input, std::size_t piece)
{
    std::string out;
    if (piece == 0) {
        gcm.Update(input, out);
        return out;
    }
    for (std::size_t at = 0; at < input.size(); at += piece)
        gcm.Update(input.substr(at, piece), out);
    return out;
}

TEST(Gcm, KnownAnswersInPiecesOfAnySize)
{
    for (const TGcmCase& c : kGcmCases) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{16}, std::size_t{17}}) {
            SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(piece));
            TGcm encrypt(TGcm::TMode::Encrypt, Hex(c.key), Hex(c.nonce));
            std::string sealed = Transform(encrypt, Hex(c.plain), piece);
            const std::string tag = encrypt.FinishEncrypt(sealed);
            EXPECT_EQ(sealed, Hex(c.cipher));
            EXPECT_EQ(tag, Hex(c.tag));

            TGcm decrypt(TGcm::TMode::Decrypt, Hex(c.key), Hex(c.nonce));
            std::string opened = Transform(decrypt, Hex(c.cipher), piece);
            EXPECT_TRUE(decrypt.FinishDecrypt(Hex(c.tag), opened));
            EXPECT_EQ(opened, Hex(c.plain));
        }
    }
}

TEST(Gcm, AnyChangedBitOrTagFailsTheProof)
{
    const TGcmCase& c = kGcmCases[2];
    const std::string cipher = Hex(c.cipher);
    const std::string tag = Hex(c.tag);
    const auto proves = [&](const std::string& key, const std::string& nonce, const std::string& text,
                            const std::string& t) {
        TGcm decrypt(TGcm::TMode::Decrypt, key, nonce);
        std::string out;
        decrypt.Update(text, out);
        return decrypt.FinishDecrypt(t, out);
    };
    ASSERT_TRUE(proves(Hex(c.key), Hex(c.nonce), cipher, tag));
    for (const std::size_t at : {std::size_t{0}, std::size_t{31}, cipher.size() - 1}) {
        std::string changed = cipher;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(proves(Hex(c.key), Hex(c.nonce), changed, tag)) << "cipher byte " << at;
    }
    std::string badTag = tag;
    badTag[15] = static_cast<char>(badTag[15] ^ 0x80);
    EXPECT_FALSE(proves(Hex(c.key), Hex(c.nonce), cipher, badTag));
    EXPECT_FALSE(proves(Hex(c.key), Hex(c.nonce), cipher, tag.substr(0, 12))) << "a short tag";
    std::string badNonce = Hex(c.nonce);
    badNonce[0] = static_cast<char>(badNonce[0] ^ 0x01);
    EXPECT_FALSE(proves(Hex(c.key), badNonce, cipher, tag));
    std::string badKey = Hex(c.key);
    badKey[31] = static_cast<char>(badKey[31] ^ 0x01);
    EXPECT_FALSE(proves(badKey, Hex(c.nonce), cipher, tag));
}

TEST(Gcm, RefusesKeysAndNoncesOfTheWrongSize)
{
    EXPECT_ANY_THROW(TGcm(TGcm::TMode::Encrypt, std::string(16, 'k'), std::string(12, 'n')));
    EXPECT_ANY_THROW(TGcm(TGcm::TMode::Encrypt, std::string(32, 'k'), std::string(16, 'n')));
}

TEST(Pbkdf2, Rfc7914Section11)
{
    EXPECT_EQ(Pbkdf2Sha256("passwd", "salt", 1, 64).View(),
              Hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b"
                  "845b1e30bd509112041d3a19783"));
    EXPECT_EQ(Pbkdf2Sha256("Password", "NaCl", 80000, 64).View(),
              Hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272"
                  "bdebba1d078478f62b397f33c8d"));
    // The key a page uses is the first 32 bytes of the same stream.
    EXPECT_EQ(Pbkdf2Sha256("passwd", "salt", 1).View(),
              Hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

// A password longer than a hash block is hashed first and one that fills it is not; a length that ends inside
// the second block takes only its first bytes. Values from Python's hashlib.pbkdf2_hmac.
TEST(Pbkdf2, PasswordsAroundTheBlockSizeAndAKeyEndingInsideABlock)
{
    EXPECT_EQ(Pbkdf2Sha256("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40).View(),
              Hex("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"));
    EXPECT_EQ(Pbkdf2Sha256("a password longer than the sixty-four bytes of one block of SHA-256 itself", "salt", 3)
                  .View(),
              Hex("534b359f2596fa5ed395c838377f53ab6e76945f9388d72cb5782c42f8c4afa5"));
    EXPECT_EQ(Pbkdf2Sha256(std::string(64, 'x'), "salt", 2).View(),
              Hex("dd8fa7b308feaa9333ea55e991da1d5c56a362ad7223189930e314c831c53427"));
}

TEST(RandomBytes, GivesFreshBytesEachCall)
{
    const std::string a = RandomBytes(16);
    const std::string b = RandomBytes(16);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
}

TEST(Secret, MovesLeaveNothingBehind)
{
    TSecret first("a password long enough to live on the heap");
    TSecret second(std::move(first));
    EXPECT_TRUE(first.Empty()); // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(second.View(), "a password long enough to live on the heap");
    TSecret typed;
    for (const char c : std::string(100, 'x'))
        typed.Push(c);
    EXPECT_EQ(typed.View(), std::string(100, 'x'));
}

TEST(Base64, EncodesAndDecodesAsTheBrowserDoes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64(bytes), text);
        EXPECT_EQ(FromBase64(text), bytes) << text;
        // In pieces of one byte, as a page is written a block at a time.
        std::string written;
        TBase64Writer writer;
        for (const char c : bytes)
            writer.Add(std::string_view(&c, 1), written);
        writer.Finish(written);
        EXPECT_EQ(written, text);
        std::string read;
        TBase64Reader reader;
        for (const char c : text)
            ASSERT_TRUE(reader.Add(std::string_view(&c, 1), read));
        EXPECT_TRUE(reader.Finish());
        EXPECT_EQ(read, bytes);
    }
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zh==", "Zm9v\n", "Zm-v", "=Zm9", "Zm=v"})
        EXPECT_FALSE(FromBase64(bad).has_value()) << bad;
}

// Base64 read bit by bit, six at a time, as the standard defines it.
std::string ObviousBase64(const std::string& bytes)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    const std::size_t bits = 8 * bytes.size();
    for (std::size_t at = 0; at < bits; at += 6) {
        unsigned value = 0;
        for (std::size_t k = at; k < at + 6; ++k) {
            const unsigned bit = k < bits ? (static_cast<unsigned char>(bytes[k / 8]) >> (7 - k % 8)) & 1 : 0;
            value = value << 1 | bit;
        }
        text += alphabet[value];
    }
    while (text.size() % 4 != 0)
        text += '=';
    return text;
}

// Long enough for the steps of many bytes at a time, every length of a step and its rest, every byte value; a
// character that is not Base64, or padding, at any place of a long text is refused.
TEST(Base64, LongTextsAgreeWithTheBitByBitReadingAndRefuseAStrayCharacterAnywhere)
{
    std::string bytes;
    std::uint32_t seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes.push_back(static_cast<char>(seed >> 23));
    }
    for (int v = 0; v < 256; ++v)
        bytes.push_back(static_cast<char>(v));
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string part = bytes.substr(0, length);
        const std::string text = ObviousBase64(part);
        ASSERT_EQ(Base64(part), text) << length;
        ASSERT_EQ(FromBase64(text), part) << length;
    }
    const std::string text = ObviousBase64(bytes.substr(0, 96));
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char stray : {'=', '-', '\n', '\0', '\xC3', '@', '[', '`', '{', ':'}) {
            if (stray == '=' && at + 2 >= text.size())
                continue; // padding may end a text
            std::string bad = text;
            bad[at] = stray;
            EXPECT_FALSE(FromBase64(bad).has_value()) << at << " " << static_cast<int>(stray);
        }
    }
}

} // namespace
} // namespace vantrell::crypto

// SPDX-License-Identifier: MIT
#include "Crypto.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>
#include <bcrypt.h>

#include "Exception.h"

namespace vantrell::crypto {
namespace {

// Does the wiping, random bytes, key derivation and AES-256-GCM through Windows CNG, where a
// negative NTSTATUS means failure and mostly becomes an Exception. A TGcm works in one of two
// ways, settled when it is made: chained, where Update transforms whole blocks and holds a cut
// one, or whole, where Update only gathers the text and Finish transforms it in one call. Both go
// through TState::Chain, which shares the nonce, tag and running MAC with CNG by way of `info`. A
// self-test run once per process picks the way.
bool Ok(NTSTATUS status) { return status >= 0; }

[[noreturn]] void Fail(const char* what, NTSTATUS status)
{
    char reason[32];
    std::snprintf(reason, sizeof reason, "NTSTATUS 0x%08lX", static_cast<unsigned long>(status));
    throw Exception(std::string("The cipher library failed: ") + what, reason);
}

// One provider per algorithm for the process: opening one is the slow part of CNG.
BCRYPT_ALG_HANDLE Provider(LPCWSTR algorithm, ULONG flags)
{
    BCRYPT_ALG_HANDLE handle = nullptr;
    const NTSTATUS status = BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, flags);
    if (!Ok(status))
        Fail("algorithm provider", status);
    return handle;
}

BCRYPT_ALG_HANDLE AesGcmProvider()
{
    // A local static is set up once even when threads race for it; if the setup throws, the next
    // call tries again.
    static const BCRYPT_ALG_HANDLE handle = [] {
        BCRYPT_ALG_HANDLE h = Provider(BCRYPT_AES_ALGORITHM, 0);
        // The mode is set on the provider, so the keys generated from it work in GCM without
        // further setup.
        const NTSTATUS status =
            BCryptSetProperty(h, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                              sizeof(BCRYPT_CHAIN_MODE_GCM), 0);
        if (!Ok(status))
            Fail("cipher setup", status);
        return h;
    }();
    return handle;
}

BCRYPT_ALG_HANDLE HmacSha256Provider()
{
    // The HMAC flag makes this a keyed hash, which the PBKDF2 call needs as its pseudorandom
    // function.
    static const BCRYPT_ALG_HANDLE handle = Provider(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    return handle;
}

} // namespace

void Wipe(void* data, std::size_t size) noexcept
{
    SecureZeroMemory(data, size);
}

std::string RandomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    if (size > ULONG_MAX)
        throw Exception("The cipher library failed: random bytes");
    // The null provider goes together with the flag that asks for the system's preferred
    // generator.
    const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(size),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!Ok(status))
        Fail("random bytes", status);
    return bytes;
}

TSecret Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t iterations, std::size_t length)
{
    TSecret key;
    char* out = key.Resize(length);
    // A ULONG has 32 bits on Windows even where size_t has 64, so the sizes are checked before the
    // casts below.
    if (password.size() > ULONG_MAX || salt.size() > ULONG_MAX || length > ULONG_MAX || iterations == 0)
        throw Exception("The cipher library failed: key derivation");
    // CNG wants writable buffers; the copy of the password is wiped with the secret.
    TSecret pass(password);
    std::string saltCopy(salt);
    const NTSTATUS status = BCryptDeriveKeyPBKDF2(
        HmacSha256Provider(), reinterpret_cast<PUCHAR>(const_cast<char*>(pass.View().data())),
        static_cast<ULONG>(pass.Size()), reinterpret_cast<PUCHAR>(saltCopy.data()), static_cast<ULONG>(saltCopy.size()),
        iterations, reinterpret_cast<PUCHAR>(out), static_cast<ULONG>(length), 0);
    if (!Ok(status))
        Fail("key derivation", status);
    return key;
}

// `info` points at the nonce, tag and MAC arrays of this same object, so a state must not be
// copied or moved once set up; TGcm keeps it behind a pointer.
struct TGcm::TState {
    TMode mode = TMode::Encrypt;
    BCRYPT_KEY_HANDLE key = nullptr;
    // Memory in which CNG keeps the key's working state. It has to stay in place and outlive
    // `key`.
    std::vector<UCHAR> keyObject;
    UCHAR nonce[NonceSize] = {};
    UCHAR tag[TagSize] = {};
    UCHAR mac[TagSize] = {};      // the running MAC of chained calls
    UCHAR held[16] = {};          // CNG chains whole blocks only: the bytes of a cut block wait here
    std::size_t heldSize = 0;
    bool chain = true;       // false: the whole text is kept and transformed at Finish in one call
    std::string whole;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info{};

    ~TState()
    {
        // The key goes first, since CNG still uses keyObject while destroying it.
        if (key != nullptr)
            BCryptDestroyKey(key);
        if (!keyObject.empty())
            SecureZeroMemory(keyObject.data(), keyObject.size());
        SecureZeroMemory(held, sizeof held);
        if (!whole.empty())
            SecureZeroMemory(whole.data(), whole.size());
    }

    // Transforms `size` bytes, a multiple of 16 unless `last`.
    void Chain(const UCHAR* in, std::size_t size, UCHAR* out, bool last)
    {
        // With the flag CNG carries the MAC on to the next call; without it the call ends the
        // message and makes or checks the tag.
        info.dwFlags = last || !chain ? 0 : BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG;
        ULONG written = 0;
        const NTSTATUS status =
            mode == TMode::Encrypt
                ? BCryptEncrypt(key, const_cast<PUCHAR>(in), static_cast<ULONG>(size), &info, nullptr, 0, out,
                                static_cast<ULONG>(size), &written, 0)
                : BCryptDecrypt(key, const_cast<PUCHAR>(in), static_cast<ULONG>(size), &info, nullptr, 0, out,
                                static_cast<ULONG>(size), &written, 0);
        lastStatus = status;
        // The last decrypting call is where a wrong tag shows, so its status is left in lastStatus
        // for the caller to turn into false. Failures of the other calls throw.
        if (!Ok(status) && !(last && mode == TMode::Decrypt))
            Fail("cipher", status);
    }
    NTSTATUS lastStatus = 0;
};

namespace {

// Whether this system's CNG chains GCM calls as documented: Windows does; Wine's (8.0) takes the flag and
// leaves the chained bytes out of the tag. Told once, by the GCM paper's test case 14 (one zero block under the
// zero key and nonce).
bool ChainsCalls();

} // namespace

// The self-test makes its own TGcm through the four-argument constructor; coming through this one
// would enter the test again while its static is still being set up.
TGcm::TGcm(TMode mode, std::string_view key, std::string_view nonce) : TGcm(mode, key, nonce, ChainsCalls()) {}

TGcm::TGcm(TMode mode, std::string_view key, std::string_view nonce, bool chain) : state_(std::make_unique<TState>())
{
    state_->chain = chain;
    state_->mode = mode;
    if (key.size() != KeySize || nonce.size() != NonceSize)
        throw Exception("The cipher was given a key or nonce of the wrong size");
    ULONG objectSize = 0;
    ULONG got = 0;
    NTSTATUS status = BCryptGetProperty(AesGcmProvider(), BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                                        sizeof objectSize, &got, 0);
    if (!Ok(status))
        Fail("cipher setup", status);
    // Sized once, before the key is made in it: a later resize could move the memory from under
    // CNG.
    state_->keyObject.resize(objectSize);
    std::string keyCopy(key);
    status = BCryptGenerateSymmetricKey(AesGcmProvider(), &state_->key, state_->keyObject.data(), objectSize,
                                        reinterpret_cast<PUCHAR>(keyCopy.data()), static_cast<ULONG>(keyCopy.size()), 0);
    // Wiped before the status is looked at, because Fail leaves by an exception.
    SecureZeroMemory(keyCopy.data(), keyCopy.size());
    if (!Ok(status))
        Fail("cipher setup", status);
    std::memcpy(state_->nonce, nonce.data(), NonceSize);
    // The macro clears the whole structure and fills in its size and version, so the fields are
    // set after it.
    BCRYPT_INIT_AUTH_MODE_INFO(state_->info);
    state_->info.pbNonce = state_->nonce;
    state_->info.cbNonce = NonceSize;
    state_->info.pbTag = state_->tag;
    state_->info.cbTag = TagSize;
    state_->info.pbMacContext = state_->mac;
    state_->info.cbMacContext = TagSize;
}

TGcm::~TGcm() = default;

namespace {

bool ChainsCalls()
{
    static const bool chains = [] {
        try {
            TGcm probe(TGcm::TMode::Encrypt, std::string(KeySize, '\0'), std::string(NonceSize, '\0'), true);
            std::string out;
            // The one block goes through as a chained call and Finish adds an empty last one, so
            // the tag comes out right only if the chained block was counted.
            probe.Update(std::string(16, '\0'), out);
            const std::string tag = probe.FinishEncrypt(out);
            return tag == "\xD0\xD1\xC8\xA7\x99\x99\x6B\xF0\x26\x5B\x98\xB5\xD4\x8A\xB9\x19";
        } catch (const Exception&) {
            // A system whose chained calls fail outright is treated like one that miscounts them:
            // texts are kept whole. The answer stands for the rest of the process.
            return false;
        }
    }();
    return chains;
}

} // namespace

void TGcm::Update(std::string_view input, std::string& output)
{
    TState& s = *state_;
    // Nothing is appended to `output` on this path, and memory grows with the message until
    // Finish.
    if (!s.chain) {
        s.whole.append(input);
        return;
    }
    const auto* in = reinterpret_cast<const UCHAR*>(input.data());
    std::size_t size = input.size();
    // A cut block is filled up first to keep the bytes in order. With 5 held and 20 new, 11
    // complete the block, 16 go out, and the remaining 9 are held at the end.
    if (s.heldSize > 0) {
        const std::size_t take = std::min(size, 16 - s.heldSize);
        std::memcpy(s.held + s.heldSize, in, take);
        s.heldSize += take;
        in += take;
        size -= take;
        // Still short of a block, which means the input is used up.
        if (s.heldSize < 16)
            return;
        const std::size_t at = output.size();
        output.resize(at + 16);
        s.Chain(s.held, 16, reinterpret_cast<UCHAR*>(output.data() + at), false);
        s.heldSize = 0;
    }
    // Kept under what a ULONG counts, in whole blocks.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t whole = size / 16 * 16;
    while (whole > 0) {
        const std::size_t n = std::min(whole, kPiece);
        const std::size_t at = output.size();
        output.resize(at + n);
        s.Chain(in, n, reinterpret_cast<UCHAR*>(output.data() + at), false);
        in += n;
        size -= n;
        whole -= n;
    }
    // Fewer than 16 bytes are left here, so heldSize is 0 to 15 between calls and the held array
    // has room.
    std::memcpy(s.held, in, size);
    s.heldSize = size;
}

namespace {

// The whole text in one call, where calls do not chain.
void Whole(TGcm::TState& s, std::string& output)
{
    const std::size_t at = output.size();
    output.resize(at + s.whole.size());
    s.Chain(reinterpret_cast<const UCHAR*>(s.whole.data()), s.whole.size(), reinterpret_cast<UCHAR*>(output.data() + at),
            true);
    // After a refused tag the output goes back to its earlier length, so no unproved bytes stay in
    // it.
    if (!Ok(s.lastStatus))
        output.resize(at);
    SecureZeroMemory(s.whole.data(), s.whole.size());
    s.whole.clear();
}

} // namespace

std::string TGcm::FinishEncrypt(std::string& output)
{
    TState& s = *state_;
    if (!s.chain) {
        Whole(s, output);
        return std::string(reinterpret_cast<char*>(s.tag), TagSize);
    }
    UCHAR out[16];
    // This call is needed even with nothing held: it is the one without the chaining flag, and it
    // puts the tag into s.tag.
    s.Chain(s.held, s.heldSize, out, true);
    output.append(reinterpret_cast<char*>(out), s.heldSize);
    s.heldSize = 0;
    return std::string(reinterpret_cast<char*>(s.tag), TagSize);
}

bool TGcm::FinishDecrypt(std::string_view tag, std::string& output)
{
    TState& s = *state_;
    if (tag.size() != TagSize)
        return false;
    // info.pbTag points at s.tag, where the last decrypting call looks for the expected value, so
    // it is filled in before either path runs.
    std::memcpy(s.tag, tag.data(), TagSize);
    if (!s.chain) {
        std::string opened;
        Whole(s, opened);
        if (!Ok(s.lastStatus))
            return false;
        output.append(opened);
        return true;
    }
    UCHAR out[16];
    s.Chain(s.held, s.heldSize, out, true);
    // Only the held bytes are kept back here. The blocks that earlier Update calls decrypted are
    // already in the caller's string, so on false the caller has to discard them; the whole-text
    // path above has handed out nothing by then.
    if (!Ok(s.lastStatus))
        return false;
    output.append(reinterpret_cast<char*>(out), s.heldSize);
    s.heldSize = 0;
    return true;
}

} // namespace vantrell::crypto

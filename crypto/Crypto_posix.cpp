// SPDX-License-Identifier: MIT
#include "Crypto.h"

#include <climits>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Exception.h"

namespace vantrell::crypto {
namespace {

// Does the wiping, random bytes, key derivation and AES-256-GCM through OpenSSL, and turns a
// failed call into an Exception carrying the earliest entry of the library's error queue. A TGcm
// sets up one context for one direction, Update runs the bytes through it in order, and a Finish
// call ends the message and makes or checks the tag. The context carries the counter and the
// running tag from call to call, so pieces must come in message order.
[[noreturn]] void Fail(const char* what)
{
    char reason[256] = {};
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw Exception(std::string("The cipher library failed: ") + what, reason);
}

} // namespace

void Wipe(void* data, std::size_t size) noexcept
{
    OPENSSL_cleanse(data, size);
}

std::string RandomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // The count goes in as an int, so a larger size is refused before the cast could change it.
    if (size > INT_MAX || RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size)) != 1)
        Fail("random bytes");
    return bytes;
}

TSecret Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t iterations, std::size_t length)
{
    TSecret key;
    char* out = key.Resize(length);
    // Every length is checked before it is narrowed to int. On failure Fail throws, and the secret
    // wipes its buffer as it goes.
    if (password.size() > INT_MAX || salt.size() > INT_MAX || iterations == 0 || iterations > INT_MAX ||
        length > INT_MAX ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out)) != 1)
        Fail("key derivation");
    return key;
}

struct TGcm::TState {
    EVP_CIPHER_CTX* context = nullptr;
    TMode mode = TMode::Encrypt;
    // Freeing a null context does nothing, so this also serves a constructor that threw before
    // making one.
    ~TState() { EVP_CIPHER_CTX_free(context); } // frees and wipes the key schedule
};

TGcm::TGcm(TMode mode, std::string_view key, std::string_view nonce) : state_(std::make_unique<TState>())
{
    state_->mode = mode;
    if (key.size() != KeySize || nonce.size() != NonceSize)
        throw Exception("The cipher was given a key or nonce of the wrong size");
    state_->context = EVP_CIPHER_CTX_new();
    if (state_->context == nullptr)
        Fail("cipher context");
    const int encrypt = mode == TMode::Encrypt ? 1 : 0;
    // The order matters: the cipher is chosen first without a key, because the nonce length can be
    // set only on a chosen cipher, and the key and nonce go in last, once that length is known.
    if (EVP_CipherInit_ex(state_->context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_ctrl(state_->context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr) != 1 ||
        EVP_CipherInit_ex(state_->context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(nonce.data()), encrypt) != 1)
        Fail("cipher setup");
}

TGcm::~TGcm() = default;

void TGcm::Update(std::string_view input, std::string& output)
{
    // GCM is a stream mode: as many bytes out as in.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    while (!input.empty()) {
        // A piece of 2^30 bytes fits the int that EVP_CipherUpdate takes; 2.5 GiB of input goes
        // through in three rounds.
        const std::size_t n = std::min(input.size(), kPiece);
        const std::size_t at = output.size();
        output.resize(at + n);
        int written = 0;
        if (EVP_CipherUpdate(state_->context, reinterpret_cast<unsigned char*>(output.data() + at), &written,
                             reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(n)) != 1)
            Fail("cipher");
        output.resize(at + static_cast<std::size_t>(written));
        input.remove_prefix(n);
    }
}

std::string TGcm::FinishEncrypt(std::string&)
{
    unsigned char rest[16];
    int written = 0;
    std::string tag(TagSize, '\0');
    // The final call writes nothing to `rest` in this mode, but the tag can be read only after it.
    if (EVP_CipherFinal_ex(state_->context, rest, &written) != 1 ||
        EVP_CIPHER_CTX_ctrl(state_->context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag.data()) != 1)
        Fail("cipher tag");
    return tag;
}

bool TGcm::FinishDecrypt(std::string_view tag, std::string&)
{
    if (tag.size() != TagSize)
        return false;
    std::string copy(tag);
    // The expected tag has to be in the context before the final call, which does the comparing.
    // The control call takes a writable pointer, hence the copy.
    if (EVP_CIPHER_CTX_ctrl(state_->context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), copy.data()) != 1)
        Fail("cipher tag");
    unsigned char rest[16];
    int written = 0;
    const bool proved = EVP_CipherFinal_ex(state_->context, rest, &written) == 1;
    // A refused tag is an answer here, not an error; whatever it left in the queue would otherwise
    // turn up as the reason in a later Fail.
    ERR_clear_error();
    return proved;
}

} // namespace vantrell::crypto

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantrell::crypto {

// Overwrites `size` bytes in a way the compiler may not drop (OPENSSL_cleanse, SecureZeroMemory).
void Wipe(void* data, std::size_t size) noexcept;

// Wipes `text` as it leaves the scope: for a copy of a secret that has to be a plain string (the text a browser is
// sent), held where it was made.
class TWipeOnExit {
public:
    explicit TWipeOnExit(std::string& text) noexcept : text_(text) {}
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;
    ~TWipeOnExit() { Wipe(text_.data(), text_.size()); }

private:
    std::string& text_;
};

// Bytes that are wiped when they go: a password, a key. Move-only, so no copy is left behind unwiped.
class TSecret {
public:
    TSecret() = default;
    explicit TSecret(std::string_view bytes) : bytes_(bytes) {}
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;
    TSecret(TSecret&& other) noexcept : bytes_(std::move(other.bytes_)) { other.Clear(); }
    TSecret& operator=(TSecret&& other) noexcept
    {
        if (this != &other) {
            Clear();
            bytes_ = std::move(other.bytes_);
            other.Clear();
        }
        return *this;
    }
    ~TSecret() { Clear(); }

    std::string_view View() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }
    bool Empty() const { return bytes_.empty(); }
    // Room for `size` bytes written in place (a derived key); the old bytes are wiped first.
    char* Resize(std::size_t size)
    {
        Clear();
        bytes_.assign(size, '\0');
        return bytes_.data();
    }
    // Adds a byte, wiping the old buffer if the string moves (a password typed a key at a time).
    void Push(char c)
    {
        if (bytes_.size() == bytes_.capacity()) {
            std::string grown;
            grown.reserve(bytes_.capacity() * 2 + 16);
            grown.assign(bytes_);
            Clear();
            bytes_ = std::move(grown);
        }
        bytes_.push_back(c);
    }
    void Clear() noexcept
    {
        // The whole capacity: a short string's bytes sit inside the object.
        if (bytes_.capacity() > 0)
            Wipe(bytes_.data(), bytes_.capacity());
        bytes_.clear();
    }

private:
    std::string bytes_;
};

inline constexpr std::size_t KeySize = 32;   // AES-256
inline constexpr std::size_t NonceSize = 12; // GCM's 96-bit nonce, what Web Crypto takes without hashing it
inline constexpr std::size_t TagSize = 16;

// `size` bytes from the system's random source. Throws vantrell::Exception when it fails.
std::string RandomBytes(std::size_t size);

// PBKDF2 with HMAC-SHA256. Throws vantrell::Exception when the library fails.
TSecret Pbkdf2Sha256(std::string_view password, std::string_view salt, std::uint32_t iterations,
                     std::size_t length = KeySize);

// AES-256-GCM, a piece at a time, without additional data; the tag is 16 bytes.
class TGcm {
public:
    enum class TMode { Encrypt, Decrypt };
    // Throws vantrell::Exception when the library fails or the key or nonce has the wrong size.
    TGcm(TMode mode, std::string_view key, std::string_view nonce);
#ifdef _WIN32
    // `chain`: CNG's chained calls, a few blocks in hand; without, the whole text is held until Finish.
    TGcm(TMode mode, std::string_view key, std::string_view nonce, bool chain);
#endif
    ~TGcm();
    TGcm(const TGcm&) = delete;
    TGcm& operator=(const TGcm&) = delete;

    // Appends the transformed `input` to `output`. A library that works in whole blocks may hold back up to 15
    // bytes until Finish; one that cannot chain its calls (Wine's CNG) holds back all of it.
    void Update(std::string_view input, std::string& output);
    // Encrypt: appends the bytes held back and returns the tag.
    std::string FinishEncrypt(std::string& output);
    // Decrypt: appends the bytes held back and tells whether `tag` proves every byte given was made under this key
    // and nonce. No byte handed out is to be trusted unless it does.
    bool FinishDecrypt(std::string_view tag, std::string& output);

    struct TState;

private:
    std::unique_ptr<TState> state_;
};

} // namespace vantrell::crypto

/*
 * Encrypts and decrypts stored passwords with CAST-256 in cipher feedback mode with a one-byte
 * feedback size, storing the result as base64. The key is the SHA-1 digest of a passphrase, and
 * the initial vector is the key's encryption of an all-zero block, so both depend on the
 * passphrase alone. EncryptPassword and DecryptPassword use the passphrase from BuildSettings; the
 * With variants take any passphrase.
 */
#include "PasswordCipher.h"

#include "BuildSettings.h"

#include <cryptopp/algparam.h>
#include <cryptopp/argnames.h>
#include <cryptopp/cast.h>
#include <cryptopp/modes.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using CryptoPP::byte;

// Key and initial vector of one call. Both blocks wipe themselves when released.
struct CipherKey
{
    // Sized to the 20-byte SHA-1 digest, which is used whole as the CAST-256 key.
    CryptoPP::SecByteBlock key{CryptoPP::SHA1::DIGESTSIZE};
    CryptoPP::SecByteBlock iv{CryptoPP::CAST256::BLOCKSIZE};

    explicit CipherKey(const QByteArray &passphrase)
    {
        CryptoPP::SecByteBlock digest(CryptoPP::SHA1::DIGESTSIZE);
        CryptoPP::SHA1().CalculateDigest(digest, reinterpret_cast<const byte *>(passphrase.constData()),
                                         passphrase.size());
        std::memcpy(key, digest, digest.size());
        // The digest's bytes are overwritten as soon as they are copied into the key.
        std::fill(digest.begin(), digest.end(), byte(0xFF));

        CryptoPP::CAST256::Encryption block(key, key.size());
        const std::array<byte, CryptoPP::CAST256::BLOCKSIZE> zero{};
        // The initial vector is the all-zero block encrypted under the derived key, so encryption
        // and decryption derive the same one from the passphrase.
        block.ProcessBlock(zero.data(), iv);
    }

    CryptoPP::AlgorithmParameters cfb8() const
    {
        // A feedback size of 1 byte makes the output exactly as long as the input, with no
        // padding.
        return CryptoPP::MakeParameters(CryptoPP::Name::FeedbackSize(), 1)(
            CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(iv.data(), iv.size()));
    }
};

template <typename Mode>
QByteArray runCfb8(const QByteArray &passphrase, const QByteArray &input)
{
    QByteArray output(input.size(), Qt::Uninitialized);
    // Empty input gives empty output without deriving a key; its base64 is empty too.
    if (input.isEmpty())
        return output;
    const CipherKey cipherKey(passphrase);
    Mode mode;
    mode.SetKey(cipherKey.key, cipherKey.key.size(), cipherKey.cfb8());
    mode.ProcessData(reinterpret_cast<byte *>(output.data()), reinterpret_cast<const byte *>(input.constData()),
                     input.size());
    return output;
}

constexpr int NotBase64 = -1;

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return NotBase64;
}

// Whole groups of four only; the byte count of a group is decided by where its '=' stands,
// not by what the rest of the text holds. Characters outside the alphabet count as zero bits.
QByteArray decodeBase64Groups(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    // A trailing group of fewer than four characters is dropped.
    for (qsizetype at = 0; at + 4 <= text.size(); at += 4) {
        std::array<int, 4> sextets{};
        for (int i = 0; i < 4; ++i)
            sextets[i] = std::max(base64Value(text[at + i]), 0);
        const quint32 bits = (quint32(sextets[0]) << 18) | (quint32(sextets[1]) << 12) | (quint32(sextets[2]) << 6)
            | quint32(sextets[3]);
        // "QQ==" gives sextets 16, 16, 0, 0, so bits is 0x410000; the '=' in the third place sets
        // the count to 1, and the one byte is 0x41.
        const int count = text[at + 2] == '=' ? 1 : text[at + 3] == '=' ? 2 : 3;
        for (int i = 0; i < count; ++i)
            bytes.append(char((bits >> (16 - 8 * i)) & 0xFF));
    }
    return bytes;
}

} // namespace

QByteArray EncryptPasswordWith(const QByteArray &passphrase, const QByteArray &plain)
{
    return runCfb8<CryptoPP::CFB_Mode<CryptoPP::CAST256>::Encryption>(passphrase, plain).toBase64();
}

QByteArray DecryptPasswordWith(const QByteArray &passphrase, const QByteArray &stored)
{
    return runCfb8<CryptoPP::CFB_Mode<CryptoPP::CAST256>::Decryption>(passphrase, decodeBase64Groups(stored));
}

QByteArray EncryptPassword(const QByteArray &plain)
{
    return EncryptPasswordWith(QByteArray(BuildSettings::CipherPassphrase), plain);
}

QByteArray DecryptPassword(const QByteArray &stored)
{
    return DecryptPasswordWith(QByteArray(BuildSettings::CipherPassphrase), stored);
}

/*
 * Checks the password cipher against a reference built from Crypto++ primitives. The key is the
 * SHA-1 digest of a passphrase, used with CAST-256 in cipher feedback one byte at a time. The
 * initial vector is a zero block enciphered once, and the result is Base64 text. The tests first
 * confirm the CAST-256 block cipher on known vectors, then fixed answers for a fixed passphrase,
 * and that EncryptPassword uses the build's passphrase. They then cover the length and padding of
 * the stored text, random round trips, the prefix property of feedback mode, and how the decoder
 * treats short or padded text.
 */
#include "PasswordCipher.h"

#include "BuildSettings.h"

#include <cryptopp/cast.h>
#include <cryptopp/sha.h>

#include <QRandomGenerator>
#include <QTest>

#include <array>

namespace {

using Block = std::array<CryptoPP::byte, CryptoPP::CAST256::BLOCKSIZE>;

// Reinterprets the array's bytes without copying; the pointer is valid only while the QByteArray
// lives.
const CryptoPP::byte *bytes(const QByteArray &data)
{
    return reinterpret_cast<const CryptoPP::byte *>(data.constData());
}

// The cipher written out step by step from the two primitives, one block encryption per byte,
// so that a change of mode, feedback size, key or initial vector shows.
QByteArray referenceEncrypt(const QByteArray &passphrase, const QByteArray &plain)
{
    // The 20-byte SHA-1 digest serves as a 160-bit CAST-256 key.
    std::array<CryptoPP::byte, CryptoPP::SHA1::DIGESTSIZE> digest{};
    CryptoPP::SHA1().CalculateDigest(digest.data(), bytes(passphrase), passphrase.size());
    const CryptoPP::CAST256::Encryption cast(digest.data(), digest.size());

    Block shift{};
    cast.ProcessBlock(shift.data()); // the initial vector: the zero block enciphered once
    QByteArray cipher;
    for (const char plainByte : plain) {
        Block out{};
        // Each plain byte is XORed with the first byte of the enciphered shift register. The
        // register then shifts left by one byte and takes the cipher byte at its end, so each
        // byte's keystream depends on the cipher bytes before it.
        cast.ProcessBlock(shift.data(), out.data());
        const auto cipherByte = CryptoPP::byte(plainByte ^ out[0]);
        std::copy(shift.begin() + 1, shift.end(), shift.begin());
        shift.back() = cipherByte;
        cipher.append(char(cipherByte));
    }
    // Cipher length equals plain length; 9 plain bytes give 9 cipher bytes and 12 Base64
    // characters, as the "9 bytes" row expects.
    return cipher.toBase64();
}

QByteArray randomBytes(QRandomGenerator &random, int length)
{
    QByteArray data(length, Qt::Uninitialized);
    for (char &c : data)
        c = char(random.bounded(256));
    return data;
}

} // namespace

class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void cast256TestVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("128-bit key") << QByteArray::fromHex("2342bb9efa38542c0af75647f29f615d")
                                     << QByteArray::fromHex("c842a08972b43d20836c91d1b7530f6b");
        QTest::newRow("192-bit key") << QByteArray::fromHex("2342bb9efa38542cbed0ac83940ac298bac77a7717942863")
                                     << QByteArray::fromHex("1b386c0210dcadcbdd0e41aa08a7a7e8");
        QTest::newRow("256-bit key") << QByteArray::fromHex(
            "2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604")
                                     << QByteArray::fromHex("4f6a2038286897b9c9870136553317fa");
    }

    void cast256TestVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, cipher);
        const Block zero{};
        Block out{};
        // Enciphers a zero block with each key and compares it with the expected block, which
        // checks the library's cipher before the password code builds on it.
        CryptoPP::CAST256::Encryption(bytes(key), key.size()).ProcessBlock(zero.data(), out.data());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.data()), int(out.size())), cipher);
    }

    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("stored");
        // An empty password gives empty stored text, and the reverse.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("1 byte") << QByteArray("a") << QByteArray("yQ==");
        QTest::newRow("Polish letters") << QStringLiteral("Zażółć").toUtf8() << QByteArray("8vo/F+is0LFonQ==");
        QTest::newRow("9 bytes") << QByteArray("plonwiatr") << QByteArray("2C9QMuHgWcxU");
    }

    void knownAnswers()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, stored);
        const QByteArray passphrase = "ABCDEFGHIJ123456789";
        // The reference, the encryption under test and the decryption must all agree on the same
        // fixed answers.
        QCOMPARE(referenceEncrypt(passphrase, plain), stored);
        QCOMPARE(EncryptPasswordWith(passphrase, plain), stored);
        QCOMPARE(DecryptPasswordWith(passphrase, stored), plain);
    }

    void buildPassphraseIsUsed()
    {
        const QByteArray plain = "tajne hasło";
        // EncryptPassword without a passphrase must match the reference run with
        // BuildSettings::CipherPassphrase.
        QCOMPARE(EncryptPassword(plain), referenceEncrypt(BuildSettings::CipherPassphrase, plain));
        QCOMPARE(DecryptPassword(EncryptPassword(plain)), plain);
        QVERIFY(DecryptPasswordWith("ABCDEFGHIJ123456789", EncryptPassword(plain)) != plain);
    }

    void storedForm_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("padding");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("1 byte") << QByteArray("x") << 2;
        QTest::newRow("2 bytes") << QByteArray("xy") << 1;
        QTest::newRow("3 bytes") << QByteArray("xyz") << 0;
        QTest::newRow("4 bytes") << QByteArray("xyzw") << 2;
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QTest::newRow("all 256 byte values") << all << 2;
        QTest::newRow("zero bytes") << QByteArray(5, '\0') << 1;
    }

    void storedForm()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, padding);
        const QByteArray stored = EncryptPassword(plain);
        // Base64 length is 4 times the number of 3-byte groups rounded up. For example, 4 bytes
        // give 8 characters with 2 '=', and 5 bytes give 8 characters with 1 '=', since 5 mod 3 is
        // 2.
        QCOMPARE(stored.size(), 4 * ((plain.size() + 2) / 3));
        QCOMPARE(stored.count('='), padding);
        QVERIFY(stored.endsWith(QByteArray(padding, '=')));
        // Encryption is deterministic: no random vector is mixed in, so the same plain text always
        // gives the same stored text.
        QCOMPARE(EncryptPassword(plain), stored);
        QCOMPARE(DecryptPassword(stored), plain);
    }

    void randomPasswordsRoundTrip()
    {
        // A fixed seed makes the run repeatable; lengths run from 0 to 69.
        QRandomGenerator random(2612);
        for (int i = 0; i < 200; ++i) {
            const QByteArray plain = randomBytes(random, i % 70);
            const QByteArray stored = EncryptPassword(plain);
            // The decoded cipher is exactly as long as the plain text, so no vector or padding is
            // stored with it.
            QCOMPARE(QByteArray::fromBase64(stored).size(), plain.size());
            QCOMPARE(DecryptPassword(stored), plain);
        }
    }

    void commonPrefixGivesCommonCipherBytes()
    {
        QRandomGenerator random(7);
        for (int k = 0; k < 20; ++k) {
            const QByteArray prefix = randomBytes(random, k);
            const QByteArray a = QByteArray::fromBase64(EncryptPassword(prefix + "A-tail"));
            const QByteArray b = QByteArray::fromBase64(EncryptPassword(prefix + "B-tail"));
            // Up to byte k the plain texts and feedback agree, so the cipher bytes agree. Byte k
            // uses the same keystream byte XORed with 'A' and with 'B', so it must differ.
            QCOMPARE(a.left(k), b.left(k));
            QVERIFY(a[k] != b[k]);
        }
    }

    void decodingRules_data()
    {
        const QByteArray stored = EncryptPassword("abcdef"); // 8 characters, no padding
        const QByteArray one = EncryptPassword("a"); // "..=="
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Fewer than four characters make no complete group and decode to nothing.
        QTest::newRow("1 character") << stored.left(1) << QByteArray();
        QTest::newRow("2 characters") << stored.left(2) << QByteArray();
        QTest::newRow("3 characters") << stored.left(3) << QByteArray();
        // The first four characters give 3 bytes, "abc"; the two characters after them are
        // dropped.
        QTest::newRow("rest after the last group ignored") << stored.left(6) << QByteArray("abc");
        // The first three characters of "a"'s stored text end with '=', so a fourth character that
        // is not '=' still yields only one byte.
        QTest::newRow("'=' third gives one byte") << one.left(3) + "Q" << QByteArray("a");
        QTest::newRow("'=' fourth only gives two bytes") << stored.left(3) + "=" << QByteArray("ab");
    }

    void decodingRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, plain);
        QCOMPARE(DecryptPassword(text), plain);
    }

    // Each group is decoded on its own, so a padded group does not end the text.
    void paddedGroupInsideText()
    {
        // The text has two groups: "a" in four padded characters, then characters 4 to 7 of the
        // "abcdef" text. The first group gives 1 byte and the second 3, so 4 bytes in all. The
        // first is 'a' because both encryptions start from the same state.
        const QByteArray text = EncryptPassword("a") + EncryptPassword("abcdef").mid(4);
        const QByteArray plain = DecryptPassword(text);
        QCOMPARE(plain.size(), 4);
        QCOMPARE(plain[0], 'a');
    }
};

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"

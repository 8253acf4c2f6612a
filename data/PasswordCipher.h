#pragma once

#include <QByteArray>

// The stored-password cipher shared by both programs: SHA-1 of the passphrase as a
// CAST-256 key, the encryption of a zero block as initial vector, CFB with 8-bit
// segments, Base64. Each call builds and wipes its own cipher state.

// Plain password bytes (UTF-8) -> stored form (Base64 text).
QByteArray EncryptPassword(const QByteArray &plain);
// Stored form -> plain bytes. Characters after the last complete group of four are ignored.
QByteArray DecryptPassword(const QByteArray &stored);

// The same operations with an explicit passphrase; the two above use the build's CipherPassphrase.
QByteArray EncryptPasswordWith(const QByteArray &passphrase, const QByteArray &plain);
QByteArray DecryptPasswordWith(const QByteArray &passphrase, const QByteArray &stored);

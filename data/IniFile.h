#pragma once

#include <QString>
#include <stdexcept>

// An initialization file handled the way the Windows profile functions handle it:
// section and key names match without regard to case, values are trimmed and
// lose one pair of enclosing quotes, at most 2047 characters of a value are read,
// and writing a key rewrites that key's line only (creating the file or the
// section when missing; comments and other lines stay as they are).
//
// Each call reads (or rewrites) the file, as the profile functions do; nothing is
// cached between calls. Lines are written as UTF-8; each line read is decoded on its
// own, as UTF-8 when it is valid UTF-8 and as Windows-1250 otherwise, and a line that
// no write changed is written back byte for byte; a UTF-16 byte-order mark is
// honoured. Writing never makes a missing folder.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool keyExists(const QString &section, const QString &key) const;

    // Throws IniWriteError ("Unable to write to <path>") when the file cannot be written
    // (read-only, or its folder missing). A key that already reads as the value is left as it is.
    void writeString(const QString &section, const QString &key, const QString &value);

    static constexpr int MaxValueLength = 2047;

private:
    QString m_path;
};

class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString &path);
    const QString &path() const { return m_path; }
    QString message() const; // "Unable to write to <path>"

private:
    QString m_path;
};

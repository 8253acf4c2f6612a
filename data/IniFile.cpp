#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Encoding { EightBit, Utf8Bom, Utf16LE, Utf16BE };

// The whole file as lines, with what is needed to write it back in its own form. In an 8-bit
// file every line read keeps its bytes, so that a line nobody changed is written back exactly as
// it was, whatever its encoding.
struct IniText
{
    QStringList lines;
    QList<std::optional<QByteArray>> original; // per line; empty for a line changed or added
    Encoding encoding = Encoding::EightBit;
    QString eol = QStringLiteral("\n");
    bool endsWithEol = false;

    void replace(qsizetype index, const QString &line)
    {
        lines[index] = line;
        original[index].reset();
    }
    void insert(qsizetype index, const QString &line)
    {
        lines.insert(index, line);
        original.insert(index, std::nullopt);
    }
    void append(const QString &line) { insert(lines.size(), line); }
};

bool startsWith(const QByteArray &bytes, const char *prefix, qsizetype length)
{
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

// A valid UTF-8 line is UTF-8; any other was written by the profile functions on a Polish
// Windows, in its ANSI code page. Deciding per line keeps one stray byte from changing how
// the rest of the file reads.
QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? cp1250.decode(bytes) : QString::fromLatin1(bytes);
}

void splitText(IniText &ini, const QString &text)
{
    if (text.contains(QLatin1String("\r\n")))
        ini.eol = QStringLiteral("\r\n");
    ini.lines = text.split(QLatin1Char('\n'));
    ini.endsWithEol = ini.lines.last().isEmpty();
    if (ini.endsWithEol)
        ini.lines.removeLast();
    for (QString &line : ini.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    ini.original = QList<std::optional<QByteArray>>(ini.lines.size());
}

void splitBytes(IniText &ini, const QByteArray &bytes)
{
    if (bytes.contains("\r\n"))
        ini.eol = QStringLiteral("\r\n");
    QList<QByteArray> raw = bytes.split('\n');
    ini.endsWithEol = raw.last().isEmpty();
    if (ini.endsWithEol)
        raw.removeLast();
    for (const QByteArray &line : raw) {
        ini.lines.append(decodeLine(line.endsWith('\r') ? line.chopped(1) : line));
        ini.original.append(line);
    }
}

void decode(IniText &ini, const QByteArray &bytes)
{
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        ini.encoding = Encoding::Utf16LE;
        splitText(ini, QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2)));
    } else if (startsWith(bytes, "\xFE\xFF", 2)) {
        ini.encoding = Encoding::Utf16BE;
        splitText(ini, QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2)));
    } else if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        ini.encoding = Encoding::Utf8Bom;
        splitBytes(ini, bytes.mid(3));
    } else {
        ini.encoding = Encoding::EightBit;
        splitBytes(ini, bytes);
    }
}

// A missing or unreadable file reads as empty, as the profile functions treat it.
IniText load(const QString &path)
{
    IniText ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty())
        decode(ini, bytes);
    return ini;
}

QByteArray serialize8Bit(const IniText &ini)
{
    const QByteArray cr = ini.eol == QLatin1String("\r\n") ? QByteArray("\r") : QByteArray();
    QByteArray bytes;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        if (i > 0)
            bytes += '\n';
        bytes += ini.original[i] ? *ini.original[i] : ini.lines[i].toUtf8() + cr;
    }
    if (ini.endsWithEol)
        bytes += '\n';
    return bytes;
}

QByteArray serialize(const IniText &ini)
{
    QString text = ini.lines.join(ini.eol);
    if (ini.endsWithEol)
        text += ini.eol;
    switch (ini.encoding) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF", 3) + serialize8Bit(ini);
    case Encoding::EightBit:
        break;
    }
    return serialize8Bit(ini);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" with optional blanks around it; the name runs to the last ']' of the line.
std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = trimBlanks(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
    if (close < 1)
        return std::nullopt;
    return trimBlanks(QStringView(trimmed).mid(1, close - 1));
}

struct KeyLine
{
    QString name;
    QString rawValue;
};

// "name=value"; comments and lines without '=' are not keys.
std::optional<KeyLine> keyLine(const QString &line)
{
    const QString trimmed = trimBlanks(line);
    if (trimmed.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return KeyLine{trimBlanks(QStringView(trimmed).left(equals)), trimmed.mid(equals + 1)};
}

QString cleanValue(const QString &raw)
{
    QString value = trimBlanks(raw);
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    value.truncate(IniFile::MaxValueLength);
    return value;
}

// Lines [header, end) of the first section with this name; header is -1 when there is none.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange findSection(const QStringList &lines, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionName(lines[i]);
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.header = i;
    }
    if (range.header >= 0)
        range.end = lines.size();
    return range;
}

qsizetype findKey(const QStringList &lines, const SectionRange &range, const QString &key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<KeyLine> line = keyLine(lines[i]);
        if (line && sameName(line->name, key))
            return i;
    }
    return -1;
}

// New keys go after the section's last key (or its header), ahead of the blank and comment
// lines that usually introduce the next section.
qsizetype insertionPoint(const QStringList &lines, const SectionRange &range)
{
    for (qsizetype i = range.end - 1; i > range.header; --i) {
        if (keyLine(lines[i]))
            return i + 1;
    }
    return range.header + 1;
}

// A line break in a value would split it into lines that read back as other keys.
QString singleLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Like the profile functions, a file marked read-only is not written even by an administrator,
// and a file that exists is never silently replaced when it cannot be opened for writing.
bool mayOverwrite(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!(file.permissions() & QFileDevice::WriteOwner))
        return false;
    return file.open(QIODevice::ReadWrite);
}

// The new file takes the place of the old one and keeps its permissions; it also keeps the old
// one's owner and group where the writer may give them (always for an administrator), so that a
// file opened to a group of users stays readable to them after an edit.
void keepOwnership(const QString &path, const struct stat &before)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat after = {};
    if (::stat(name.constData(), &after) != 0 || (after.st_uid == before.st_uid && after.st_gid == before.st_gid))
        return;
    // A user who may not give the file to its old owner leaves it as written: the write itself succeeded.
    [[maybe_unused]] const int given = ::chown(name.constData(), before.st_uid, before.st_gid);
}

void save(const QString &path, const IniText &ini)
{
    // A missing folder is not made: the write fails, as with the profile functions.
    if (!mayOverwrite(path))
        throw IniWriteError(path);
    struct stat before = {};
    const bool existed = ::stat(QFile::encodeName(path).constData(), &before) == 0;
    QSaveFile file(path);
    // A writable file in a folder that does not allow new files is still written, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw IniWriteError(path);
    const QByteArray bytes = serialize(ini);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw IniWriteError(path);
    if (existed)
        keepOwnership(path, before);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const IniText ini = load(m_path);
    const SectionRange range = findSection(ini.lines, section);
    if (range.header < 0)
        return defaultValue;
    const qsizetype index = findKey(ini.lines, range, key);
    if (index < 0)
        return defaultValue;
    return cleanValue(keyLine(ini.lines[index])->rawValue);
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(load(m_path).lines, section).header >= 0;
}

bool IniFile::keyExists(const QString &section, const QString &key) const
{
    const IniText ini = load(m_path);
    const SectionRange range = findSection(ini.lines, section);
    return range.header >= 0 && findKey(ini.lines, range, key) >= 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniText ini = load(m_path);
    const QString line = key + QLatin1Char('=') + singleLine(value);
    const SectionRange range = findSection(ini.lines, section);
    if (range.header < 0) {
        ini.append(QLatin1Char('[') + section + QLatin1Char(']'));
        ini.append(line);
        ini.endsWithEol = true;
    } else if (const qsizetype index = findKey(ini.lines, range, key); index >= 0) {
        // A line that already reads as the value stays as it is, bytes and all.
        if (cleanValue(keyLine(ini.lines[index])->rawValue) == cleanValue(keyLine(line)->rawValue))
            return;
        ini.replace(index, line);
    } else {
        const qsizetype at = insertionPoint(ini.lines, range);
        ini.insert(at, line);
        if (at == ini.lines.size() - 1)
            ini.endsWithEol = true;
    }
    save(m_path, ini);
}

IniWriteError::IniWriteError(const QString &path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()), m_path(path)
{}

QString IniWriteError::message() const
{
    return QStringLiteral("Unable to write to %1").arg(m_path);
}

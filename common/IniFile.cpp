#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <optional>
#include <utility>

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// The whole file as lines, with what is needed to write it back in its own form.
struct IniText {
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
    QString eol = QStringLiteral("\n");
    bool endsWithEol = false;
};

bool startsWith(const QByteArray &bytes, const char *prefix, qsizetype length)
{
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

QString decodeUtf8OrWindows1250(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Files written by the profile functions on a Polish Windows are in its ANSI code page.
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? cp1250.decode(bytes) : QString::fromLatin1(bytes);
}

QString decode(const QByteArray &bytes, Encoding &encoding)
{
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        encoding = Encoding::Utf16LE;
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    }
    if (startsWith(bytes, "\xFE\xFF", 2)) {
        encoding = Encoding::Utf16BE;
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    }
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = Encoding::Utf8Bom;
        return QStringDecoder(QStringConverter::Utf8).decode(bytes.mid(3));
    }
    encoding = Encoding::Utf8;
    return decodeUtf8OrWindows1250(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// A missing or unreadable file reads as empty, as the profile functions treat it.
IniText load(const QString &path)
{
    IniText ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QString text = decode(file.readAll(), ini.encoding);
    if (text.isEmpty())
        return ini;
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
    return ini;
}

QByteArray serialize(const IniText &ini)
{
    QString text = ini.lines.join(ini.eol);
    if (ini.endsWithEol)
        text += ini.eol;
    return encode(text, ini.encoding);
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

struct KeyLine {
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
struct SectionRange {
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

void save(const QString &path, const IniText &ini)
{
    const QFileInfo info(path);
    if (!mayOverwrite(path) || !QDir().mkpath(info.absolutePath()))
        throw IniWriteError(path);
    QSaveFile file(path);
    // A writable file in a folder that does not allow new files is still written, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw IniWriteError(path);
    const QByteArray bytes = serialize(ini);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw IniWriteError(path);
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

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
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        ini.endsWithEol = true;
    } else if (const qsizetype index = findKey(ini.lines, range, key); index >= 0) {
        ini.lines[index] = line;
    } else {
        const qsizetype at = insertionPoint(ini.lines, range);
        ini.lines.insert(at, line);
        if (at == ini.lines.size() - 1)
            ini.endsWithEol = true;
    }
    save(m_path, ini);
}

IniWriteError::IniWriteError(const QString &path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString())
    , m_path(path)
{
}

QString IniWriteError::message() const
{
    return QStringLiteral("Unable to write to %1").arg(m_path);
}

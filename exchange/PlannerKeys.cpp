/*
 * Turns text into stable GUIDs by hashing it as a version 5 UUID under one fixed namespace, so
 * equal input always gives an equal key; an event UID that already has the planner's form is kept
 * as it is.
 */
#include "PlannerKeys.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// The namespace of the planner's name-based keys; never changes, or keys made before would.
const QUuid KeyNamespace(QStringLiteral("{8d3b6f2e-1c4a-4f7e-9a35-6e0b2d91c7a4}"));

QString keyText(const QUuid &uuid)
{
    // Braces and upper case give exactly the form IsPlannerKey accepts, so every key made here
    // passes it.
    return uuid.toString(QUuid::WithBraces).toUpper();
}

} // namespace

bool IsPlannerKey(const QString &text)
{
    static const QRegularExpression key(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return key.match(text).hasMatch();
}

QString EventKeyFor(const QString &uid, const QString &recurrenceId)
{
    if (recurrenceId.isEmpty() && IsPlannerKey(uid))
        return uid;
    QString name = uid;
    // A newline joins UID and occurrence, so one UID gives one key for the series and a different
    // key for each occurrence.
    if (!recurrenceId.isEmpty())
        name += QLatin1Char('\n') + recurrenceId;
    return keyText(QUuid::createUuidV5(KeyNamespace, name.toUtf8()));
}

QString NameBasedGuid(const QString &name)
{
    return keyText(QUuid::createUuidV5(KeyNamespace, name.toUtf8()));
}

QString TaskUid(qint64 rowId)
{
    return keyText(QUuid::createUuidV5(KeyNamespace, QByteArrayLiteral("task\n") + QByteArray::number(rowId)));
}

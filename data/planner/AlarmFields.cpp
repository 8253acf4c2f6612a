/*
 * Copies the alarm of a planner item between a data set's current row and the item, one function
 * for each direction. Both use the same three columns, so a value written by one reads back
 * through the other.
 */
#include "AlarmFields.h"

#include "DataSet.h"
#include "PlannerItem.h"

namespace {

// The date on which a lead time is stored: day zero of the stored date-and-time values.
const QDate ZeroDate(1899, 12, 30);

} // namespace

void DBDaySourceFieldsToItem(TDBDaySource *, TDataSet *fields, TPlannerItem *item)
{
    const QVariant active = fields->value(QStringLiteral("alarm_f_aktywny"));
    // A null column and any value other than 1 both read as an inactive alarm.
    item->Alarm.Active = !active.isNull() && active.toInt() == 1;
    item->Alarm.Message = fields->value(QStringLiteral("alarm_message")).toString();
    const QDateTime before = fields->value(QStringLiteral("alarm_time_before")).toDateTime();
    // A null or invalid stored value reads as 00:00, and AlarmDue treats a 00:00 lead as no alarm.
    item->Alarm.TimeBefore = before.isValid() ? before.time() : QTime(0, 0);
}

void DBDaySourceItemToFields(TDBDaySource *, TDataSet *fields, TPlannerItem *item)
{
    fields->setValue(QStringLiteral("alarm_f_aktywny"), item->Alarm.Active ? 1 : 0);
    fields->setValue(QStringLiteral("alarm_message"), item->Alarm.Message);
    const QTime before = item->Alarm.TimeBefore.isValid() ? item->Alarm.TimeBefore : QTime(0, 0);
    // Only the time part carries the lead, so 00:15 is stored as 00:15 on ZeroDate, and reading
    // keeps just the time.
    fields->setValue(QStringLiteral("alarm_time_before"), QDateTime(ZeroDate, before));
}

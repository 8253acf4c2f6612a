#pragma once

class TDataSet;
class TDBDaySource;
class TPlannerItem;

// The alarm part of the row and event mapping, which the item source leaves to the planner page:
// alarm_f_aktywny (active exactly when 1; written as 1 or 0), alarm_message, alarm_time_before
// (the lead time as a time of day on the zero date).
void DBDaySourceFieldsToItem(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);
void DBDaySourceItemToFields(TDBDaySource *sender, TDataSet *fields, TPlannerItem *item);

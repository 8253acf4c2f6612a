/*
 * Keeps a bounded list of undo steps, recorded after moves and resizes or before deletes, and
 * replays the latest one through the day source's own restore and update calls. undo pops the step
 * before replaying it, so a failed undo still uses it up. It also resets the series flag first, so
 * that flag describes only the latest call.
 */
#include "PlannerUndo.h"

void PlannerUndo::push(Step step)
{
    m_steps.push_back(std::move(step));
    // Past Limit the oldest steps are dropped from the front: the 51st push leaves steps 2 to 51.
    while (int(m_steps.size()) > Limit)
        m_steps.pop_front();
}

void PlannerUndo::recordTimes(const TPlannerItem &item, const QDateTime &oldStart, const QDateTime &oldEnd)
{
    push({Kind::Times, item, oldStart, oldEnd, {}});
}

void PlannerUndo::recordDelete(const TPlannerItem &item, const TDeletedRow &row)
{
    push({item.isOccurrence() ? Kind::Occurrence : Kind::Row, item, {}, {}, row});
}

void PlannerUndo::recordSeriesDelete(const TPlannerItem &item, const TDeletedRow &row)
{
    // Always a Row step, even for an occurrence, so that undo restores the series' whole row
    // rather than one occurrence.
    push({Kind::Row, item, {}, {}, row});
}

TPlannerItem *PlannerUndo::undo(TDBDaySource &source)
{
    m_seriesRestored = false;
    if (m_steps.empty())
        return nullptr;
    const Step step = std::move(m_steps.back());
    m_steps.pop_back();
    switch (step.kind) {
    case Kind::Times:
        return undoTimes(source, step);
    case Kind::Occurrence:
        return source.restoreOccurrence(step.event);
    case Kind::Row:
        m_seriesRestored = !step.row.rule.isEmpty();
        return source.restoreRow(step.row);
    }
    return nullptr;
}

// The event must still be where the step left it: a change made elsewhere since (shown here after
// the days were read again) is not overwritten with older times.
TPlannerItem *PlannerUndo::undoTimes(TDBDaySource &source, const Step &step)
{
    TPlannerItem *item = source.itemOfKey(step.event.Key);
    if (!item)
        throw EventConflictError(EventConflictError::Kind::Deleted, step.event.Subject);
    if (item->Start != step.event.Start || item->End != step.event.End)
        throw EventConflictError(EventConflictError::Kind::Changed, step.event.Subject);
    item->Start = step.oldStart;
    item->End = step.oldEnd;
    try {
        source.updateItem(item);
    } catch (...) {
        // Unless EventReadAgain accepts the exception, the item gets back the times it showed
        // before this undo, so it does not keep times that were never stored.
        if (!EventReadAgain(std::current_exception())) {
            item->Start = step.event.Start;
            item->End = step.event.End;
        }
        throw;
    }
    return item;
}

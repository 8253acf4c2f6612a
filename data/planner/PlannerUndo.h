#pragma once

#include "ItemSource.h"
#include "PlannerItem.h"

#include <QDateTime>

#include <deque>

// The changes of the day view that Ctrl+Z takes back, the latest first: moves and resizes (the
// times before and after) and deletes (what was deleted). Each step is taken back through the item
// source's own stores, so that it meets the same checks for other users' changes as the change did.
// The steps belong to the events of the days shown: whoever reads other days clears them.
class PlannerUndo
{
public:
    static constexpr int Limit = 50;

    // After a stored move or resize: the event as stored now and the times it had before.
    void recordTimes(const TPlannerItem &item, const QDateTime &oldStart, const QDateTime &oldEnd);
    // Before a delete: the event and, unless it is an occurrence of a series, what its row held.
    void recordDelete(const TPlannerItem &item, const TDeletedRow &row);
    // The whole series of the occurrence, before it is deleted.
    void recordSeriesDelete(const TPlannerItem &item, const TDeletedRow &row);

    bool isEmpty() const { return m_steps.empty(); }
    int size() const { return int(m_steps.size()); }
    void clear() { m_steps.clear(); }

    // Takes the latest step back and returns the event as it is shown again (nullptr when it is not
    // among the events shown, or the days must be read again: seriesRestored()). The step goes
    // whether it succeeds or not. Throws as the stores do; EventConflictError when the event was
    // changed or deleted elsewhere since the step was made.
    TPlannerItem *undo(TDBDaySource &source);
    // Whether the last undo put a series back, so that the days shown are out of date.
    bool seriesRestored() const { return m_seriesRestored; }

private:
    enum class Kind { Times, Row, Occurrence };
    struct Step
    {
        Kind kind;
        TPlannerItem event; // as it is after the change; as it was, for a delete
        QDateTime oldStart;
        QDateTime oldEnd;
        TDeletedRow row;
    };

    void push(Step step);
    static TPlannerItem *undoTimes(TDBDaySource &source, const Step &step);

    std::deque<Step> m_steps;
    bool m_seriesRestored = false;
};

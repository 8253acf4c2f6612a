#pragma once

#include "ErrorDisplay.h"

#include <QString>

#include <exception>

// What the user is told when a store of an event fails: the planner's own words for an event
// that another user changed or deleted meanwhile, the general error display's for the rest.
QString EventFailureText(std::exception_ptr failure, TypedValues typed = TypedValues::None);
// A store from the day view itself (a drag, a delete): nothing typed is waiting anywhere.
void ReportEventFailure(std::exception_ptr failure);
// A store from the event dialog, which stays open with what was typed.
void ReportEventDialogFailure(std::exception_ptr failure);

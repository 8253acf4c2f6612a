#pragma once

#include <QString>

#include <exception>

// What the user is told when a store of an event fails: the planner's own words for an event
// that another user changed or deleted meanwhile, the general error display's for the rest.
QString EventFailureText(std::exception_ptr failure);
void ReportEventFailure(std::exception_ptr failure);

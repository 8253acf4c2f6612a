#pragma once

#include <libical/ical.h>

#include <QByteArray>

#include <cstdlib>
#include <memory>

// Owners of what libical hands over.
struct IcalComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

struct IcalParserFree
{
    void operator()(icalparser *parser) const { icalparser_free(parser); }
};
using IcalParserPtr = std::unique_ptr<icalparser, IcalParserFree>;

struct IcalRecurIteratorFree
{
    void operator()(icalrecur_iterator *iterator) const { icalrecur_iterator_free(iterator); }
};
using IcalRecurIteratorPtr = std::unique_ptr<icalrecur_iterator, IcalRecurIteratorFree>;

// The text of a component; the *_r functions leave the buffer to the caller.
inline QByteArray IcalText(icalcomponent *component)
{
    std::unique_ptr<char, decltype(&icalmemory_free_buffer)> text(icalcomponent_as_ical_string_r(component),
                                                                  &icalmemory_free_buffer);
    return text ? QByteArray(text.get()) : QByteArray();
}

#pragma once

#include <QColor>

// The planner's palette, one for the day views and the month view, so that an event, today and
// the lines look the same in both.
namespace PlannerColour {
inline const QColor TitleBand(0x2c, 0x3e, 0x50);
inline const QColor TitleText(Qt::white);
inline const QColor HeaderBand(0xf4, 0xf6, 0xf9);
inline const QColor HeaderText(0x33, 0x3d, 0x4a);
inline const QColor TodayHeader(0xdb, 0xea, 0xfe);
inline const QColor TodayText(0x1d, 0x4e, 0xd8);
inline const QColor Working(Qt::white);
inline const QColor OffHours(0xf0, 0xf2, 0xf5);
inline const QColor TodayTint(0x93, 0xc5, 0xfd, 38);
inline const QColor HourLine(0xd5, 0xda, 0xe1);
inline const QColor HalfHourLine(0xec, 0xef, 0xf3);
inline const QColor Gutter(0x6b, 0x72, 0x80);
inline const QColor OtherMonthText(0x9c, 0xa3, 0xaf); // days of the neighbouring months in the month view
inline const QColor Selection(0x25, 0x63, 0xeb, 48);
inline const QColor SelectionEdge(0x25, 0x63, 0xeb);
inline const QColor ItemFill(0xdb, 0xea, 0xfe);
inline const QColor ItemFillSelected(0xbf, 0xdb, 0xfe);
inline const QColor ItemEdge(0x93, 0xc5, 0xfd);
inline const QColor ItemStripe(0x25, 0x63, 0xeb);
inline const QColor ItemStripeAlarm(0xea, 0x58, 0x0c);
inline const QColor ItemText(0x1e, 0x29, 0x3b);
inline const QColor ItemTime(0x1d, 0x4e, 0xd8);
inline const QColor Glyph(0x64, 0x74, 0x8b);
inline const QColor NowLine(0xef, 0x44, 0x44);
} // namespace PlannerColour

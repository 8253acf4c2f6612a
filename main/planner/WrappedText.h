#pragma once

#include <QStringList>

class QFont;

// The lines a text takes when wrapped at word boundaries into the given width, at most maxLines of
// them. When the text needs more, the last line shown ends in "…" so that the reader sees that
// something is left out; a word wider than the width is broken where it meets the edge.
QStringList WrappedLines(const QString &text, const QFont &font, double width, int maxLines);

#pragma once

class QWidget;

// The look of the main window: the icon theme, the Tahoma-like font and the colours of the
// navigation bar, the dock, the ribbon and the page titles.
void UseIconTheme();
void ApplyLook(QWidget *window);

#pragma once

class QLabel;
class QWidget;

// The look of the main window: the icon theme, the Tahoma-like font and the colours of the
// navigation bar, the dock, the ribbon and the page titles.
void UseIconTheme();
void ApplyLook(QWidget *window);
void ApplyPartLooks(QWidget *navigationBar, QWidget *dock, QWidget *ribbon);
void ApplyPageTitleLook(QLabel *title);

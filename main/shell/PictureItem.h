#pragma once

#include <QString>

class QSize;
class QToolButton;
class QWidget;

// One item of the navigation bar or the category dock: a picture with its caption below it.
struct PictureItem
{
    QString caption;
    QString icon; // freedesktop icon name
};

enum class CaptionLines { One, Two };

// A flat button that shows the item's picture above its caption; with CaptionLines::Two a long
// caption is broken onto two lines, so that narrow items stay readable. Tab reaches it; Space and
// Enter press it.
QToolButton *MakePictureButton(const PictureItem &item, const QSize &iconSize, CaptionLines lines, QWidget *parent);

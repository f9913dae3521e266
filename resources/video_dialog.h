// The debugger's video viewer (dialog 115): tiles, scroll planes, the window
// region, sprites and palettes, drawn from video memory.
#pragma once
#include "resources/dialogs.h"

constexpr int DIALOG_VIDEO = 115;

constexpr int IDC_VIDEO_VIEW = 1200;     // drop-down: which view
constexpr int IDC_VIDEO_PALETTE = 1201;  // drop-down: the tile sheet's palette
constexpr int IDC_VIDEO_ZOOM = 1202;     // drop-down: zoom 1-4
constexpr int IDC_VIDEO_OUTLINE = 1203;  // check box: outline the sprites on the picture
constexpr int IDC_VIDEO_PICTURE = 1204;  // picture
constexpr int IDC_VIDEO_TABLE = 1205;    // list: sprite table, palettes, or a tile's rows
constexpr int IDC_VIDEO_DETAILS = 1206;  // static: what the pointer is over

extern const DialogTemplate video_viewer_template;
